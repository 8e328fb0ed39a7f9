#include "PluginCore/Insert/ProToolsInsertSlot.h"

#include "PluginCore/Support/Text.h"

namespace qel::proToolsInsertSlot {

std::optional<ProToolsInsertSlot> fromEditorLabel(std::string_view label) {
    const std::string text = text::uppercased(text::trimmed(label));
    for (auto slot : allCases)
        if (text == title(slot) || text == "INSERT " + title(slot))
            return slot;
    return std::nullopt;
}

} // namespace qel::proToolsInsertSlot
