#pragma once
// The settings panel apart from its tab bodies: which tab bar fits, what each tab button shows,
// which kind of content a tab has, and the ways other parts of the main window open the panel.

#include "Orrelin/PreferencesView/SettingsBindings.h"
#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Store;

class PreferencesViewModel {
public:
    // The tab bar's three forms, tried in this order until one fits.
    enum class TabBar { symbolRow, textRow, picker };
    // The setup guide fills the area itself; every other tab is a grouped form.
    enum class Content { form, guide };

    struct TabButton {
        SettingsTab tab;
        QString title;
        std::optional<std::string> symbol; // only in the row with symbols
        bool selected;
        AdaptiveColor foreground;
        std::optional<AdaptiveColor> background; // a rounded rectangle behind the selected tab only
        bool operator==(const TabButton&) const = default;
    };

    explicit PreferencesViewModel(SettingsBindings bindings) : bindings_(std::move(bindings)) {}

    SettingsTab tab() const { return bindings_.tab.get(); }
    void select(SettingsTab tab) { bindings_.tab.set(tab); }
    const SettingsBindings& bindings() const { return bindings_; }

    std::vector<TabButton> tabs(bool icons) const;
    // The first bar whose ideal width (bar padding included) fits the available width.
    static TabBar tabBar(int availableWidth, int symbolRowWidth, int textRowWidth);
    static Content content(SettingsTab tab);

    // The displayed title: the raw value looked up in the string table.
    static QString title(SettingsTab tab);
    static inline const QString pickerTitle = QStringLiteral("Bereich");
    static inline const QString updatesSection = QStringLiteral("Softwareupdates");

    // Metrics of the bar and its buttons, in points.
    static constexpr int barHorizontalPadding = 16;
    static constexpr int barVerticalPadding = 8;
    static constexpr int rowSpacing = 4;
    static constexpr int labelSpacing = 5;
    static constexpr int buttonHorizontalPadding = 8;
    static constexpr int buttonVerticalPadding = 10;
    static constexpr int buttonCornerRadius = 7;
    static constexpr int titleSize = 12;
    // A row's ideal width from its buttons' label widths (padding and spacing added here).
    static int rowWidth(const std::vector<int>& labelWidths);

    // The new-DAW notice: marks the DAW as seen, opens its guide at the first step on the setup tab.
    static void openSetupGuide(DAWTarget daw, const SettingsBindings& bindings, Store& store,
                               const std::function<void(DAWTarget)>& markSeen);
    // "Scan-Hinweise anzeigen" of the unreachable-folder alert.
    static void openScanHints(const SettingsBindings& bindings, Store& store);
    static inline const QString scanHintsButton = QStringLiteral("Scan-Hinweise anzeigen");

private:
    SettingsBindings bindings_;
};

} // namespace qel
