#include "support/SimulatedAudioUnitRegistry.h"

namespace qel::test {

using platform::AudioComponentDescription;

namespace {

bool fieldMatches(std::uint32_t wanted, std::uint32_t registered) {
    return wanted == 0 || wanted == registered;
}

} // namespace

SimulatedAudioUnitRegistry::Component SimulatedAudioUnitRegistry::add(Entry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    return entries_.size(); // handles start at 1, so 0 is never valid
}

std::vector<SimulatedAudioUnitRegistry::Component>
SimulatedAudioUnitRegistry::find(const AudioComponentDescription& wanted) const {
    std::lock_guard lock(mutex_);
    searches_.push_back(wanted);
    std::vector<Component> found;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const AudioComponentDescription& d = entries_[i].description;
        if (fieldMatches(wanted.componentType, d.componentType) &&
            fieldMatches(wanted.componentSubType, d.componentSubType) &&
            fieldMatches(wanted.componentManufacturer, d.componentManufacturer) &&
            (d.componentFlags & wanted.componentFlagsMask) ==
                (wanted.componentFlags & wanted.componentFlagsMask))
            found.push_back(i + 1);
    }
    return found;
}

const SimulatedAudioUnitRegistry::Entry* SimulatedAudioUnitRegistry::entry(Component component) const {
    if (component == 0 || component > entries_.size())
        return nullptr;
    return &entries_[component - 1];
}

std::optional<AudioComponentDescription> SimulatedAudioUnitRegistry::description(Component component) const {
    std::lock_guard lock(mutex_);
    const Entry* e = entry(component);
    if (!e || !e->descriptionReadable)
        return std::nullopt;
    return e->description;
}

std::optional<std::string> SimulatedAudioUnitRegistry::name(Component component) const {
    std::lock_guard lock(mutex_);
    const Entry* e = entry(component);
    return e ? e->name : std::nullopt;
}

std::optional<std::uint32_t> SimulatedAudioUnitRegistry::version(Component component) const {
    std::lock_guard lock(mutex_);
    const Entry* e = entry(component);
    return e ? e->version : std::nullopt;
}

std::vector<AudioComponentDescription> SimulatedAudioUnitRegistry::searches() const {
    std::lock_guard lock(mutex_);
    return searches_;
}

} // namespace qel::test
