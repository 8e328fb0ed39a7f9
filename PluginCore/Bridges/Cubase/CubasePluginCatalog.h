#pragma once
// VST3 class ids as DAWs and the library write them.

#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct CubasePluginCatalog {
    // White space and braces removed, upper-cased; absent unless exactly 32 hexadecimal digits remain.
    static std::optional<std::string> cid(std::string_view text);
};

} // namespace qel
