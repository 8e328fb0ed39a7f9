#pragma once
// One snapshot of what the library window shows, as the back and forward buttons return to it.

#include "Orrelin/Store/UIRequests.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace qel {

struct LibraryNavigationState {
    std::string section;
    std::string restoredScope;
    std::string search;
    std::string manufacturer;
    std::string manufacturerSearch;
    std::string format;
    std::set<std::string> categories;
    std::map<std::string, std::set<std::string>> makerCategories;
    std::optional<std::string> selected;
    std::set<std::string> selection;
    std::optional<std::string> selectedHidden;
    std::optional<std::string> selectedDisabled;
    bool inspector = false;
    // 0 whenever the inspector is not shown.
    int detailTab = 0;
    bool grid = false;
    bool compactArtwork = false;
    std::string grouping;
    std::string sort;
    bool showSystem = false;
    // Compared exactly: a width that moved by a fraction is another width.
    double windowWidth = 0;
    std::optional<WorkspaceTool> tool;

    bool operator==(const LibraryNavigationState&) const = default;
};

} // namespace qel
