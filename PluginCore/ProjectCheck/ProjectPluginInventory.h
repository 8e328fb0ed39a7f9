#pragma once
// The plug-ins a project uses, checked against the library. For now the one form of VST3 class ids.

#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct ProjectPluginInventory {
    // Upper-cased, "-", "{" and "}" removed; the result when exactly 32 hexadecimal digits remain.
    static std::optional<std::string> canonicalID(std::optional<std::string_view> value);
};

}  // namespace qel
