#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <map>

namespace qel {

std::optional<std::string> ProjectPluginInventory::canonicalID(std::optional<std::string_view> value) {
    if (!value)
        return std::nullopt;
    // Full Unicode upper-casing: a ligature such as "ﬀ" becomes "FF", as in any other reader of these ids.
    std::string upper = text::uppercased(*value);
    std::string id;
    id.reserve(32);
    for (char c : upper)
        if (c != '-' && c != '{' && c != '}')
            id.push_back(c);
    if (id.size() != 32)
        return std::nullopt;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return std::nullopt;
    return id;
}

const std::string& ProjectPluginInventory::title(Format) {
    static const std::string aax = "AAX";
    return aax;
}

std::string ProjectPluginInventory::Reference::id() const {
    const std::string prefix = title(format) + "|";
    if (classID)
        return prefix + "cid|" + *classID;
    if (audioUnit)
        return prefix + "au|" + std::to_string(audioUnit->type) + "/" + std::to_string(audioUnit->subType) +
               "/" + std::to_string(audioUnit->manufacturer);
    return prefix + "name|" + Plugin::normalized(name);
}

ProjectPluginInventory::Project::Project(std::string title_, std::string source_,
                                         std::vector<Reference> references_, int unreadable_,
                                         std::optional<std::string> coverage_)
    : title(std::move(title_)), source(std::move(source_)), unreadable(unreadable_),
      coverage(std::move(coverage_)) {
    std::map<std::string, std::size_t> positions;
    for (auto& reference : references_) {
        const auto [it, fresh] = positions.emplace(reference.id(), references.size());
        if (fresh) {
            references.push_back(std::move(reference));
            continue;
        }
        auto& first = references[it->second];
        if (first.occurrences && reference.occurrences)
            first.occurrences = *first.occurrences + *reference.occurrences;
        else
            first.occurrences.reset();
    }
    std::stable_sort(references.begin(), references.end(),
                     [](const Reference& a, const Reference& b) { return text::finderLess(a.name, b.name); });
}

} // namespace qel
