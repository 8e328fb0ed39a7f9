#pragma once
// Ties the vault session to the main window's content: while the content is shown, the session
// knows its window and locks when that window closes, the application quits, the computer or its
// screens sleep, another user is switched in, the screen locks or the content goes away; coming
// back to the application checks the idle time.

#include "Orrelin/Vault/VaultSession.h"
#include "Platform/UserActivity.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qel {

class VaultLifetime final : public QObject {
    Q_OBJECT

public:
    // Attaches to the content (a child of the main window, or to be made one); ends with it.
    VaultLifetime(VaultSession& session, platform::UserActivity& workspace, QWidget& content);
    ~VaultLifetime() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window link: the session's window becomes the content's window once it has one.
    void linkWindow();

    QPointer<VaultSession> session_;
    QPointer<QWidget> content_;
    platform::UserActivity::Subscription workspace_;
};

} // namespace qel
