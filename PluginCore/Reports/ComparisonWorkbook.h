#pragma once
// A report as a minimal Office Open XML spreadsheet: one sheet "Ergebnis" with the title and details
// on top, a frozen header row with an automatic filter, one row per report row; inline strings only,
// no styles. The package is packed in memory, so no work folder ever exists.

#include "PluginCore/Reports/ComparisonReport.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace qel {

struct ComparisonWorkbook {
    ComparisonWorkbook() = delete;

    class WriteError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The bytes of the .xlsx file; throws WriteError when the packer fails.
    static std::string render(const ComparisonReport& report);
    // The worksheet part, without the declaration line.
    static std::string worksheet(const ComparisonReport& report);
    // Element content: characters XML 1.0 forbids removed, "_xHHHH_" protected, & < > escaped.
    static std::string escape(std::string_view text);
    // "A" for 0 up to "Z" for 25.
    static std::string column(std::size_t index);
    // The five entries of the package in the order they are packed: name and content.
    static std::vector<std::pair<std::string, std::string>> entries(const ComparisonReport& report);
};

} // namespace qel
