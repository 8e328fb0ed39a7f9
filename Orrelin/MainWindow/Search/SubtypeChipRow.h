#pragma once
// The row of sub-type chips under the category chips: offered while Dynamik or EQ is selected,
// with the sub-types the plug-ins in view have and every selected one.

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "PluginCore/Model/PluginSubtype.h"

#include <vector>

namespace qel {

class LibraryQuery;

// In declaration order: the sub-types of the selected Dynamik and EQ categories that plug-ins of
// the scope matching the other filters carry, and every selected sub-type, so a selection never
// vanishes from the row. Empty while neither Dynamik nor EQ is selected.
std::vector<PluginSubtype> subtypesInScope(const LibraryQuery& query);

struct SubtypeChipRow {
    static constexpr const char* leadingSymbol = "arrow.turn.down.right";
    static constexpr const char* resetTitle = "Typen zurücksetzen";
    static constexpr int height = 26;
    static constexpr int topPadding = 4;
    static constexpr int spacing = 6;

    struct Chip {
        PluginSubtype subtype;
        bool active = false;
        // A thin bar before this chip: its facet or category differs from the previous chip's.
        bool separatorBefore = false;
        bool operator==(const Chip&) const = default;
    };

    std::vector<Chip> chips;
    bool showsReset = false;
    bool operator==(const SubtypeChipRow&) const = default;

    // No chips means the row is not shown.
    bool visible() const { return !chips.empty(); }

    static SubtypeChipRow make(const std::vector<PluginSubtype>& offered, const ContentViewState& state);
};

} // namespace qel
