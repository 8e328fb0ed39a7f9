#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"

#include "Orrelin/CatalogueView/CatalogueView.h"
#include "Orrelin/PluginGallery/PluginGalleryView.h"
#include "Orrelin/PluginInspector/ApplicationVault.h"
#include "Orrelin/PluginInspector/CredentialsSection.h"
#include "Orrelin/PluginInspector/PluginInspectorView.h"
#include "Orrelin/PluginInspector/VaultBindings.h"
#include "Orrelin/PluginInspector/VaultSectionView.h"
#include "Orrelin/Store/StoreArtworkSource.h"
#include "Platform/Clock.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>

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

    CatalogueServices catalogueServices;
    catalogueServices.appearance = &services.platform.systemAppearance;
    catalogueServices.now = [&clock = services.platform.clock] {
        const double seconds = std::chrono::duration<double>(clock.wallNow().time_since_epoch()).count();
        return Date::fromSecondsSince1970(seconds);
    };
    catalogue_ =
        new CatalogueView(services.store,
                          CatalogueInputs{plugin, [&model] { return model.draft(); },
                                          [&model](PluginDetails draft) { model.setDraft(std::move(draft)); },
                                          [&model] { model.persist(); }},
                          services.catalogueBlocks, std::move(catalogueServices));
    connect(inspector_.get(), &PluginInspector::changed, &catalogue_->model(), &CatalogueViewModel::update);

    PluginInspectorSlots parts;
    parts.gallery = gallery_;
    parts.catalogue = catalogue_;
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
    catalogue_ = nullptr;
    credentials_.reset();
    inspector_.reset();
}

std::function<QWidget*(const PluginInspectorInputs&)> makeInspector(DetailBrowserInspectorServices services) {
    return [services](const PluginInspectorInputs& inputs) -> QWidget* {
        return new DetailBrowserInspector(services, inputs);
    };
}

} // namespace qel
