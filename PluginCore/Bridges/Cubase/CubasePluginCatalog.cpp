#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"

#include <cctype>

namespace qel {

std::optional<std::string> CubasePluginCatalog::cid(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '{' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    if (out.size() != 32)
        return std::nullopt;
    return out;
}

} // namespace qel
