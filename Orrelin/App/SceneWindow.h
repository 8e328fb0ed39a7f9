#pragma once
// A window of its own besides the library window (the about box, "Kompatibilität & Aufräumen"):
// a title and one content view, which its subsystem hands in through `setContent`.

#include <QPointer>
#include <QWidget>

namespace qel {

class SceneWindow : public QWidget {
    Q_OBJECT
public:
    explicit SceneWindow(const QString& title, QWidget* parent = nullptr);

    // The window owns the content; a content of fixed size fixes the window's size too.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

signals:
    // The user closed the window (it stays, hidden).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> content_;
};

} // namespace qel
