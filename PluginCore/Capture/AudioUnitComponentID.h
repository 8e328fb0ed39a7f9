#pragma once
// The three four-character codes that identify an Audio Unit on the Mac, and the one triple
// that belongs to a library plug-in, so that DAW catalogues listing units by code can be matched.

#include "PluginCore/Model/Plugin.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace qel {

struct AudioUnitComponentID {
    std::uint32_t type = 0;
    std::uint32_t subtype = 0;
    std::uint32_t manufacturer = 0;

    // The plug-in's Audio Unit identity, absent when none is known. Refuses to guess: several
    // different identities throw DAWInsertError(ambiguous). Installations without recorded codes
    // are looked up in their bundles.
    static std::optional<AudioUnitComponentID> resolve(const Plugin& plugin);

    auto operator<=>(const AudioUnitComponentID&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::AudioUnitComponentID> {
    std::size_t operator()(const qel::AudioUnitComponentID& id) const noexcept;
};
