// The dispatch from a file to its reader; above the Pro Tools export reader it hands text files to.
#include "PluginCore/ProTools/ProToolsSessionInventory.h"
#include "PluginCore/ProjectCheck/AbletonSetInventory.h"
#include "PluginCore/ProjectCheck/ProjectInput.h"
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/ProjectCheck/ReaperProjectPlugIns.h"
#include "PluginCore/ProjectCheck/SteinbergProjectPlugIns.h"
#include "PluginCore/ProjectCheck/StudioProProjectPlugIns.h"
#include "PluginCore/Support/Text.h"

namespace qel {

using PPI = ProjectPluginInventory;

namespace {

PPI::Project liveSet(const std::filesystem::path& file, const std::string& title) {
    auto contents = AbletonSetInventory::read(file);
    std::vector<PPI::Reference> references;
    references.reserve(contents.references.size());
    for (const auto& r : contents.references) {
        const auto format = PPI::formatFromRaw(rawValue(r.format)).value_or(PPI::Format::unknown);
        std::optional<int> count;
        if (const auto it = contents.occurrences.find(r); it != contents.occurrences.end())
            count = it->second;
        references.push_back(PPI::Reference{r.name, format, r.classID, std::nullopt, count, false});
    }
    return PPI::Project(title, "Ableton Live", std::move(references), contents.unreadableDescriptors,
                        std::nullopt);
}

} // namespace

PPI::Project ProjectPluginReader::read(const std::filesystem::path& file) {
    const auto path = file.has_filename() ? file : file.parent_path();
    const std::string title = path.stem().string();
    const auto ext = extension(file);
    if (ext == "als")
        return liveSet(file, title);
    if (ext == "rpp")
        return ReaperProjectPlugIns::read(ProjectInput::file(file, reaperLimit), title);
    if (ext == "song")
        return StudioProProjectPlugIns::read(file, title);
    if (ext == "cpr" || ext == "npr")
        return SteinbergProjectPlugIns::read(ProjectInput::file(file, steinbergLimit), title,
                                             ext == "cpr" ? "Cubase" : "Nuendo");
    if (ext == "txt" || ext == "pluginlist") {
        const auto bytes = ProjectInput::file(file, listLimit);
        if (text::isValidUTF8(bytes) && bytes.starts_with(listHeader))
            return manifest(bytes, title);
        return PPI::Project(title, "Pro Tools \u00B7 Session Info",
                            ProToolsSessionInventory::exportReferences(bytes), 0, std::nullopt);
    }
    throw ReadError::unsupported(ext);
}

} // namespace qel
