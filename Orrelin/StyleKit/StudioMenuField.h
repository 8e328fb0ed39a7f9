#pragma once
// A field label that opens the caller's own menu; the caller's items do their own actions.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace qel {

class StudioFieldLabel;

class StudioMenuField : public QWidget {
    Q_OBJECT
public:
    // `title` is localised, `value` shown as it is; the menu stays the caller's.
    StudioMenuField(QString title, QString value, QMenu* content, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QMenu* content() const { return content_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void popUp();

    QString title_;
    QPointer<QMenu> content_;
    StudioFieldLabel* label_;
};

} // namespace qel
