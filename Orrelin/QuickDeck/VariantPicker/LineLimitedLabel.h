#pragma once
// A text that wraps onto at most a given number of lines and ends its last line with an ellipsis
// when it needs more. Its "text" property is the whole text.

#include <QString>
#include <QWidget>

namespace qel {

class LineLimitedLabel final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    LineLimitedLabel(QString text, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The lines as drawn at the current width.
    QStringList shownLines() const;
    bool truncated() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines(int width, bool* cut) const;

    QString text_;
    int maxLines_;
};

} // namespace qel
