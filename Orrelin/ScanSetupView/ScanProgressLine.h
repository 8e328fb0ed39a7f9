#pragma once
// The scan header's progress line: word-wrapped text of at most `maximumLines` lines, drawn by
// itself. A new text only repaints the line; the layout is asked again only when the number of
// lines changes, so that an update per scanned plug-in does not lay out the whole window again.

#include <QString>
#include <QWidget>

namespace qel {

class ScanProgressLine : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    static constexpr int maximumLines = 2;

    explicit ScanProgressLine(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int linesAt(int width) const;

    QString text_;
    int lines_ = 1;
};

} // namespace qel
