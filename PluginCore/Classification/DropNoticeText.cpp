/*
 * Builds the German confirmations for adding plug-ins to a folder, category or group. A count of
 * zero gives a "Schon ..." text without a number; other counts go through pluginCount, which alone
 * chooses between singular and plural.
 */
#include "PluginCore/Classification/DropNoticeText.h"

namespace qel::dropNotice {

std::string pluginCount(std::size_t count) {
    return count == 1 ? std::string("1 Plugin") : std::to_string(count) + " Plugins";
}

std::string folder(std::size_t added, const std::string& folderName) {
    if (added == 0)
        return "Schon in «" + folderName + "»";
    return pluginCount(added) + " in «" + folderName + "» gelegt";
}

std::string category(std::size_t added, const std::string& categoryTitle) {
    if (added == 0)
        return "Schon unter «" + categoryTitle + "»";
    return pluginCount(added) + " unter «" + categoryTitle + "» abgelegt";
}

std::string group(std::size_t added, const std::string& groupName) {
    if (added == 0)
        return "Schon in «" + groupName + "»";
    return pluginCount(added) + " in die Gruppe «" + groupName + "» gelegt";
}

} // namespace qel::dropNotice
