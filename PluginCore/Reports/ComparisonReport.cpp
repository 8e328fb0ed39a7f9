#include "PluginCore/Reports/ComparisonReport.h"

namespace qel {

using PPI = ProjectPluginInventory;

namespace {

// U+000A to U+000D, U+0085, U+2028 and U+2029 become one blank each.
std::string withoutNewlines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x0A && c <= 0x0D) {
            out.push_back(' ');
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            out.push_back(' ');
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out.push_back(' ');
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string field(const std::string& text) {
    std::string out = withoutNewlines(text);
    for (char& c : out)
        if (c == '\t')
            c = ' ';
    return ComparisonReport::defused(std::move(out));
}

} // namespace

std::string ComparisonReport::defused(std::string cell) {
    if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@'))
        cell.insert(cell.begin(), '\'');
    return cell;
}

std::size_t ComparisonReport::rowCount() const {
    std::size_t n = 0;
    for (const auto& g : groups)
        n += g.rows.size();
    return n;
}

std::string ComparisonReport::text() const {
    std::vector<std::string> lines;
    lines.push_back(defused(withoutNewlines(title)));
    for (const auto& d : details)
        lines.push_back(defused(withoutNewlines(d)));
    lines.emplace_back();
    std::string columnLine = "Status";
    for (const auto& c : columns)
        columnLine += "\t" + withoutNewlines(c);
    lines.push_back(std::move(columnLine));
    for (const auto& g : groups)
        for (const auto& row : g.rows) {
            std::string line = field(g.heading);
            for (const auto& cell : row)
                line += "\t" + field(cell);
            lines.push_back(std::move(line));
        }
    lines.emplace_back();
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i == 0 ? "" : "\n") + lines[i];
    return out;
}

ComparisonReport ComparisonReport::project(const PPI::Report& report, const std::vector<PPI::Entry>& entries,
                                           const std::optional<std::string>& filter) {
    const auto& project = report.project;
    ComparisonReport out;
    out.title = "Projektcheck";
    out.filename = "Vellumo \u2013 " + project.title;
    out.details = {project.title, project.source, report.summary()};
    if (filter)
        out.details.push_back(*filter);
    if (const auto total = project.totalOccurrences())
        out.details.push_back(std::to_string(*total) + " Plugin-Instanzen im Projekt");
    if (project.coverage)
        out.details.push_back(*project.coverage);
    if (project.unreadable > 0)
        out.details.push_back(std::to_string(project.unreadable) + " Einträge konnten nicht gelesen werden.");
    out.details.push_back(
        "Abgleich mit dem lokalen Inventar. Lizenz, Ladbarkeit, Medien und verschachtelte Plugins "
        "in Wrappern werden im Host geprüft.");
    out.columns = {"Plugin", "Format", "Instanzen", "Hinweis"};
    for (const auto status : PPI::allStatuses()) {
        Group group{PPI::title(status), {}};
        for (const auto& e : entries)
            if (e.status == status)
                group.rows.push_back({e.reference.name, PPI::rawValue(e.reference.format),
                                      e.reference.occurrences ? std::to_string(*e.reference.occurrences) : "",
                                      e.note});
        out.groups.push_back(std::move(group));
    }
    return out;
}

} // namespace qel
