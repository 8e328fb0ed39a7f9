/*
 * Works out what the settings tab bar shows and opens the panel at a given tab from elsewhere in
 * the window. The selected tab is held in the bindings, so the buttons are computed from it on
 * each call. rowWidth() and tabBar() belong together: one turns label widths into a row's ideal
 * width, the other compares two such widths with the space there is.
 */
#include "Orrelin/PreferencesView/PreferencesViewModel.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"

namespace qel {

std::vector<PreferencesViewModel::TabButton> PreferencesViewModel::tabs(bool icons) const {
    const SettingsTab current = tab();
    std::vector<TabButton> buttons;
    for (auto each : allSettingsTabs) {
        const bool selected = each == current;
        buttons.push_back({each, title(each), icons ? std::optional(symbol(each)) : std::nullopt, selected,
                           selected ? Studio::accent : Studio::muted,
                           selected ? std::optional(Studio::raised) : std::nullopt});
    }
    return buttons;
}

// An exact fit counts. With 400 available, a symbol row of 450 and a text row of 380 give the text
// row.
PreferencesViewModel::TabBar PreferencesViewModel::tabBar(int availableWidth, int symbolRowWidth,
                                                          int textRowWidth) {
    if (symbolRowWidth <= availableWidth)
        return TabBar::symbolRow;
    if (textRowWidth <= availableWidth)
        return TabBar::textRow;
    return TabBar::picker;
}

PreferencesViewModel::Content PreferencesViewModel::content(SettingsTab tab) {
    return tab == SettingsTab::setup ? Content::guide : Content::form;
}

QString PreferencesViewModel::title(SettingsTab tab) {
    return localized(rawValue(tab));
}

int PreferencesViewModel::rowWidth(const std::vector<int>& labelWidths) {
    int width = 2 * barHorizontalPadding;
    for (int label : labelWidths)
        width += label + 2 * buttonHorizontalPadding;
    // Gaps lie only between buttons. Labels of 50 and 60 give 32 + 66 + 76 + 4 = 178; no labels
    // give 32, and the check keeps the unsigned size() - 1 from wrapping around.
    if (!labelWidths.empty())
        width += rowSpacing * static_cast<int>(labelWidths.size() - 1);
    return width;
}

void PreferencesViewModel::openSetupGuide(DAWTarget daw, const SettingsBindings& bindings, Store& store,
                                          const std::function<void(DAWTarget)>& markSeen) {
    if (markSeen)
        markSeen(daw);
    // DAW and step are set before the tab, so whatever reacts to the tab change already finds the
    // right guide at its first step.
    bindings.daw.set(daw);
    bindings.step.set(0);
    bindings.tab.set(SettingsTab::setup);
    store.requests().setWorkspaceTool(WorkspaceTool::settings);
}

void PreferencesViewModel::openScanHints(const SettingsBindings& bindings, Store& store) {
    bindings.tab.set(SettingsTab::scans);
    store.requests().setWorkspaceTool(WorkspaceTool::settings);
}

} // namespace qel
