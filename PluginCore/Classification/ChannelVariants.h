#pragma once
// Mono, stereo and mono-to-stereo builds of one product ("C4 (m)", "Foo Stereo"): the common product,
// the channel label, one shared artwork key and quick lists with each product once.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Regex.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ChannelVariants {
    struct Variant {
        std::string product;
        std::string label; // "Mono", "Stereo" or "Mono → Stereo"

        bool operator==(const Variant&) const = default;
    };

    static const std::string& monoLabel();
    static const std::string& stereoLabel();
    static const std::string& monoToStereoLabel();

    // The suffixes of every maker but Waves.
    static const Regex& channelSuffix();
    // Waves' suffixes, which add "(m)", "(s)", "(m->s)" and the like; also for bare names from DAW menus.
    static const Regex& wavesSuffix();

    static std::optional<Variant> parse(const Plugin& plugin);
    static std::optional<Variant> split(std::string_view name, const Regex& pattern);
    static std::string artworkKey(const Plugin& plugin);
    static std::string quickName(const Plugin& plugin);
    // One entry per variant product, in input order.
    static std::vector<Plugin> quickSelection(const std::vector<Plugin>& plugins);
};

} // namespace qel
