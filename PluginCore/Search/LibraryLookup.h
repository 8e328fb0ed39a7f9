#pragma once
// Per position in one library value's plug-in list: its details, its formats and whether the
// browser shows it, with and without system components. Made once per library value, so that the passes of
// the browser over every plug-in need no lookup by id. Holds pointers into that value: it is
// valid only while the value stays unchanged in place.

#include "PluginCore/Model/PluginFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct Library;
struct Plugin;
struct PluginDetails;

class LibraryLookup {
public:
    LibraryLookup() = default;
    explicit LibraryLookup(const Library& library);

    // Built over this very list (same place, same length).
    bool fits(const Library& library) const;
    std::size_t size() const { return details_.size(); }

    // The position of a plug-in of the list; absent for one held elsewhere.
    std::optional<std::size_t> position(const Plugin* plugin) const;

    // The position of the list's first plug-in with this id (the one the search index reads).
    std::optional<std::size_t> firstWithID(const std::string& id) const;
    // Two plug-ins of the list share an id.
    bool holdsAnIDTwice() const { return repeatedID_; }

    // The plug-in's id, read from a copy of the ids laid out back to back: passes over many
    // positions then read consecutive memory instead of every plug-in's own.
    std::string_view id(std::size_t position) const {
        return std::string_view(idChars_).substr(idStarts_[position],
                                                 idStarts_[position + 1] - idStarts_[position]);
    }
    const PluginDetails* details(std::size_t position) const { return details_[position]; }
    // The formats of the plug-in's installations, one bit each (formatBit).
    std::uint32_t formats(std::size_t position) const { return formats_[position]; }
    static std::uint32_t formatBit(PluginFormat format) { return 1u << static_cast<unsigned>(format); }
    bool showsInBrowser(std::size_t position, bool includeSystemComponents) const {
        return (shown_[position] & (includeSystemComponents ? withSystem : withoutSystem)) != 0;
    }

private:
    static constexpr std::uint8_t withSystem = 1;
    static constexpr std::uint8_t withoutSystem = 2;

    const Plugin* first_ = nullptr;
    std::vector<std::size_t> byID_; // positions by id, equal ids by position
    std::vector<const PluginDetails*> details_;
    std::vector<std::uint8_t> shown_;
    std::vector<std::uint32_t> formats_;
    std::string idChars_;
    std::vector<std::size_t> idStarts_; // one more than positions
    bool repeatedID_ = false;
};

} // namespace qel
