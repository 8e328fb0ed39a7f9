#pragma once
// The opened copy of a Pro Tools test session that an AAX capture run works in.

#include <filesystem>

namespace qel {

struct ProToolsCaptureScratch {
    std::filesystem::path session;

    bool operator==(const ProToolsCaptureScratch&) const = default;
};

} // namespace qel
