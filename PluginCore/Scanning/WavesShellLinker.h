#pragma once
// Waves products reach Pro Tools through shared WaveShell AAX bundles, not bundles of their own.
// A Waves product without an AAX installation is given the active shells of its major version.

#include "PluginCore/Model/Plugin.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qel {

struct WavesShellLinker {
    // Same length and order; linked plug-ins carry the matching shells as further installations.
    static std::vector<Plugin> link(std::vector<Plugin> plugins);

private:
    // The first run of decimal digits as a number; absent without digits or beyond 64 bits.
    static std::optional<std::int64_t> major(std::string_view text);
};

} // namespace qel
