#pragma once
// Which plug-ins of a library pass a set of search criteria.

#include "PluginCore/Model/PluginSearchCriteria.h"

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace qel {

class LibraryLookup;
struct Library;
class PluginSearchIndex;

namespace PluginSearchMatch {

// Whether matching reads the search index: only a query word, a category or a sub-type does.
// Otherwise an empty index gives the same result.
bool needsIndex(const PluginSearchCriteria& criteria);

// The ids of the library's plug-ins that pass every filter. `index` is built over the same
// library; `hostDSP` holds the ids Pro Tools lists as able to run on DSP. `lookup`, made over the
// same library value, gives each plug-in's details and visibility by position; without it they
// are looked up by id.
std::unordered_set<std::string> matchingIDs(const PluginSearchCriteria& criteria, const Library& library,
                                            const PluginSearchIndex& index,
                                            const PluginSearchCriteria::HostLayouts& hostLayouts,
                                            const std::set<std::string>& hostDSP,
                                            const LibraryLookup* lookup = nullptr);
// The same as a flag per position of `library.plugins`: set where the plug-in's id is among
// those ids.
std::vector<char> matchingPositions(const PluginSearchCriteria& criteria, const Library& library,
                                    const PluginSearchIndex& index,
                                    const PluginSearchCriteria::HostLayouts& hostLayouts,
                                    const std::set<std::string>& hostDSP, const LibraryLookup& lookup);

} // namespace PluginSearchMatch
} // namespace qel
