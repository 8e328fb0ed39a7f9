/*
 * Turns system and window events into calls on the vault session: most lock it, while a return to
 * the application only checks the idle time. One application-wide event filter serves both to
 * notice the closing window and to link the content to its window. The session is held weakly, as
 * it may be destroyed first.
 */
#include "Orrelin/Vault/VaultLifetime.h"

#include <QEvent>
#include <QGuiApplication>

namespace qel {

VaultLifetime::VaultLifetime(VaultSession& session, platform::UserActivity& workspace, QWidget& content)
    : QObject(&content), session_(&session), content_(&content) {
    QPointer<VaultSession> weak(&session);
    // The kind of event is not examined; each one locks.
    workspace_ = workspace.observe([weak](platform::SessionEvent) {
        if (weak)
            weak->lock();
    });
    if (auto* application = QCoreApplication::instance()) {
        // Close events of every window pass here; only the session's own window locks.
        application->installEventFilter(this);
        connect(application, &QCoreApplication::aboutToQuit, this, [weak] {
            if (weak)
                weak->lock();
        });
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [weak](Qt::ApplicationState state) {
            if (weak && state == Qt::ApplicationActive)
                weak->checkIdle();
        });
    // The content may already sit in a window, with no later event to link it.
    linkWindow();
}

VaultLifetime::~VaultLifetime() {
    workspace_.reset();
    if (auto* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    // The content went away.
    if (session_)
        session_->lock();
}

// A hidden widget without a parent is its own `window()`, so the condition keeps it from being
// linked as the main window.
void VaultLifetime::linkWindow() {
    // Moving into a window links it; leaving one does not unlink.
    if (session_ && content_ && (content_->parentWidget() || content_->isVisible()))
        session_->setWindow(content_->window());
}

bool VaultLifetime::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        if (session_ && session_->window() && watched == session_->window())
            session_->lock();
        break;
    case QEvent::ParentChange:
    case QEvent::Show:
        if (watched == content_)
            linkWindow();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qel
