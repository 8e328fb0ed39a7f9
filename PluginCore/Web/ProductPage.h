#pragma once
// Product pages on the web: which addresses the system may treat as public pages.

#include "PluginCore/Web/URL.h"

#include <optional>
#include <string_view>

namespace qel {

struct ProductPage {
    // The text, trimmed, as an https address on a public-looking host: no user or password, a
    // host with a dot that is neither ".local"/".localhost" nor a bare IPv4 or IPv6 address.
    // Absent for anything else. The address keeps its host as written.
    static std::optional<URL> publicURL(std::string_view text);
};

}  // namespace qel
