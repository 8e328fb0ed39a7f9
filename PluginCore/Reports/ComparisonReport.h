#pragma once
// The one table report of the system: a title, free detail lines, column titles and ordered groups
// of rows under a status heading. Every rendering adds a first column "Status" with the heading of
// the row's group. Built from a project check; written as text here, as spreadsheet and PDF elsewhere.

#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ComparisonReport {
    struct Group {
        std::string heading;
        std::vector<std::vector<std::string>> rows;
        bool operator==(const Group&) const = default;
    };

    std::string title;
    // Proposed file name without extension.
    std::string filename;
    std::vector<std::string> details;
    std::vector<std::string> columns;
    std::vector<Group> groups;

    std::size_t rowCount() const;
    // The tab-separated text file (UTF-8, no byte-order mark, one line feed at the end).
    std::string text() const;

    // The four status groups of a project check, listing `entries` (all or what a search left);
    // `filter` says how they were narrowed.
    static ComparisonReport project(const ProjectPluginInventory::Report& report,
                                    const std::vector<ProjectPluginInventory::Entry>& entries,
                                    const std::optional<std::string>& filter);

    // A cell that a spreadsheet would take for a formula ("=", "+", "-" or "@" first) gets an
    // apostrophe before it, which spreadsheets read as "text follows".
    static std::string defused(std::string cell);

    bool operator==(const ComparisonReport&) const = default;
};

} // namespace qel
