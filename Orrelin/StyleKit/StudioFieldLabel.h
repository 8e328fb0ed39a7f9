#pragma once
// The face of the select and menu fields: a small caption over the value, and a chevron, in the
// regular field chrome.

#include <QString>
#include <QWidget>

namespace qel {

class StudioFieldLabel : public QWidget {
    Q_OBJECT
public:
    // `title` is localised, `value` shown as it is.
    StudioFieldLabel(QString title, QString value, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString caption() const;
    const QString& value() const { return value_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString value_;
};

} // namespace qel
