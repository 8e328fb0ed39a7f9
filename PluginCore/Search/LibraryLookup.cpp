#include "PluginCore/Search/LibraryLookup.h"

#include "PluginCore/Model/Library.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

namespace qel {

LibraryLookup::LibraryLookup(const Library& library)
    : first_(library.plugins.data()), details_(library.plugins.size(), nullptr),
      shown_(library.plugins.size(), 0), formats_(library.plugins.size(), 0) {
    const auto& plugins = library.plugins;
    std::size_t idLength = 0;
    for (const auto& plugin : plugins)
        idLength += plugin.id.size();
    idChars_.reserve(idLength);
    idStarts_.reserve(plugins.size() + 1);
    for (std::size_t position = 0; position < plugins.size(); ++position) {
        for (const auto& installation : plugins[position].installations)
            formats_[position] |= formatBit(installation.format());
        idStarts_.push_back(idChars_.size());
        idChars_ += plugins[position].id;
    }
    idStarts_.push_back(idChars_.size());
    // The details by one walk over both lists in id order rather than one tree search per plug-in.
    byID_.resize(plugins.size());
    std::iota(byID_.begin(), byID_.end(), std::size_t{0});
    std::sort(byID_.begin(), byID_.end(), [&](std::size_t a, std::size_t b) {
        if (int c = plugins[a].id.compare(plugins[b].id); c != 0)
            return c < 0;
        return a < b;
    });
    for (std::size_t i = 1; i < byID_.size() && !repeatedID_; ++i)
        repeatedID_ = plugins[byID_[i - 1]].id == plugins[byID_[i]].id;
    auto stored = library.details.begin();
    for (auto position : byID_) {
        const std::string& id = plugins[position].id;
        while (stored != library.details.end() && stored->first < id)
            ++stored;
        if (stored != library.details.end() && stored->first == id)
            details_[position] = &stored->second;
    }

    // The maker's setting is the same for every plug-in with the same maker text.
    std::unordered_map<std::string, LibraryVisibility> makerSettings;
    for (std::size_t position = 0; position < plugins.size(); ++position) {
        const Plugin& plugin = plugins[position];
        auto [setting, inserted] = makerSettings.try_emplace(plugin.manufacturer, LibraryVisibility::active);
        if (inserted)
            setting->second = library.makerVisibility(plugin);
        const PluginDetails* own = details_[position];
        if (!Library::showsInBrowser(plugin, own, setting->second, true))
            continue;
        shown_[position] = withSystem;
        if (Library::showsInBrowser(plugin, own, setting->second, false))
            shown_[position] |= withoutSystem;
    }
}

bool LibraryLookup::fits(const Library& library) const {
    return first_ == library.plugins.data() && details_.size() == library.plugins.size();
}

std::optional<std::size_t> LibraryLookup::firstWithID(const std::string& id) const {
    auto found = std::lower_bound(
        byID_.begin(), byID_.end(), id,
        [&](std::size_t position, const std::string& wanted) { return first_[position].id < wanted; });
    if (found == byID_.end() || first_[*found].id != id)
        return std::nullopt;
    return *found;
}

std::optional<std::size_t> LibraryLookup::position(const Plugin* plugin) const {
    // Compared as addresses only: a pointer from elsewhere is never turned into an index.
    const auto address = reinterpret_cast<std::uintptr_t>(plugin);
    const auto start = reinterpret_cast<std::uintptr_t>(first_);
    if (first_ == nullptr || address < start)
        return std::nullopt;
    const std::size_t offset = address - start;
    if (offset % sizeof(Plugin) != 0 || offset / sizeof(Plugin) >= details_.size())
        return std::nullopt;
    return offset / sizeof(Plugin);
}

} // namespace qel
