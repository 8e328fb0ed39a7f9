#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"

#include "Orrelin/PluginGallery/PluginGalleryView.h"
#include "Orrelin/PluginInspector/ApplicationVault.h"
#include "Orrelin/PluginInspector/CredentialsSection.h"
#include "Orrelin/PluginInspector/PluginInspectorView.h"
#include "Orrelin/PluginInspector/VaultBindings.h"
#include "Orrelin/PluginInspector/VaultSectionView.h"
#include "Orrelin/Store/StoreArtworkSource.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QVBoxLayout>

namespace qel {

DetailBrowserInspector::DetailBrowserInspector(const DetailBrowserInspectorServices& services,
                                               PluginInspectorInputs inputs, QWidget* parent)
    : QWidget(parent), artwork_(std::make_unique<StoreArtworkSource>(services.store)) {
    const Plugin plugin = inputs.plugin;
    const double galleryHeight = inputs.galleryHeight;
    const double maximumGalleryHeight = inputs.maximumGalleryHeight;
    auto credentials =
        std::make_unique<CredentialsVault>(services.vault.inspectorSession, services.scheduler, plugin);
    CredentialsVault& vault = *credentials;
    inspector_ = std::make_unique<PluginInspector>(services.store, services.scheduler, std::move(inputs),
                                                   std::move(credentials));

    Store& store = services.store;
    credentials_ = std::make_unique<CredentialsSection>(
        vault,
        CredentialsServices{services.vault.inspectorSession,
                            services.vault.vault,
                            services.platform.userAuthentication,
                            services.pasteboard,
                            services.scheduler,
                            services.platform.clock,
                            [&store](const std::string& title, const std::string& message) {
                                store.notices().setProblem(StoreProblem{title, message});
                            },
                            {}},
        plugin.id);

    auto open = services.openAddress;
    if (!open)
        open = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };

    PluginInspector& model = *inspector_;
    gallery_ = new PluginGalleryView(
        *artwork_, services.defaults,
        PluginGalleryInputs{plugin, [&model] { return model.draft(); },
                            [&model](PluginDetails draft) { model.setDraft(std::move(draft)); },
                            [&model] { model.persist(); }, galleryHeight, maximumGalleryHeight},
        services.platform.systemAppearance, [open](const URL& url) { open(url.text); });
    connect(inspector_.get(), &PluginInspector::changed, gallery_, &PluginGalleryView::refresh);

    PluginInspectorSlots parts;
    parts.gallery = gallery_;
    parts.credentials = credentials_->makeView();
    parts.openAddress = open;
    // A late confirmation of a request dropped by a jump must not unlock.
    parts.dropVaultUnlock = [&vault] { vault.setVaultUnlock(std::nullopt); };
    view_ = new PluginInspectorView(services.store, model, std::move(parts), false, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    inspector_->shown();
}

DetailBrowserInspector::~DetailBrowserInspector() {
    inspector_->disappeared();
    // The views draw from the models: they go first.
    delete view_;
    credentials_.reset();
    inspector_.reset();
}

std::function<QWidget*(const PluginInspectorInputs&)> makeInspector(DetailBrowserInspectorServices services) {
    return [services](const PluginInspectorInputs& inputs) -> QWidget* {
        return new DetailBrowserInspector(services, inputs);
    };
}

} // namespace qel
