#pragma once
// A picture file shipped inside a plug-in's bundle, and its bytes.

#include <filesystem>
#include <string>

namespace qel {

struct LocalArtworkData {
    std::filesystem::path url;
    std::string data;
};

} // namespace qel
