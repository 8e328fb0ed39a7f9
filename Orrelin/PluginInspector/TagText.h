#pragma once
// The plug-in's tags as the one comma-separated line the user edits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TagText {
    TagText() = delete;

    // The tags joined by a comma and a blank; no tags give the empty text.
    static std::string text(const std::optional<std::vector<std::string>>& tags);
    // The pieces between commas, trimmed of spaces and tabs (not of line breaks), empty ones
    // dropped, in their order and with repeats. A blank text gives an empty list, never none.
    static std::vector<std::string> tags(std::string_view text);
};

} // namespace qel
