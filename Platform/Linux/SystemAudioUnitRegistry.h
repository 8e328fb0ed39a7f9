#pragma once
// Linux has no system Audio Units: the registry lists the components of the ".component" bundles
// of our own format (Platform/AudioComponentPlugIn.h) in the user's
// "~/Library/Audio/Plug-Ins/Components", read once on first use, bundles in name order.

#include "Platform/AudioUnitRegistry.h"

#include <filesystem>
#include <mutex>
#include <vector>

namespace qel::platform::linux_impl {

class SystemAudioUnitRegistry final : public AudioUnitRegistry {
public:
    // The components folder of the home folder named by HOME, when there is one.
    SystemAudioUnitRegistry();
    explicit SystemAudioUnitRegistry(std::vector<std::filesystem::path> folders);

    std::vector<Component> find(const AudioComponentDescription& description) const override;
    std::optional<AudioComponentDescription> description(Component component) const override;
    std::optional<std::string> name(Component component) const override;
    std::optional<std::uint32_t> version(Component component) const override;
    std::optional<Code> code(Component component) const override;

    // "~/Library/Audio/Plug-Ins/Components" of the HOME folder; none without HOME.
    static std::vector<std::filesystem::path> userFolders();

    struct Entry {
        AudioComponentDescription description;
        std::string name;
        std::optional<std::uint32_t> version;
        Code code;
    };

private:
    const Entry* entry(Component component) const;
    const std::vector<Entry>& entries() const;

    std::vector<std::filesystem::path> folders_;
    mutable std::once_flag read_;
    mutable std::vector<Entry> entries_;
};

} // namespace qel::platform::linux_impl
