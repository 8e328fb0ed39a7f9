/*
 * Wires the library window together: a model that holds the state, a frame around it, a settings
 * panel and a column of search, sort and filter controls. Controls and window actions write into
 * the model's state, mostly directly or through the filter helpers, and then call the model's
 * update(). The model's stateChanged signal leads back to refresh(), which copies the state into
 * the frame and has the controls read it again. Widgets therefore keep no state of their own here;
 * they get getters and setters over the model.
 */
#include "Orrelin/MainWindow/ContentView.h"

#include "Orrelin/MainWindow/Browser/FilterFieldsView.h"
#include "Orrelin/MainWindow/Browser/SortMenuButton.h"
#include "Orrelin/MainWindow/FilterBindings.h"
#include "Orrelin/MainWindow/MainWindowFrame.h"
#include "Orrelin/MainWindow/PluginSearchInputField.h"
#include "Orrelin/MainWindow/MainWindowSlot.h"
#include "Orrelin/PreferencesView/PreferencesView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Vault/VaultSession.h"

#include <QGuiApplication>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qel {

// The model is made in the initialiser list because everything built in the body captures it or
// reads it. The context is taken by value so that its service bundles can be moved out, each of
// them once.
ContentView::ContentView(ContentViewContext context, QWidget* parent)
    : QWidget(parent),
      model_(new ContentViewModel(context.store, context.settings, context.scheduler, std::move(context.services),
                                  this)),
      vault_(context.vault) {
    setObjectName(QStringLiteral("ContentView"));
    // actions() runs before the frame exists, which works because its callbacks look up the
    // members only when they are called.
    frame_ = new MainWindowFrame(context.store, context.settings, actions(), context.appName, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);

    // The getters below capture the model's state object through this reference, not the local
    // name, so they outlive the constructor and stay valid as long as the model does.
    auto& state = model_->state;
    SettingsBindings bindings{
        {[&state] { return state.settingsTab; },
         [this](const SettingsTab& tab) {
             model_->state.settingsTab = tab;
             model_->update();
         }},
        {[&state] { return state.connectionDAW; },
         [this](const std::optional<DAWTarget>& daw) {
             model_->state.connectionDAW = daw;
             model_->update();
         }},
        {[&state] { return state.connectionStep; },
         [this](const int& step) {
             model_->state.connectionStep = step;
             model_->update();
         }},
        [this] { model_->backToSearch(); }};
    preferences_ = new PreferencesView(context.store, std::move(bindings), std::move(context.settingsServices),
                                       context.updater, {});
    frame_->tool(WorkspaceTool::settings).setContent(preferences_);
    frame_->browser().setContent(browserControls(context.scheduler));

    // Connected only now that the frame and the preferences exist: refresh() uses both without
    // checking them.
    connect(model_, &ContentViewModel::stateChanged, this, &ContentView::refresh);
    connect(frame_, &MainWindowFrame::windowWidthChanged, this, [this](double width) {
        model_->windowWidth = width;
        model_->update();
    });
    // Locking or unlocking the vault does not pass through the model, so it needs its own route to
    // refresh().
    if (vault_)
        connect(vault_, &VaultSession::unlockedChanged, this, &ContentView::refresh);
    // The cast fails when the running application object is not a GUI one; activation is then
    // simply not observed.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
            if (s == Qt::ApplicationActive)
                model_->becameActive();
        });
    if (context.workspaceEvents) {
        // This callback is no Qt connection and is not cut when its receiver goes, so it holds a
        // guarded pointer that turns null once the model is destroyed.
        QPointer<ContentViewModel> model(model_);
        activations_ = context.workspaceEvents->observeActivations(
            [model](const std::optional<std::string>& bundleIdentifier) {
                if (model)
                    model->applicationActivated(bundleIdentifier);
            });
    }
    // The width signal was connected after the frame was built, so the starting width is copied by
    // hand before the first refresh.
    model_->windowWidth = frame_->width();
    refresh();
}

ContentView::~ContentView() = default;

// The text is read through a getter, but the focus request is a plain value fixed at the time of
// the call. That is why refresh() builds a new input each time instead of keeping one.
PluginSearchInput ContentView::searchInput() const {
    const auto& state = model_->state;
    std::optional<Uuid> focus;
    // The store's focus request is passed on only when it is meant for the field named gallery,
    // the identifier this input carries; otherwise the focus stays empty.
    if (state.requestedSearchField == "gallery")
        focus = model_->store().searchFocusRequest();
    return PluginSearchInput::browser(
        QStringLiteral("gallery"), QStringLiteral("Plugins, Hersteller oder Kategorien suchen"),
        {[this] { return QString::fromStdString(model_->state.search); },
         [this](const QString& text) {
             filters::writeSearch(model_->state, text.toStdString());
             model_->update();
         }},
        focus, {});
}

// A plain column over the browser: the search box, then the sort menu and the filter fields.
QWidget* ContentView::browserControls(Scheduler& scheduler) {
    // Made without a parent; the constructor hands the finished column to the frame's browser
    // slot. The three control members are all set in this one call, so refresh() can test the
    // search field for all of them.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    searchField_ = new PluginSearchInputField(searchInput(), scheduler, column);
    layout->addWidget(searchField_);

    auto* row = new QWidget(column);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    sortButton_ = new SortMenuButton(SortMenu({[this] { return model_->state.sort; },
                                               [this](const std::string& sort) {
                                                   model_->state.sort = sort;
                                                   model_->update();
                                               }}),
                                     row);
    rowLayout->addWidget(sortButton_);
    FilterFieldsBindings bindings;
    // The whole set is replaced here, while toggleCategory below changes a single entry through
    // the filter helper.
    bindings.selectedCategories = {[this] { return model_->state.selectedCategories; },
                                  [this](const std::set<std::string>& categories) {
                                      model_->state.selectedCategories = categories;
                                      model_->update();
                                  }};
    bindings.toggleCategory = [this](const std::string& category) {
        filters::toggleCategory(model_->state, category);
        model_->update();
    };
    bindings.format = {[this] { return model_->state.format; },
                      [this](const std::string& format) {
                          filters::writeFormat(model_->state, format);
                          model_->update();
                      }};
    bindings.channels = {[this] { return model_->state.channels; },
                        [this](const PluginChannels::Filter& channels) {
                            filters::writeChannels(model_->state, channels);
                            model_->update();
                        }};
    bindings.engine = {[this] { return model_->state.engine; },
                      [this](const ProToolsDSP::Filter& engine) {
                          filters::writeEngine(model_->state, engine);
                          model_->update();
                      }};
    // Asks for a query at each call, so the offered formats follow the current sidebar selection
    // rather than the one at construction.
    bindings.compatibleFormats = [this] { return model_->query().compatibleViewFormats(); };
    filterFields_ = new FilterFieldsView(std::move(bindings), row);
    rowLayout->addWidget(filterFields_, 1);
    layout->addWidget(row);
    layout->addStretch(1);
    return column;
}

MainWindowActions ContentView::actions() {
    MainWindowActions a;
    a.toggleSidebar = [this] {
        auto& state = model_->state;
        // Anything other than the full layout switches to the full layout, so a sidebar hidden in
        // whatever way comes back with one press.
        state.columnVisibility = state.columnVisibility == SplitColumnVisibility::all
                                     ? SplitColumnVisibility::detailOnly
                                     : SplitColumnVisibility::all;
        model_->update();
    };
    a.navigateBack = [this] { model_->navigateHistory(false); };
    a.navigateForward = [this] { model_->navigateHistory(true); };
    a.toggleDetails = [this] {
        auto& state = model_->state;
        // Closing only clears the flag and keeps the selected rows, so the next toggle can open
        // the details for them again. Opening is left to the model, which gets those rows.
        if (state.inspector) {
            state.inspector = false;
            model_->update();
        } else {
            model_->openSelection(state.selectedRows);
        }
    };
    a.recordPurchase = [this] {
        model_->state.purchaseSheet = true;
        model_->update();
    };
    a.lockVault = [this] {
        // The vault is optional; without one the action does nothing.
        if (vault_)
            vault_->lock();
    };
    a.showSetupGuide = [this](DAWTarget daw) {
        // The guide always starts at step 0 for the given target. All three fields are set before
        // the single update(), so no refresh is asked for with a new target and an old step.
        auto& state = model_->state;
        state.connectionDAW = daw;
        state.connectionStep = 0;
        state.settingsTab = SettingsTab::setup;
        model_->update();
    };
    return a;
}

// Builds the frame's view state afresh from the model each time, so no field can keep a value from
// an earlier refresh.
void ContentView::refresh() {
    const auto& state = model_->state;
    MainWindowViewState view;
    view.section = state.section;
    view.search = state.search;
    view.inspector = state.inspector;
    view.sidebarColumnShown = state.columnVisibility == SplitColumnVisibility::all;
    view.selectedRowCount = state.selectedRows.size();
    view.selected = state.selected;
    // Without a vault this is false, the same as for a locked one.
    view.vaultUnlocked = vault_ && vault_->unlocked();
    view.canGoBack = model_->canGoBack();
    view.canGoForward = model_->canGoForward();
    frame_->setViewState(std::move(view));
    // The controls are refreshed after the frame has its new state. They exist only once
    // browserControls() has run.
    if (searchField_) {
        searchField_->update(searchInput());
        sortButton_->refresh();
        filterFields_->refresh();
    }
    // Synchronised only on a difference, so refreshes caused by typing or filtering leave the
    // panel alone.
    if (preferences_->shownTab() != state.settingsTab)
        preferences_->syncTab();
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only shows made by the application itself reach appear(), which can happen more
    // than once if the widget is hidden and shown again.
    if (!event->spontaneous())
        model_->appear();
}

} // namespace qel
