#include "Orrelin/PluginInspector/CredentialsSection.h"

#include "Orrelin/PluginInspector/VaultSectionView.h"
#include "Platform/Clock.h"

#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <utility>

namespace qel {

CredentialsSection::CredentialsSection(CredentialsVault& vault, CredentialsServices services,
                                       const std::string& pluginID)
    : vault_(vault), section_(vault, services.session, services.authentication, pluginID),
      editor_(vault, services.vault, services.pasteboard, [&clock = services.clock] {
          const double seconds = std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count();
          return Date::fromSecondsSince1970(seconds);
      }) {
    VaultUnlockFlow::Frontmost frontmost = services.frontmost;
    if (!frontmost)
        frontmost = [view = view_] {
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                return false;
            const QWidget* card = *view;
            return card && card->window()->isActiveWindow();
        };
    VaultUnlockFlow::attach(std::make_shared<VaultUnlockFlow>(services.session.session(), vault,
                                                              services.scheduler, std::move(frontmost),
                                                              std::move(services.report)));
}

CredentialsSection::~CredentialsSection() {
    delete view_->data();
}

VaultSectionView* CredentialsSection::makeView(QWidget* parent) {
    delete view_->data();
    auto* view = new VaultSectionView(section_, editor_, parent);
    *view_ = view;
    return view;
}

} // namespace qel
