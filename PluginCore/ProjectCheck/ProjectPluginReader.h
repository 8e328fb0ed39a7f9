#pragma once
// Which files the project check reads: project files of the DAWs and exported plug-in lists.

#include <filesystem>

namespace qel {

struct ProjectPluginReader {
    // For a local file: true when its extension, in lower case, is one the project check reads.
    // The file itself is not opened.
    static bool acceptsDrop(const std::filesystem::path& file);
};

} // namespace qel
