#pragma once
// What the Pro Tools variant picker says of a waiting choice: the plug-in and its track, one title
// and key label per option, and at most one hint on a special placement. It decides nothing: which
// options exist and what a pick does are the deck's.

#include "PluginCore/Insert/ProToolsVariantChoice.h"
#include "PluginCore/Model/Plugin.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ProToolsVariantPicker {
    struct Row {
        std::string title;
        std::string key;
        bool operator==(const Row&) const = default;
    };

    static constexpr int width = 302;
    static constexpr int padding = 17;
    static constexpr int spacing = 10;
    static constexpr int rowHeight = 35;

    // "Pro Tools · " and the track's name.
    static std::string trackLine(const ProToolsVariantChoice& choice);
    // In the order of the deck's options; the index is what a pick passes on.
    static std::vector<Row> rows(const ProToolsVariantChoice& choice);
    // The widening that only the end allows, else the placement between two effects, else none.
    static std::optional<std::string> hint(const ProToolsVariantChoice& choice);
    static constexpr const char* backTitle = "Zurück (Esc)";
};

} // namespace qel
