#pragma once
// The library window's content: it owns the window's state (through its model) and the view
// settings, builds the frame, runs the body's launch task, observers and reactions, and shows the
// settings panel as the settings tool.

#include "Orrelin/MainWindow/ContentViewModel.h"
#include "Orrelin/MainWindow/MainWindowActions.h"
#include "Orrelin/MainWindow/PluginSearchInput.h"
#include "Orrelin/PreferencesView/GeneralSettingsModel.h"
#include "Platform/WorkspaceEvents.h"

#include <QWidget>

class QSettings;

namespace qel {

class DirectUpdater;
class FilterFieldsView;
class MainWindowFrame;
class PluginSearchInputField;
class SortMenuButton;
class PreferencesView;
class Scheduler;
class Store;
class VaultSession;

struct ContentViewContext {
    Store& store;
    QSettings& settings;
    Scheduler& scheduler;
    QString appName;
    // Unset: no other application is ever seen coming to the front.
    platform::WorkspaceEvents* workspaceEvents = nullptr;
    // Unset: the vault's lock button never shows.
    VaultSession* vault = nullptr;
    DirectUpdater* updater = nullptr;
    ContentViewServices services;
    GeneralSettingsServices settingsServices;
};

class ContentView : public QWidget {
    Q_OBJECT
public:
    explicit ContentView(ContentViewContext context, QWidget* parent = nullptr);
    ~ContentView() override;

    ContentViewModel& model() const { return *model_; }
    MainWindowFrame& frame() const { return *frame_; }
    PreferencesView& preferences() const { return *preferences_; }
    // The browser slot's controls until the browser's own view takes the slot.
    PluginSearchInputField& searchField() const { return *searchField_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    MainWindowActions actions();
    QWidget* browserControls(Scheduler& scheduler);
    PluginSearchInput searchInput() const;

    ContentViewModel* model_;
    VaultSession* vault_;
    MainWindowFrame* frame_;
    PreferencesView* preferences_;
    PluginSearchInputField* searchField_ = nullptr;
    SortMenuButton* sortButton_ = nullptr;
    FilterFieldsView* filterFields_ = nullptr;
    platform::WorkspaceEvents::Subscription activations_;
};

} // namespace qel
