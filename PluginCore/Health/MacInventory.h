#pragma once
// What the inventory of one Mac says about its plug-in files.

#include <string>
#include <vector>

namespace qel {

struct MacInventory {
    MacInventory() = delete;

    // One line for a list of processor architectures: "Apple Silicon", "Intel 64 Bit", ... sorted and
    // joined with " + ", marked universal or as needing Rosetta; "Architektur unbekannt" when empty.
    static std::string architectureLabel(const std::vector<std::string>& architectures);
};

} // namespace qel
