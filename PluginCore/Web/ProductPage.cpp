/*
 * Decides whether a name, title or picture path found on the web means the expected product,
 * another edition or another version. The tests work on normalised text, where spaces and
 * punctuation no longer separate words, so a number or edition word directly behind the name
 * carries the decision. summaryMatches combines the plain name test with the version test;
 * conflictsWithVersion decodes a picture path and hands it to the path test.
 */
#include "PluginCore/Web/ProductPage.h"

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/IcuStrings.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <array>
#include <string>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace {

// An empty needle never counts as contained.
bool holds(std::string_view text, std::string_view needle) {
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

// ICU's numeric value also covers characters beyond 0 to 9, such as fractions and Roman numerals;
// a negative value is never numeric.
bool isNumeric(UChar32 c) {
    return c >= 0 && u_getNumericValue(c) != U_NO_NUMERIC_VALUE;
}

using icu_strings::codePointAt;
using icu_strings::lastCodePoint;

// Escapes resolved once more when the path still holds valid ones ("%2520" -> "%20" -> " ").
std::string resolvedAgain(std::string path) {
    if (path.find('%') == std::string::npos)
        return path;
    return text::percentDecoded(path).value_or(path);
}

const Regex& trailingVersion() {
    static const Regex pattern("\\s+\\d+(?:\\.\\d+)*$");
    return pattern;
}

} // namespace

std::optional<URL> ProductPage::publicURL(std::string_view input) {
    return URL::publicHTTPS(input);
}

bool ProductPage::matchesProduct(std::string_view candidate, std::string_view expected) {
    const std::string e = Plugin::normalized(expected);
    const std::string c = Plugin::normalized(candidate);
    if (e.empty())
        return false;
    const auto at = c.find(e);
    if (at == std::string::npos)
        return false;
    // Only the first occurrence counts.
    if (isNumeric(lastCodePoint(e)) && isNumeric(codePointAt(c, at + e.size())))
        return false;
    // The candidate contains the expected name by now, so a difference here means that it adds an
    // offer word the expected name lacks.
    for (std::string_view word : {"free", "trial", "bundle", "upgrade"})
        if (holds(c, word) != holds(e, word))
            return false;
    return true;
}

bool ProductPage::conflictsWithEdition(std::string_view candidate, std::string_view expected) {
    // Takes off one trailing "free" or version number, so for "Comp 3" both "complite" and
    // "comp3lite" count as another edition.
    static const Regex editionSuffix("(?i)(?:\\s+free|\\s+\\d+(?:\\.\\d+)*)$");
    const std::string base = Plugin::normalized(editionSuffix.replaceAll(expected, ""));
    const std::string e = Plugin::normalized(expected);
    const std::string c = Plugin::normalized(candidate);
    const std::string lower = text::lowercased(expected);
    for (std::string_view word :
         {"free", "basic", "lite", "immersive", "demo", "trial", "upgrade", "bundle"}) {
        if (holds(lower, word))
            continue; // the expected product is itself that edition
        if (holds(c, base + std::string(word)) || holds(c, e + std::string(word)))
            return true;
    }
    // A free edition is expected and the candidate names the paid one.
    if (holds(lower, "free"))
        return holds(c, base) && !holds(c, base + "free");
    return false;
}

bool ProductPage::conflictsWithVersion(std::string_view name, const URL& image) {
    return conflictsWithVersionInPath(name, text::percentDecoded(image.path).value_or(image.path));
}

bool ProductPage::conflictsWithVersionInPath(std::string_view name, std::string_view path) {
    static const Regex stemAndVersion("^(.+?)([0-9]+)$");
    auto match = stemAndVersion.firstMatch(Plugin::normalized(name));
    if (!match)
        return false;
    const std::string stem = *match->group(1);
    const std::string version = *match->group(2);
    // Escapes must go before normalising, which keeps their digits: "comp%203" would otherwise
    // read as version 203.
    const std::string normalizedPath = Plugin::normalized(resolvedAgain(std::string(path)));
    auto numbers = Regex::compile(Regex::escaped(stem) + "([0-9]+)");
    if (!numbers)
        return false;
    bool found = false;
    // One mention of the right number settles it: for "Comp 3", "comp-3-comp-4" has no conflict,
    // "comp-4" has one, and a path without stem and number has none.
    for (const auto& m : numbers->allMatches(normalizedPath)) {
        found = true;
        if (*m.group(1) == version)
            return false;
    }
    return found;
}

bool ProductPage::summaryMatches(std::string_view title, std::string_view expected) {
    if (matchesProduct(title, expected))
        return true;
    const std::string shortened = trailingVersion().replaceAll(expected, "");
    if (shortened == expected)
        return false;
    if (!matchesProduct(title, shortened))
        return false;
    // The shortened name "Comp" also matches the title "Comp 4", so a differing number must still
    // be ruled out.
    return !conflictsWithVersionInPath(expected, title);
}

} // namespace qel
