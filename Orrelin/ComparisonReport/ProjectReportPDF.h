#pragma once
// A report as a paginated A4 PDF: the product name and report title on every page, the detail
// lines, one bold section per group with rows, one bold main line and one smaller line of the
// other columns per row, and a footer with the date and the page number.

#include "PluginCore/Reports/ComparisonReport.h"

#include <QByteArray>
#include <stdexcept>

namespace qel {

struct ProjectReportPDF {
    ProjectReportPDF() = delete;

    class RenderError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Callable from any thread; each call has its own document. Throws RenderError.
    static QByteArray render(const ComparisonReport& report);
};

} // namespace qel
