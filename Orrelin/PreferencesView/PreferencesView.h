#pragma once
// The content of the main window's settings tool: the tab bar, a divider and the selected tab's
// settings. The setup guide fills the area itself; every other tab is a grouped form that is built
// anew, at its top, whenever the tab changes.

#include "Orrelin/PreferencesView/GeneralSettings.h"
#include "Orrelin/PreferencesView/PreferencesViewModel.h"
#include "Orrelin/PreferencesView/SettingsBindings.h"

#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace qel {

class DirectUpdater;
class SettingsTabBar;
class Store;

// A setup guide that follows its bound DAW and step when they change outside it.
class GuideBindingsFollower {
public:
    virtual ~GuideBindingsFollower() = default;
    virtual void bindingsChanged() = 0;
};

// The views of other areas that the panel shows; each makes a fresh widget. Unset, the panel leaves
// an empty frame in their place.
struct PreferencesParts {
    // The DAW setup guide, given the guide DAW, its step and the way back to the library.
    std::function<QWidget*(const SettingsBindings& bindings)> connectionView;
    // The quick-launcher settings page.
    std::function<QWidget*()> quickDeckPreferences;
    // The capture helpers' screen-recording permission panel.
    std::function<QWidget*()> windowCapturePermissionView;
    // The button that exports this machine's plug-in inventory.
    std::function<QWidget*()> macInventoryExportButton;
};

class PreferencesView : public QWidget {
    Q_OBJECT
public:
    PreferencesView(Store& store, SettingsBindings bindings, GeneralSettingsServices services,
                    DirectUpdater* updater, PreferencesParts parts, QWidget* parent = nullptr);

    PreferencesViewModel& model() { return model_; }
    SettingsTabBar* tabBar() const { return tabBar_; }
    // The selected tab's content: a scroll area around a form, or the setup guide's frame.
    QWidget* content() const { return content_; }
    // The tab shown now.
    SettingsTab shownTab() const { return shown_; }
    // Shows the bound tab when it was changed outside the panel; the guide shown follows its
    // bindings.
    void syncTab();

private:
    void build();
    QWidget* makeForm(SettingsTab tab);

    Store& store_;
    PreferencesViewModel model_;
    GeneralSettingsServices services_;
    DirectUpdater* updater_;
    PreferencesParts parts_;
    SettingsTabBar* tabBar_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    GuideBindingsFollower* guide_ = nullptr;
    SettingsTab shown_ = SettingsTab::general;
};

} // namespace qel
