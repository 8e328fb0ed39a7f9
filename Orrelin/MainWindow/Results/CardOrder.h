#pragma once
// The browser's cards in the order the user sees them: maker groups and sections, the card ids of a
// list (families first), the order over the whole browser, how clicks change the selection and
// which plug-ins a drag carries. Reads the window's state through its query; UI thread only.

#include "Orrelin/MainWindow/Content/LibraryQuery.h"
#include "Orrelin/StyleKit/Binding.h"
#include "PluginCore/Classification/PluginFamily.h"

#include <memory>
#include <string>
#include <vector>

namespace qel {

class CardOrder {
public:
    using Order = std::shared_ptr<const std::vector<std::string>>;

    CardOrder(const LibraryQuery& query, const ContentViewSettings& settings);

    // Grouping "Einzeln" or an activity sort order: no families anywhere.
    bool flatGrouping() const;

    // Groups by the makers' display names, each in input order, the groups in Finder order.
    std::vector<MakerGroup> makerGrouping(const PluginRefs& plugins) const;
    // The scoped plug-ins that carry every selected category, grouped by maker ("gridMakers:").
    LibraryQuery::Makers makerSections() const;
    // The results grouped by maker, for the list ("filteredMakers:").
    LibraryQuery::Makers filteredMakers() const;
    // The category names, in category order, that at least one result carries ("gridCategories:").
    LibraryQuery::Categories gridCategories() const;
    // A maker section's plug-ins that pass the maker's own category choice.
    PluginRefs makerSectionPlugins(const MakerGroup& group) const;
    // The results listed under a category name, in their order.
    PluginRefs categorySectionPlugins(const std::string& category) const;

    // The families of the list (none when flat) and its single plug-ins.
    PluginFamily::Split split(const PluginRefs& plugins) const;
    std::vector<std::string> tileOrder(const PluginRefs& plugins) const;
    // Every card id of the browser in display order; an id can occur more than once.
    Order visibleCardOrder() const;

    // The plug-in ids a drag from the card or row carries; `own` is the one it stands for alone.
    std::vector<std::string> dragIDs(const std::string& rowID, const std::string& own) const;

    // The key the memoised lists of the current results are kept under, after a prefix.
    std::string memoKey(const std::string& prefix) const;

    const LibraryQuery& query() const { return query_; }

private:
    bool hasCategories(const Plugin& plugin, const std::set<std::string>& required) const;

    const LibraryQuery& query_;
    const ContentViewSettings& settings_;
};

// Applies a click on a card to the selection and the anchor.
void selectCard(ContentViewState& state, const std::vector<std::string>& order, const std::string& cardID,
                bool command, bool shift);

// Whether the family's rows are expanded; writing changes `expandedFamilies` only.
Binding<bool> familyExpansion(ContentViewState& state, const std::string& familyID);

// Copies of the plug-ins, for the store's family split.
std::vector<Plugin> pluginCopies(const PluginRefs& plugins);

} // namespace qel
