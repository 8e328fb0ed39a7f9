#pragma once
// The desktop's file manager: shows a file selected in its folder, or opens a folder.

#include <filesystem>

namespace qel::platform {

class FileViewer {
public:
    virtual ~FileViewer() = default;
    // Shows the file selected in a file manager window; false when no file manager took it.
    virtual bool reveal(const std::filesystem::path& file) = 0;
    // Opens the folder in a file manager window; false when that failed.
    virtual bool openFolder(const std::filesystem::path& folder) = 0;
};

} // namespace qel::platform
