#include "PluginCore/Insert/InstalledDAWs.h"

#include "PluginCore/Support/Text.h"

#include <map>

namespace fs = std::filesystem;

namespace qel::InstalledDAWs {

const std::vector<std::string>& names(DAWTarget target) {
    static const std::map<DAWTarget, std::vector<std::string>> table{
        {DAWTarget::proTools, {"pro tools"}},
        {DAWTarget::logic, {"logic pro"}},
        {DAWTarget::reaper, {"reaper"}},
        {DAWTarget::flStudio, {"fl studio"}},
        {DAWTarget::cubase, {"cubase"}},
        {DAWTarget::nuendo, {"nuendo"}},
        {DAWTarget::studioPro, {"fender studio pro", "studio one", "studio pro"}},
        {DAWTarget::ableton, {"ableton live"}},
        {DAWTarget::reason, {"reason"}},
        {DAWTarget::bitwig, {"bitwig studio"}},
        {DAWTarget::luna, {"luna"}},
        {DAWTarget::digitalPerformer, {"digital performer"}},
        {DAWTarget::mixbus, {"mixbus"}},
    };
    return table.at(target);
}

bool nameMatches(DAWTarget target, std::string_view lowerCaseName) {
    for (const std::string& name : names(target))
        if (lowerCaseName == name || (lowerCaseName.size() > name.size() && lowerCaseName.starts_with(name) &&
                                      lowerCaseName[name.size()] == ' '))
            return true;
    return false;
}

std::vector<fs::path> applicationURLs(const std::vector<fs::path>& folders) {
    std::vector<fs::path> result;
    for (const fs::path& folder : folders) {
        std::vector<fs::path> entries;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const fs::path& entry = it->path();
            if (entry.filename().string().starts_with("."))
                continue;
            entries.push_back(entry);
        }
        // A folder that fails part-way counts as one that could not be listed.
        if (error)
            continue;
        for (fs::path& entry : entries)
            if (entry.extension() == ".app")
                result.push_back(std::move(entry));
    }
    return result;
}

std::vector<fs::path> applicationURLs(const platform::ApplicationLocator& locator) {
    return applicationURLs(locator.applicationFolders());
}

std::set<DAWTarget> detect(const platform::ApplicationLocator& locator) {
    std::set<DAWTarget> installed;
    for (DAWTarget target : allDAWTargets)
        if (!locator.applications(daw::bundleID(target)).empty())
            installed.insert(target);
    std::vector<std::string> applicationNames;
    for (const fs::path& url : applicationURLs(locator))
        applicationNames.push_back(text::lowercased(url.stem().string()));
    for (DAWTarget target : allDAWTargets)
        for (const std::string& name : applicationNames)
            if (nameMatches(target, name)) {
                installed.insert(target);
                break;
            }
    return installed;
}

} // namespace qel::InstalledDAWs
