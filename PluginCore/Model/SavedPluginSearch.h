#pragma once
// A named, stored copy of one set of search criteria, kept in the library's "savedSearches".

#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <string>

namespace qel {

struct SavedPluginSearch {
    std::string id;
    std::string name;
    PluginSearchCriteria criteria;

    static constexpr std::size_t maximumName = 80;

    // An id, a name that is not blank and at most 80 characters long, and valid criteria.
    bool isValid() const;

    // Criteria that name REAPER are written whole under "hostCriteria"; "criteria" then holds a
    // copy with REAPER turned into VST, for readers that do not know the REAPER format.
    // Reading prefers "hostCriteria" and reads "criteria" only without it.
    json::Value toJson() const;
    static SavedPluginSearch fromJson(const json::Value& value);

    bool operator==(const SavedPluginSearch&) const = default;
};

} // namespace qel
