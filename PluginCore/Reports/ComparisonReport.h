#pragma once
// The one table report of the system: a title, free detail lines, column titles and ordered groups
// of rows under a status heading. Every rendering adds a first column "Status" with the heading of
// the row's group. Built from a project check or from the comparison of two Macs' inventories;
// written as text here, as spreadsheet and PDF elsewhere.

#include "PluginCore/Health/MacInventory.h"
#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"
#include "PluginCore/Support/Date.h"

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

    // The five status groups of a Mac comparison, listing `rows` (all or what a filter and search
    // left); `filter` says how they were narrowed.
    static ComparisonReport mac(const MacInventory::Snapshot& a, const MacInventory::Snapshot& b,
                                const std::vector<MacInventory::Difference::Row>& rows,
                                const std::optional<std::string>& filter);
    // The groups of a Mac comparison in report order: missing on A first, then missing on B.
    static const std::vector<MacInventory::Status>& macStatusOrder();
    // A scan date in the abbreviated date and short time of the locale ("28. Dez. 2026, 14:05");
    // the process's default locale and time zone unless named.
    static std::string scanTime(Date date, const std::optional<std::string>& locale = std::nullopt,
                                const std::optional<std::string>& timeZone = std::nullopt);

    // A cell that a spreadsheet would take for a formula ("=", "+", "-" or "@" first) gets an
    // apostrophe before it, which spreadsheets read as "text follows".
    static std::string defused(std::string cell);

    bool operator==(const ComparisonReport&) const = default;
};

} // namespace qel
