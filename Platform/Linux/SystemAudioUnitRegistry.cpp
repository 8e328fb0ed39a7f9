#include "Platform/Linux/SystemAudioUnitRegistry.h"

namespace qel::platform::linux_impl {

std::vector<AudioUnitRegistry::Component>
SystemAudioUnitRegistry::find(const AudioComponentDescription&) const {
    return {};
}

std::optional<AudioComponentDescription> SystemAudioUnitRegistry::description(Component) const {
    return std::nullopt;
}

std::optional<std::string> SystemAudioUnitRegistry::name(Component) const {
    return std::nullopt;
}

std::optional<std::uint32_t> SystemAudioUnitRegistry::version(Component) const {
    return std::nullopt;
}

} // namespace qel::platform::linux_impl
