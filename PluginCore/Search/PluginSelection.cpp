/*
 * Works out the next selection and anchor from one click and keeps no state: the caller passes
 * both in and gets the new pair back. Shift is tried first, then command, then the plain click.
 */
#include "PluginCore/Search/PluginSelection.h"

#include <algorithm>

namespace qel {

PluginSelection::Result PluginSelection::applying(const std::string& clicked,
                                                  const std::set<std::string>& selection,
                                                  const std::optional<std::string>& anchor,
                                                  const std::vector<std::string>& order, bool command,
                                                  bool shift) {
    if (shift && anchor) {
        auto i = std::find(order.begin(), order.end(), *anchor);
        auto j = std::find(order.begin(), order.end(), clicked);
        // An anchor or a card that is no longer shown gives no range; the click counts as a plain one.
        if (i != order.end() && j != order.end()) {
            // Puts the two positions in list order, so clicking above the anchor works too: in a,
            // b, c, d with anchor c, a shift-click on a gives a, b, c.
            auto [from, to] = std::minmax(i, j);
            std::set<std::string> ids(from, to + 1);
            if (command)
                ids.insert(selection.begin(), selection.end());
            return {std::move(ids), anchor};
        }
    }
    if (command) {
        std::set<std::string> ids = selection;
        if (!ids.erase(clicked))
            ids.insert(clicked);
        return {std::move(ids), clicked};
    }
    return {{clicked}, clicked};
}

} // namespace qel
