/*
 * Works out what the header of a maker's section shows from its plugins, the store and the view
 * state. The constructor takes a snapshot: toggle() changes the state but not this object, so a
 * new header is needed to show the new choice.
 */
#include "Orrelin/MainWindow/Results/ManufacturerHeader.h"

#include "Orrelin/Store/Store.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"

#include <algorithm>

namespace qel {

ManufacturerHeader::ManufacturerHeader(const MakerGroup& group, Store& store, const ContentViewState& state)
    : name_(group.name), count_(group.plugins.size()),
      showsOnlyThisMaker_(state.manufacturer == ContentViewState::allManufacturers) {
    const auto& names = ProductHints::categories();
    // One flag per known category removes duplicates and keeps the order of names. With names A,
    // B, C and plugins giving C, A, C, the strip becomes A, C. Categories that are not in names
    // are dropped.
    std::vector<char> found(names.size(), 0);
    for (const auto* plugin : group.plugins)
        for (const auto& category : store.queries().categories(*plugin))
            if (auto at = std::find(names.begin(), names.end(), category); at != names.end())
                found[static_cast<std::size_t>(at - names.begin())] = 1;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (found[i])
            kept.push_back(names[i]);
    if (kept.size() >= 2)
        strip_ = std::move(kept);
    if (auto choice = state.makerCategories.find(name_); choice != state.makerCategories.end())
        chosen_ = choice->second;
}

QString ManufacturerHeader::countText() const {
    return QString::number(count_) + (count_ == 1 ? QStringLiteral(" Plugin") : QStringLiteral(" Plugins"));
}

bool ManufacturerHeader::active(const std::string& category) const {
    return chosen_.contains(category);
}

QString ManufacturerHeader::badgeAccessibilityLabel(const std::string& category) const {
    return QString::fromStdString(name_ + ": " + category::title(category::resolve(category)));
}

void ManufacturerHeader::toggle(ContentViewState& state, const std::string& category) const {
    auto& chosen = state.makerCategories[name_];
    // erase() returns 0 if the category was not chosen, and then it is added instead.
    if (!chosen.erase(category))
        chosen.insert(category);
    if (chosen.empty())
        state.makerCategories.erase(name_);
}

} // namespace qel
