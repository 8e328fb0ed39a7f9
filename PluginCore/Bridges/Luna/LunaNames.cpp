/*
 * Parses and builds the titles and headers by which LUNA's windows and slots are recognised, and
 * derives the names to search for a plug-in. The patterns are anchored at the end, so a track name
 * may itself contain similar text. searchTerms supplies the list that headerNamesTerm can later
 * compare with a slot's header.
 */
#include "PluginCore/Bridges/Luna/LunaNames.h"

#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <charconv>

namespace qel::luna {

namespace {

// Accepts a number only if all characters are consumed and the value fits an int, so a digit run
// that is too long gives nullopt.
std::optional<int> decimal(std::string_view digits) {
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace

// "Vocals, Insert 3" matches from offset 6: the text before it is the track, and dropping the 9
// characters of ", Insert " leaves "3".
std::optional<EditorTitle> editorTitle(std::string_view title) {
    static const Regex pattern(", Insert (\\d+)$");
    auto match = pattern.firstMatch(title);
    if (!match)
        return std::nullopt;
    auto number = decimal(std::string_view(match->text()).substr(std::string_view(", Insert ").size()));
    if (!number)
        return std::nullopt;
    return EditorTitle{std::string(title.substr(0, match->begin)), *number};
}

bool isBrowserTitle(std::string_view title) {
    static const Regex pattern(": INSERT \\d+$");
    return pattern.contains(title);
}

std::string browserTitle(const std::string& track, int number) {
    return text::uppercased(track + ": INSERT " + std::to_string(number));
}

bool isEmptySlotHeader(std::string_view header, int number) {
    static const Regex pattern("^INSERT (\\d+) \\(EMPTY\\)$", Regex::caseInsensitive);
    auto match = pattern.firstMatch(header);
    if (!match || !match->group(1))
        return false;
    // An overflowing number is nullopt here, which never equals an int, so the answer is false.
    return decimal(*match->group(1)) == number;
}

// Order is full name, product name, then the product without its "UADx " or "UAD " prefix. Repeats
// are found ignoring case, and the first spelling stays.
std::vector<std::string> searchTerms(const Plugin& plugin) {
    const std::string product = PluginGrouping::productName(plugin);
    std::vector<std::string> candidates{text::trimmedBlanks(plugin.name), product};
    if (text::startsWith(product, "UADx "))
        candidates.push_back(product.substr(5));
    if (text::startsWith(product, "UAD "))
        candidates.push_back(product.substr(4));
    std::vector<std::string> terms, folded;
    for (auto& candidate : candidates) {
        if (candidate.empty())
            continue;
        std::string lower = text::lowercased(candidate);
        if (std::find(folded.begin(), folded.end(), lower) != folded.end())
            continue;
        folded.push_back(std::move(lower));
        terms.push_back(std::move(candidate));
    }
    return terms;
}

// Whole normalized names must be equal; a term that is merely part of the header does not count.
bool headerNamesTerm(std::string_view header, const std::vector<std::string>& terms) {
    const std::string key = Plugin::normalized(header);
    return std::any_of(terms.begin(), terms.end(),
                       [&](const std::string& term) { return Plugin::normalized(term) == key; });
}

} // namespace qel::luna
