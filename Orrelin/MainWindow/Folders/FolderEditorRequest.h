#pragma once
// What the folder-name sheet is opened for: renaming the folder `id`, or, without one, creating a
// folder that takes `pluginIDs` (empty for an empty folder and when renaming).

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct FolderEditorRequest {
    std::optional<std::string> id;
    std::vector<std::string> pluginIDs;

    bool operator==(const FolderEditorRequest&) const = default;
};

} // namespace qel
