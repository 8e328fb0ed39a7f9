#include "PluginCore/Support/CommaList.h"

namespace qel::text {

std::vector<std::string_view> commaSeparated(std::string_view list) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) {
            pieces.push_back(list.substr(start));
            return pieces;
        }
        pieces.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace qel::text
