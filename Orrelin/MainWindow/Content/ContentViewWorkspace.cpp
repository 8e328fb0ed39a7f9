// The workspace panel the library window shows for its section: the managed libraries of the
// deactivated and hidden plug-ins, the later panels of the other management sections, and in the
// library sections either the browser or, while the details are open, the plug-in list beside the
// detail browser. Every panel is built once and kept; a refresh draws only the one on screen.

#include "Orrelin/InsertFeedback/DAWInsertBanner.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Panels/ArtworkSourcesActions.h"
#include "Orrelin/MainWindow/Panels/ListDetailLayout.h"
#include "Orrelin/MainWindow/Panels/ManagedLibraryView.h"
#include "Orrelin/MainWindow/Results/DetailListView.h"
#include "Orrelin/MainWindow/Search/SubtypeChipRowView.h"
#include "Orrelin/MainWindow/Window/MainWindowFrame.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/Store/Store.h"

namespace qel {

void ContentView::buildWorkspace(Scheduler& scheduler) {
    auto& store = model_->store();
    // The factory is looked up at each new identity, so it may arrive after the views.
    auto makeInspector = [this](const PluginInspectorInputs& inputs) -> QWidget* {
        return inspectorFactory_ ? inspectorFactory_(inputs) : nullptr;
    };

    DetailBrowserActions detailActions;
    detailActions.browseManufacturer = [this](const std::string& name) { model_->browseManufacturer(name); };
    detailActions.browseCategory = [this](const std::string& category) { model_->browseCategory(category); };
    detailActions.retakeArtwork = [this](ScanMode mode, const std::vector<std::string>& ids) {
        model_->retakeArtwork(mode, ids);
    };
    detailBrowser_ = new DetailBrowserView(DetailBrowser(model_->state, store, detailActions), makeInspector);
    // Closed until the details open.
    detailBrowser_->setActive(false);

    listDetail_ = new ListDetailView(
        {[this] { return model_->windowWidth; },
         [this] { return frame_->currentLayout().sidebarWidth; },
         {[this] { return model_->settings().savedPluginListWidth(); },
          [this](const double& width) { model_->settings().setSavedPluginListWidth(width); }}});
    const BrowserContext context{model_->state, model_->settings(), store, [this] { model_->update(); }};
    DetailListServices services{
        scheduler,
        *artwork_,
        *pasteboard_,
        [this](const std::set<std::string>& rowIDs, const QPoint& at) { showSelectionMenu(rowIDs, at); },
        [this](const std::string& maker) { model_->browseManufacturer(maker); },
        [this](const std::string& category) { model_->browseCategory(category); },
        [this] { return model_->query().compatibleViewFormats(); }};
    detailList_ = new DetailListView(context, std::move(services));
    listDetail_->list().setContent(detailList_);
    fillSubtypeChips(detailList_->subtypeChips());
    listDetail_->detailBrowser().setContent(detailBrowser_);
    frame_->listDetail().setContent(listDetail_);

    ManagedLibraryActions managedActions{detailActions.browseManufacturer, detailActions.browseCategory,
                                         detailActions.retakeArtwork};
    const auto managed = [this, &store, managedActions,
                          makeInspector](ManagedPluginKind kind,
                                         std::optional<std::string> ContentViewState::*selection) {
        Binding<std::optional<std::string>> binding{[this, selection] { return model_->state.*selection; },
                                                    [this, selection](const std::optional<std::string>& id) {
                                                        model_->state.*selection = id;
                                                        model_->update();
                                                    }};
        auto library = std::make_unique<ManagedLibrary>(
            store, kind, std::move(binding), [this] { return model_->settings().showSystem(); },
            managedActions);
        return new ManagedLibraryView(store, std::move(library), makeInspector);
    };
    frame_->panel("disabledPlugins").setContentBuilder([this, managed] {
        return disabled_ = managed(ManagedPluginKind::disabled, &ContentViewState::selectedDisabled);
    });
    frame_->panel("hiddenPlugins").setContentBuilder([this, managed] {
        return hidden_ = managed(ManagedPluginKind::hidden, &ContentViewState::selectedHidden);
    });
}

void ContentView::setInspectorFactory(DetailBrowserView::InspectorFactory makeInspector) {
    inspectorFactory_ = std::move(makeInspector);
    // Before the window first appears, its appearance draws everything anew anyway.
    if (model_->appeared())
        refresh();
}

void ContentView::setWorkspacePanels(WorkspacePanelFactories factories) {
    panelFactories_ = std::move(factories);
    // Panels of the old factories go; the new ones come when their section shows.
    for (const char* section : {"artworkSources", "purchases", "backup", "cleanup"})
        frame_->panel(section).setContent(nullptr);
    if (model_->appeared())
        refresh();
}

ManagedLibraryView& ContentView::managedLibrary(ManagedPluginKind kind) const {
    const bool disabled = kind == ManagedPluginKind::disabled;
    frame_->panel(disabled ? "disabledPlugins" : "hiddenPlugins").content();
    return disabled ? *disabled_ : *hidden_;
}

QWidget* ContentView::makePanel(const std::string& section) {
    if (section == "artworkSources") {
        if (!panelFactories_.artworkSources)
            return nullptr;
        ArtworkSourcesPanelActions actions;
        actions.openPlugin = [this](const Plugin& plugin) {
            ArtworkSourcesActions::openPlugin(model_->state, plugin,
                                              [this](const Plugin& p, int tab) { model_->open(p, tab); });
        };
        actions.retryMissing = [this](const std::vector<std::string>& ids) {
            ArtworkSourcesActions::retryMissing(model_->state, ids);
            model_->update();
        };
        return panelFactories_.artworkSources(std::move(actions));
    }
    const std::function<QWidget*()>* factory = section == "purchases" ? &panelFactories_.purchases
                                               : section == "backup"  ? &panelFactories_.backup
                                               : section == "cleanup" ? &panelFactories_.cleanup
                                                                      : nullptr;
    return factory && *factory ? (*factory)() : nullptr;
}

void ContentView::refreshWorkspace() {
    if (!listDetail_)
        return;
    // A copy: an inspector that goes saves, and the store's change lays the frame out anew.
    const MainWindowLayout layout = frame_->currentLayout();
    // A message about the plug-in the inspector shows is shown there, not twice.
    if (auto* banner = qobject_cast<DAWInsertBanner*>(frame_->insertBanner().content()))
        banner->setExcludingPluginID(layout.insertBannerExcludedID);
    // The one detail browser moves to where the layout shows it, keeping its inspector.
    MainWindowSlot& home = layout.wide ? listDetail_->detailBrowser() : frame_->detailBrowser();
    if (home.content() != detailBrowser_) {
        MainWindowSlot& away = layout.wide ? frame_->detailBrowser() : listDetail_->detailBrowser();
        away.takeContent();
        home.setContent(detailBrowser_);
    }
    // A managed detail left behind goes as its selection is cleared, saving its inspector's draft.
    for (auto kind : {ManagedPluginKind::disabled, ManagedPluginKind::hidden}) {
        const bool disabled = kind == ManagedPluginKind::disabled;
        const bool shown = layout.content == MainWindowContent::panel &&
                           layout.panel == (disabled ? "disabledPlugins" : "hiddenPlugins");
        // One never built has no detail to clear.
        ManagedLibraryView* managed = shown      ? &managedLibrary(kind)
                                      : disabled ? disabled_.data()
                                                 : hidden_.data();
        if (managed && (shown || managed->showsDetail()))
            managed->refresh();
    }

    const bool detailOpen = layout.content == MainWindowContent::listAndDetail;
    detailBrowser_->setActive(detailOpen);
    if (detailOpen) {
        if (layout.wide) {
            listDetail_->refresh();
            detailList_->refresh();
        }
        detailBrowser_->refresh();
        return;
    }
    if (layout.content != MainWindowContent::panel || !MainWindowLayout::isPanelSection(layout.panel))
        return;
    auto& slot = frame_->panel(layout.panel);
    if (!slot.content())
        if (QWidget* panel = makePanel(layout.panel))
            slot.setContent(panel);
}

} // namespace qel
