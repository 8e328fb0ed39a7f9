#pragma once
// What the results area of the browser shows for the window's state: an empty state, or the grid
// of cards (plain, in maker sections or in category sections), or the list of rows. Built from the
// memoised lists; the views only draw it.

#include "Orrelin/MainWindow/Cards/PluginListRows.h"
#include "Orrelin/MainWindow/Cards/PluginTile.h"
#include "Orrelin/MainWindow/Results/ActivityLabel.h"
#include "Orrelin/MainWindow/Results/CardOrder.h"
#include "Orrelin/MainWindow/Results/ManufacturerHeader.h"

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct EmptyResults {
    enum class Kind { allNative, emptyFolder, noResults };
    Kind kind = Kind::noResults;
    QString title;
    std::string symbol;
    QString description;
};

// Where a card's plug-ins are: a family of a list the cards share, or a position of the library's
// plug-in list (checked against the card's id, since the library may change before the next
// refresh), or a plug-in held elsewhere that lives as long as the card's list.
struct CardSource {
    std::shared_ptr<const std::vector<PluginFamily>> families;
    const PluginFamily* family = nullptr;
    std::optional<std::size_t> position;
    const Plugin* single = nullptr;
};

// One item of the grid: a section's header or a card.
struct GridItem {
    enum class Kind { makerHeader, categoryHeader, card };
    Kind kind = Kind::card;
    std::optional<ManufacturerHeader> maker;
    std::string category;
    // Made from the source when the card is first drawn, or given ready.
    std::optional<PluginCardItem> card;
    CardSource source;
    std::string cardID;
};

// Makes the cards of the grid from their sources: only the cards drawn are ever made, so a
// redraw over thousands of plug-ins copies none of them.
class GridCards {
public:
    GridCards(Store& store, PluginSortOrder sort, ActivitySources activity);

    // None when the source no longer holds the card's plug-in.
    std::optional<PluginCardItem> card(const GridItem& item) const;
    // The first member with a usable stored picture, else the first member.
    const Plugin& representative(const PluginFamily& family) const;

private:
    Store& store_;
    PluginSortOrder sort_;
    ActivitySources activity_;
};

// One item of the list: a maker's heading or a row.
struct ListItem {
    std::optional<std::string> heading;
    PluginListEntry row;
};

class BrowserResults {
public:
    BrowserResults(const CardOrder& order, const ContentViewSettings& settings, ActivitySources activity);

    // None when there are results to show.
    std::optional<EmptyResults> emptyState() const;
    bool showsGrid() const;

    std::vector<GridItem> gridItems() const;
    std::vector<ListItem> listItems() const;

    // The cards of a list of plug-ins: one per family with members (its representative shown),
    // then one per single plug-in; without families one per plug-in. Only their sources: the
    // maker below makes a card when it is drawn.
    std::vector<GridItem> cards(const PluginRefs& plugins) const;
    std::shared_ptr<const GridCards> cardMaker() const;

    // The number of cards the results make.
    std::size_t cardCount() const;
    QString selectionSummary() const { return productCount(cardCount()); }

private:
    const CardOrder& order_;
    const ContentViewSettings& settings_;
    ActivitySources activity_;
};

// The notice after plug-ins were dropped on a user group's card.
std::string groupDropNotice(int added, const std::string& groupName);

} // namespace qel
