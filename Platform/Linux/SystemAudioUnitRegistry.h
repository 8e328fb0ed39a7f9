#pragma once
// Linux has no Audio Unit registry: every search finds nothing.

#include "Platform/AudioUnitRegistry.h"

namespace qel::platform::linux_impl {

class SystemAudioUnitRegistry final : public AudioUnitRegistry {
public:
    std::vector<Component> find(const AudioComponentDescription& description) const override;
    std::optional<AudioComponentDescription> description(Component component) const override;
    std::optional<std::string> name(Component component) const override;
    std::optional<std::uint32_t> version(Component component) const override;
};

} // namespace qel::platform::linux_impl
