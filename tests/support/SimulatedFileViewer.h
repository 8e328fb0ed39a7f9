#pragma once
// A file manager that records what it was asked to show.

#include "Platform/FileViewer.h"

#include <vector>

namespace qel::test {

class SimulatedFileViewer final : public platform::FileViewer {
public:
    bool reveal(const std::filesystem::path& file) override {
        revealed.push_back(file);
        return available;
    }
    bool openFolder(const std::filesystem::path& folder) override {
        opened.push_back(folder);
        return available;
    }

    bool available = true;
    std::vector<std::filesystem::path> revealed;
    std::vector<std::filesystem::path> opened;
};

} // namespace qel::test
