/*
 * Turns the observed controls of a Pro Tools strip into lines of plain text and puts such lines
 * into a file. slotLines and formatLines build the lines from a Strip without touching the disk,
 * and write joins them and replaces the file. slotLines reads live elements only through the two
 * callbacks it is given. describe is the common base of valueText and everything: it yields no
 * text for a null value, which the one shows as «nil» and the other leaves out.
 */
#include "PluginCore/Bridges/ProTools/ProToolsDiagnosisFiles.h"

#include "PluginCore/Bridges/ProTools/ProToolsInsertMenuRules.h"
#include "PluginCore/Support/Files.h"

#include <cstdio>

namespace qel::ProToolsDiagnosis {

namespace {

// Each line feed becomes the three characters " | ", so the search resumes three further on,
// behind the inserted text. "a\nb" turns into "a | b", and the next search starts at 4, at the b.
std::string oneLine(std::string text) {
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 3)
        text.replace(at, 1, " | ");
    return text;
}

// The first `count` characters (code points) of a UTF-8 text.
std::string prefix(const std::string& text, std::size_t count) {
    // i counts bytes and seen counts characters.
    std::size_t i = 0, seen = 0;
    while (i < text.size() && seen < count) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence: below 0x80 one byte, below 0xE0 two,
        // below 0xF0 three, otherwise four. Stepping by whole sequences keeps the cut from
        // splitting a character of valid UTF-8.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++seen;
    }
    // A sequence cut short at the end of the text can carry i past the size, hence the min.
    return text.substr(0, std::min(i, text.size()));
}

// %g keeps six significant digits and drops trailing zeros: 12.50 gives "12.5", 1234567 gives
// "1.23457e+06".
std::string number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace

// Only composes the path; nothing is created here.
std::filesystem::path folder(const std::filesystem::path& home) {
    return home / "Library" / "Application Support" / "QELOrrelin" / "Diagnose";
}

// Tries the value types one after another. Points, sizes and rectangles become tuples in
// parentheses, while an array gives only its item count and an element only its id, so nothing is
// followed into the tree. A type not listed gives none, just as null does.
std::optional<std::string> describe(const platform::AXValue& value) {
    using platform::AXArray;
    if (value.isNull())
        return std::nullopt;
    if (const auto* s = value.get<std::string>())
        return *s;
    if (const auto* t = value.get<platform::AttributedText>())
        return t->text;
    if (const auto* b = value.get<bool>())
        return *b ? "1" : "0";
    if (const auto* i = value.get<std::int64_t>())
        return std::to_string(*i);
    if (const auto* d = value.get<double>())
        return number(*d);
    if (const auto* p = value.get<platform::Point>())
        return "(" + number(p->x) + ", " + number(p->y) + ")";
    if (const auto* z = value.get<platform::Size>())
        return "(" + number(z->width) + ", " + number(z->height) + ")";
    if (const auto* r = value.get<platform::Rect>())
        return "(" + number(r->x) + ", " + number(r->y) + ", " + number(r->width) + ", " + number(r->height) +
               ")";
    if (const auto* e = value.get<platform::Element>())
        return "<element " + std::to_string(e->id) + ">";
    if (const auto* a = value.get<AXArray>())
        return "[" + std::to_string(a->size()) + " items]";
    return std::nullopt;
}

// An attribute that is absent and a value without a textual form both end as «nil».
std::string valueText(const std::optional<platform::AXValue>& value) {
    const auto text = value ? describe(*value) : std::nullopt;
    return "«" + text.value_or("nil") + "»";
}

std::string everything(const std::optional<std::vector<std::string>>& names,
                       const std::function<std::optional<platform::AXValue>(const std::string&)>& read) {
    // A dash marks a list of names that could not be had; an empty list gives an empty text
    // instead.
    if (!names)
        return "\u2013";
    std::vector<std::string> entries;
    for (const auto& name : *names) {
        // These attributes lead to other elements, so they are skipped before read is called for
        // them.
        if (name == "AXChildren" || name == "AXParent" || name == "AXWindow" || name == "AXTopLevelUIElement")
            continue;
        const auto value = read(name);
        const auto text = value ? describe(*value) : std::nullopt;
        if (!text)
            continue;
        // Flattened first and cut afterwards, so the 120 characters include the inserted " | " and
        // no entry can break the line.
        entries.push_back(name + "=" + prefix(oneLine(*text), 120));
    }
    return ProToolsInsertMenu::joined(entries, "; ");
}

std::vector<std::string> slotLines(const std::string& track, const ProToolsTrackControls::Strip& controls,
                                   char letter, const ElementText& valueOf, const ElementText& everythingOf) {
    using namespace ProToolsTrackControls;
    // A title without buttons gives an empty list, so its slot line still appears, with the count
    // [0].
    auto listed = [&](const std::string& title) {
        auto it = controls.buttonsByTitle.find(title);
        return it == controls.buttonsByTitle.end() ? std::vector<platform::Element>{} : it->second;
    };
    auto texts = [&](const std::vector<platform::Element>& elements) {
        std::vector<std::string> values;
        for (const auto& e : elements)
            values.push_back(valueOf(e));
        return ProToolsInsertMenu::joined(values, ", ");
    };
    std::vector<std::string> lines{"Spur: " + track, std::string("Nicht lesbar ab Insert ") + letter};
    // Every slot gets its line, not just the one named by letter, so the readable neighbours can
    // be compared with it. The number in brackets tells a missing button (0) from a duplicate
    // title (2 or more).
    for (char x : slotLetters) {
        const auto selectors = listed(selectorTitle(x));
        const auto assignments = listed(assignmentTitle(x));
        lines.push_back(std::string(1, x) + ": selector[" + std::to_string(selectors.size()) + "] " +
                        texts(selectors) + " · assignment[" + std::to_string(assignments.size()) + "] " +
                        texts(assignments));
    }
    std::vector<std::string> titles;
    for (const auto& [title, elements] : controls.buttonsByTitle)
        titles.push_back(title);
    lines.push_back("Insert-Titel: " + ProToolsInsertMenu::joined(titles, ", "));
    for (const auto& [title, element] : controls.modeControls)
        lines.push_back("Schalter «" + title + "»: " + everythingOf(element));
    // The full attribute dump is made for the slot in question only, and of its first button if
    // several share the title.
    if (const auto selectors = listed(selectorTitle(letter)); !selectors.empty())
        lines.push_back(std::string("Selector ") + letter + " komplett: " + everythingOf(selectors.front()));
    if (const auto assignments = listed(assignmentTitle(letter)); !assignments.empty())
        lines.push_back(std::string("Assignment ") + letter +
                        " komplett: " + everythingOf(assignments.front()));
    lines.push_back("Alle Bedienelemente:");
    lines.insert(lines.end(), controls.titles.begin(), controls.titles.end());
    return lines;
}

std::vector<std::string> formatLines(const std::string& track, const ProToolsTrackControls::Strip& controls) {
    std::vector<std::string> lines{"Spur: " + track};
    lines.push_back("Panner: " + ProToolsInsertMenu::joined(
                                     {controls.panControls.begin(), controls.panControls.end()}, ", "));
    // Paths pass through oneLine so that an entry containing line feeds still takes exactly one
    // line of the file.
    for (const auto& entry : controls.inputPaths)
        lines.push_back("Eingang: " + oneLine(entry));
    for (const auto& entry : controls.outputPaths)
        lines.push_back("Ausgang: " + oneLine(entry));
    lines.push_back("Kennungen: " + ProToolsInsertMenu::joined(
                                        {controls.identifiers.begin(), controls.identifiers.end()}, ", "));
    return lines;
}

void write(const std::filesystem::path& where, std::string_view name,
           const std::vector<std::string>& lines) noexcept {
    // The function is noexcept, so an exception leaving it would end the process; everything
    // thrown while preparing the folder, building the text or writing is caught here.
    try {
        // Without an accepted folder nothing is written.
        if (!files::acceptPrivateFolder(where))
            return;
        std::string text = ProToolsInsertMenu::joined(lines, "\n") + "\n";
        files::writeAtomically(where / std::string(name), text);
    } catch (...) {
        // A diagnosis that cannot be written leaves the caller's own failure to report.
    }
}

} // namespace qel::ProToolsDiagnosis
