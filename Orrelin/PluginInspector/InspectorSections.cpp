/*
 * Turns section positions into the tab to highlight, and tab choices into scroll targets. The
 * functions of InspectorSections are calculations without state, while InspectorNavigation applies
 * them to a PluginInspector and a scroll callback. The two directions stay apart: a jump sets the
 * tab and then scrolls, whereas reported positions only set the tab and never start a scroll.
 */
#include "Orrelin/PluginInspector/InspectorSections.h"

#include "Orrelin/PluginInspector/PluginInspector.h"

#include <algorithm>
#include <utility>

namespace qel {

std::string InspectorSections::anchor(int index) {
    return "detail-" + std::to_string(index);
}

std::string InspectorSections::jumpAnchor(int index) {
    return index == 0 ? std::string(topAnchor) : anchor(index);
}

// The highest index whose top is at or above followLine (48) wins. With tops of -400, 48 and 500
// for sections 0, 1 and 2 the result is 1, since a top of exactly 48 counts.
int InspectorSections::followedTab(const InspectorSectionPositions::Value& positions) {
    int tab = 0;
    bool found = false;
    for (const auto& [index, top] : positions)
        if (top <= followLine && (!found || index > tab)) {
            tab = index;
            found = true;
        }
    return found ? tab : 0;
}

// The floor of 330 only takes effect for a gallery lower than 30: a height of 0 gives 330, a
// height of 200 gives 500.
double InspectorSections::lastSectionMinimumHeight(double maximumGalleryHeight) {
    return std::max(maximumGalleryHeight + 300, 330.0);
}

std::optional<std::string> InspectorSections::initialAnchor(int initialSection) {
    if (initialSection <= 0)
        return std::nullopt;
    return anchor(initialSection);
}

InspectorSections::TabBar InspectorSections::tabBar(double availableWidth, double iconTabsWidth,
                                                    double textTabsWidth) {
    if (iconTabsWidth <= availableWidth)
        return TabBar::iconTabs;
    if (textTabsWidth <= availableWidth)
        return TabBar::textTabs;
    return TabBar::picker;
}

InspectorNavigation::InspectorNavigation(PluginInspector& inspector, ScrollTo scrollTo,
                                         std::function<void()> dropVaultUnlock, bool reduceMotion)
    : inspector_(inspector), scrollTo_(std::move(scrollTo)), dropVaultUnlock_(std::move(dropVaultUnlock)),
      reduceMotion_(reduceMotion) {}

void InspectorNavigation::jump(int index) {
    if (dropVaultUnlock_)
        dropVaultUnlock_();
    inspector_.setTab(index);
    const auto animation = reduceMotion_ ? std::chrono::milliseconds{0} : InspectorSections::jumpAnimation;
    if (scrollTo_)
        scrollTo_(InspectorSections::jumpAnchor(index), animation);
}

void InspectorNavigation::positionsChanged(const InspectorSectionPositions::Value& positions) {
    const int tab = InspectorSections::followedTab(positions);
    // The comparison keeps setTab from being called while the followed section stays the same.
    if (tab != inspector_.tab())
        inspector_.setTab(tab);
}

void InspectorNavigation::opened() {
    // Neither the tab nor a pending unlock request is touched: the tab starts at the section.
    if (auto anchor = InspectorSections::initialAnchor(inspector_.inputs().initialSection);
        anchor && scrollTo_)
        scrollTo_(*anchor, std::chrono::milliseconds{0});
}

} // namespace qel
