#pragma once
// The inspector's four sections and how the user moves between them: the tab list, the anchors a
// tab brings to the top, the tab that follows the scroll position, the tab bar's fallbacks for a
// narrow inspector and the opening at a requested section.

#include "Orrelin/PluginInspector/InspectorSectionPositions.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class PluginInspector;

struct InspectorSection {
    int index;
    const char* tabTitle;
    const char* tabSymbol;
    const char* title;
};

struct InspectorSections {
    InspectorSections() = delete;

    static constexpr std::array<InspectorSection, 4> all{{
        {0, "Info", "info.circle", "In deiner Sammlung"},
        {1, "Wert & Bilder", "banknote", "Wert & Bilder"},
        {2, "Notizen", "square.and.pencil", "Notizen & Organisation"},
        {3, "Tresor", "lock.shield", "Tresor"},
    }};

    // The gallery at the very top of the scroll content.
    static constexpr const char* topAnchor = "detail-top";
    // A section counts as reached once its top edge is no further below the top than this.
    static constexpr double followLine = 48;
    static constexpr std::chrono::milliseconds jumpAnimation{200};
    static constexpr const char* pickerTitle = "Bereich";

    // "detail-" and the index.
    static std::string anchor(int index);
    // Where a tab click scrolls to: the very top for the first tab, else the section itself.
    static std::string jumpAnchor(int index);
    // The last section whose top has reached the line; 0 while none has.
    static int followedTab(const InspectorSectionPositions::Value& positions);
    // The credentials section leaves room for the tallest gallery below the others.
    static double lastSectionMinimumHeight(double maximumGalleryHeight);
    // None for a section of 0 or less: the inspector opens at the top.
    static std::optional<std::string> initialAnchor(int initialSection);

    enum class TabBar { iconTabs, textTabs, picker };
    // The first variant whose natural width fits.
    static TabBar tabBar(double availableWidth, double iconTabsWidth, double textTabsWidth);
};

// The tab clicks, the picker and the scroll following, on an inspector and a scroll view.
class InspectorNavigation {
public:
    // Brings an anchor to the top edge, gliding for the given time (zero: at once).
    using ScrollTo = std::function<void(const std::string& anchor, std::chrono::milliseconds animation)>;

    InspectorNavigation(PluginInspector& inspector, ScrollTo scrollTo, std::function<void()> dropVaultUnlock,
                        bool reduceMotion);

    // A tab click or a pick in the "Bereich" menu.
    void jump(int index);
    // Each change of the reported section positions.
    void positionsChanged(const InspectorSectionPositions::Value& positions);
    // Once the first layout is done after the frame came on screen.
    void opened();

    bool reduceMotion() const { return reduceMotion_; }

private:
    PluginInspector& inspector_;
    ScrollTo scrollTo_;
    std::function<void()> dropVaultUnlock_;
    bool reduceMotion_;
};

} // namespace qel
