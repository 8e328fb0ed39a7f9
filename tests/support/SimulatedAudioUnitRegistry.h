#pragma once
// An Audio Unit registry that holds the components a test adds, matched like the system's search.

#include "Platform/AudioUnitRegistry.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel::test {

class SimulatedAudioUnitRegistry final : public platform::AudioUnitRegistry {
public:
    struct Entry {
        platform::AudioComponentDescription description;
        std::optional<std::string> name;      // absent: reading the name fails
        std::optional<std::uint32_t> version; // absent: reading the version fails
        bool descriptionReadable = true;
    };

    // Registers a component after the existing ones; returns its handle.
    Component add(Entry entry);

    std::vector<Component> find(const platform::AudioComponentDescription& description) const override;
    std::optional<platform::AudioComponentDescription> description(Component component) const override;
    std::optional<std::string> name(Component component) const override;
    std::optional<std::uint32_t> version(Component component) const override;

    // Every description a search was made with, in order.
    std::vector<platform::AudioComponentDescription> searches() const;

private:
    const Entry* entry(Component component) const;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    mutable std::vector<platform::AudioComponentDescription> searches_;
};

} // namespace qel::test
