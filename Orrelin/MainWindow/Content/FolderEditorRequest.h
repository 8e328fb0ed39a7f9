#pragma once
// What the folder name editor edits: a folder to rename, or a new folder with its first plug-ins.

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct FolderEditorRequest {
    // Absent when a new folder is to be made.
    std::optional<std::string> id;
    // The plug-ins a new folder starts with, in the order given; empty for a rename.
    std::vector<std::string> pluginIDs;

    bool operator==(const FolderEditorRequest&) const = default;
};

} // namespace qel
