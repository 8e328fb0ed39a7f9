#pragma once
// FL Studio's user data folder, as FL records it in its registry mirror below the home folder, and
// the two folders of it the bridge uses: the plug-in database and the controller script's folder.

#include <filesystem>

namespace qel {

struct FLStudioUserData {
    // Standardised.
    std::filesystem::path folder;

    // Throws DAWInsertError (German text); an XPath failure as it comes.
    explicit FLStudioUserData(const std::filesystem::path& home);
    static FLStudioUserData at(std::filesystem::path folder);

    std::filesystem::path database() const { return folder / "Presets/Plugin database"; }
    std::filesystem::path hardware() const { return folder / "Settings/Hardware/QEL Orrelin Probe"; }

    bool operator==(const FLStudioUserData& other) const { return folder == other.folder; }

private:
    FLStudioUserData() = default;
};

} // namespace qel
