#pragma once
// The system's registry of Audio Unit components: search by description, then each found
// component's description, registered name, version and, where this process can load it, its code.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel::platform {

struct AudioComponentDescription {
    // Zero in type, sub-type or manufacturer matches any value in a search.
    std::uint32_t componentType = 0;
    std::uint32_t componentSubType = 0;
    std::uint32_t componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;

    bool operator==(const AudioComponentDescription&) const = default;
};

class AudioUnitRegistry {
public:
    // A registered component, valid for the lifetime of the registry.
    using Component = std::uint64_t;
    // Where a component's code lies and the function that makes it (Platform/AudioComponentPlugIn.h).
    struct Code {
        std::filesystem::path executable;
        std::string factoryFunction;
        bool operator==(const Code&) const = default;
    };

    virtual ~AudioUnitRegistry() = default;
    // The components matching the description, in registry order.
    virtual std::vector<Component> find(const AudioComponentDescription& description) const = 0;
    // Absent when the component's facts cannot be read.
    virtual std::optional<AudioComponentDescription> description(Component component) const = 0;
    virtual std::optional<std::string> name(Component component) const = 0;
    virtual std::optional<std::uint32_t> version(Component component) const = 0;
    // Absent for a component whose code this process cannot load.
    virtual std::optional<Code> code(Component) const { return std::nullopt; }
};

} // namespace qel::platform
