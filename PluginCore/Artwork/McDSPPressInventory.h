#pragma once
// The picture files inside McDSP's version-7 press-kit archive, by folder, as checked on the
// catalogue's date. The archive is never unpacked here: the list tells the user which file to take.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct McDSPPressInventory {
    struct Folder {
        std::string name;
        std::vector<std::string> files;
    };

    // The 28 folders in archive order.
    static const std::vector<Folder>& folders();
    // The folder for a research name: the one folder of that normalised name, else the alias
    // table's; absent when neither decides.
    static std::optional<std::string> folder(std::string_view researchName);
    static const Folder* find(std::string_view folderName);
};

} // namespace qel
