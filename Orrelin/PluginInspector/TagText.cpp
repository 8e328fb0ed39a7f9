#include "Orrelin/PluginInspector/TagText.h"

#include "PluginCore/Support/CommaList.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

std::string TagText::text(const std::optional<std::vector<std::string>>& tags) {
    std::string joined;
    if (!tags)
        return joined;
    for (std::size_t i = 0; i < tags->size(); ++i) {
        if (i > 0)
            joined += ", ";
        joined += (*tags)[i];
    }
    return joined;
}

std::vector<std::string> TagText::tags(std::string_view text) {
    std::vector<std::string> result;
    for (std::string_view raw : text::commaSeparated(text)) {
        std::string piece = text::trimmedSpaces(raw);
        if (!piece.empty())
            result.push_back(std::move(piece));
    }
    return result;
}

} // namespace qel
