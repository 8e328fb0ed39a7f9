#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include "PluginCore/Support/Text.h"

namespace qel {

std::optional<std::string> ProjectPluginInventory::canonicalID(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    // Full Unicode upper-casing: a ligature such as "ﬀ" becomes "FF", as in any other reader of these ids.
    std::string upper = text::uppercased(*value);
    std::string id;
    id.reserve(32);
    for (char c : upper)
        if (c != '-' && c != '{' && c != '}') id.push_back(c);
    if (id.size() != 32) return std::nullopt;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return std::nullopt;
    return id;
}

}  // namespace qel
