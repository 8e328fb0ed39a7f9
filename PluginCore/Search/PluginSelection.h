#pragma once
// How a click on a plug-in card changes the selection of the library browser: a plain click selects
// one card, a command-click adds or removes one, a shift-click selects the run from the anchor (the
// card last clicked without shift) to the clicked card, in the order the cards are shown.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

struct PluginSelection {
    struct Result {
        std::set<std::string> ids;
        std::optional<std::string> anchor;

        bool operator==(const Result&) const = default;
    };

    static Result applying(const std::string& clicked, const std::set<std::string>& selection,
                           const std::optional<std::string>& anchor, const std::vector<std::string>& order,
                           bool command, bool shift);
};

} // namespace qel
