#pragma once
// Programs on this system come with their package: there is no Applications folder to move a
// download into, no translocation and no code signature. The folders are reported missing, so
// the move is never offered.

#include "Platform/ApplicationInstallation.h"

namespace qel::platform::linux_impl {

class SystemApplicationInstallation final : public ApplicationInstallation {
public:
    std::optional<std::filesystem::path> downloadsFolder() const override;
    std::optional<std::filesystem::path> applicationsFolder() const override;
    std::filesystem::path volumesFolder() const override;
    std::optional<VolumeFlags> volumeFlags(const std::filesystem::path& volume) const override;
    std::optional<std::filesystem::path>
    translocationOriginal(const std::filesystem::path& bundle) const override;
    std::optional<std::vector<std::uint8_t>> signatureFingerprint(const std::filesystem::path& bundle,
                                                                  bool verify) const override;
    bool moveToTrash(const std::filesystem::path& item) override;
    void openApplication(const std::filesystem::path& bundle, const std::vector<std::string>& arguments,
                         std::function<void(LaunchResult)> completion) override;
};

} // namespace qel::platform::linux_impl
