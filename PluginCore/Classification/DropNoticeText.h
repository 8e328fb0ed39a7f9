#pragma once
// The texts of the short notices that confirm an organising drop or action.

#include <cstddef>
#include <string>

namespace qel::dropNotice {

// "1 Plugin", else the number and " Plugins".
std::string pluginCount(std::size_t count);
// "3 Plugins in «Vocals» gelegt", or "Schon in «Vocals»" when none was new.
std::string folder(std::size_t added, const std::string& folderName);
// "1 Plugin unter «Hall» abgelegt", or "Schon unter «Hall»"; the category's display title.
std::string category(std::size_t added, const std::string& categoryTitle);
// "2 Plugins in die Gruppe «Kompressoren» gelegt", or "Schon in «Kompressoren»".
std::string group(std::size_t added, const std::string& groupName);

} // namespace qel::dropNotice
