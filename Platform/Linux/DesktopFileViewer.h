#pragma once
// The file manager of the desktop session through the freedesktop "org.freedesktop.FileManager1"
// interface on the session bus; without one, folders open through "xdg-open".

#include "Platform/FileViewer.h"

namespace qel::platform::linux_impl {

class DesktopFileViewer final : public FileViewer {
public:
    bool reveal(const std::filesystem::path& file) override;
    bool openFolder(const std::filesystem::path& folder) override;
};

} // namespace qel::platform::linux_impl
