#include "PluginCore/Search/LibraryLookup.h"

#include "PluginCore/Model/Library.h"
#include "PluginCore/Support/ParallelChunks.h"

#include <algorithm>
#include <cstdint>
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
        idStarts_.push_back(idChars_.size());
        idChars_ += plugins[position].id;
    }
    idStarts_.push_back(idChars_.size());
    // Sorted on the ids' first eight bytes, read from the packed copy: the entries themselves lie
    // all over the heap, and the ids (hashes) nearly always differ within eight bytes.
    struct Sorting {
        std::uint64_t prefix; // big-endian, short ids padded with zero bytes: ordered as the ids
        std::size_t position;
    };
    std::vector<Sorting> sorting(plugins.size());
    for (std::size_t position = 0; position < plugins.size(); ++position) {
        const std::string_view own = id(position);
        std::uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < own.size() ? static_cast<unsigned char>(own[i]) : 0u);
        sorting[position] = {prefix, position};
    }
    std::sort(sorting.begin(), sorting.end(), [&](const Sorting& a, const Sorting& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        if (int c = id(a.position).compare(id(b.position)); c != 0)
            return c < 0;
        return a.position < b.position;
    });
    byID_.resize(plugins.size());
    for (std::size_t i = 0; i < sorting.size(); ++i)
        byID_[i] = sorting[i].position;
    for (std::size_t i = 1; i < byID_.size() && !repeatedID_; ++i)
        repeatedID_ = id(byID_[i - 1]) == id(byID_[i]);
    // The details by one walk over both lists in id order rather than one tree search per plug-in.
    auto stored = library.details.begin();
    for (auto position : byID_) {
        const std::string_view own = id(position);
        while (stored != library.details.end() && stored->first < own)
            ++stored;
        if (stored != library.details.end() && stored->first == own)
            details_[position] = &stored->second;
    }

    // Formats and visibility read every installation, which lie all over the heap: on several
    // threads for a long list, each position on its own. The maker's setting is the same for
    // every plug-in with the same maker text.
    parallel::forChunks(plugins.size(), parallel::chunkCount(plugins.size(), 1000),
                        [&](std::size_t from, std::size_t to) {
                            std::unordered_map<std::string, LibraryVisibility> makerSettings;
                            for (std::size_t position = from; position < to; ++position) {
                                const Plugin& plugin = plugins[position];
                                for (const auto& installation : plugin.installations)
                                    formats_[position] |= formatBit(installation.format());
                                auto [setting, inserted] =
                                    makerSettings.try_emplace(plugin.manufacturer, LibraryVisibility::active);
                                if (inserted)
                                    setting->second = library.makerVisibility(plugin);
                                const PluginDetails* own = details_[position];
                                if (!Library::showsInBrowser(plugin, own, setting->second, true))
                                    continue;
                                shown_[position] = withSystem;
                                if (Library::showsInBrowser(plugin, own, setting->second, false))
                                    shown_[position] |= withoutSystem;
                            }
                        });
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
