#pragma once
// The opened copy of a Pro Tools test session that an AAX capture run works in.

#include "Platform/Workspace.h"

#include <filesystem>

namespace qel {

struct ProToolsCaptureScratch {
    std::filesystem::path session;

    bool operator==(const ProToolsCaptureScratch&) const = default;

    // Copies the chosen ".ptx" session into a new private folder ("QEL AAX <uuid>", mode 0700) of
    // the temporary folder and asks the workspace to open the copy; returns once the open request
    // was accepted. Throws ProToolsCaptureStop with the German reason, or the file system's error.
    static ProToolsCaptureScratch
    prepare(const std::filesystem::path& source, platform::Workspace& workspace,
            const std::filesystem::path& temporaryFolder = std::filesystem::temp_directory_path());
    // Removes the copy's private folder when it is still the one `prepare` made (ours, 0700, not a
    // link); false when there was nothing of ours to remove. Never throws.
    bool discard() const noexcept;
};

} // namespace qel
