/*
 * Works in two steps on lowercased names: a common start settles the matter at once, otherwise the
 * names' word sets are intersected and one surviving word is enough.
 */
#include "PluginCore/Classification/PluginGroupNames.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>

namespace qel {

namespace {

// Stop words are lowercase and compared exactly, so the caller lowercases the name first.
std::set<std::string> significantWords(const std::string& name) {
    static const std::array<std::string_view, 11> stopWords{
        "the", "and", "audio", "plugin", "mono", "stereo", "vst", "vst3", "au", "aax", "fx"};
    std::set<std::string> words;
    for (auto& word : text::alphanumericRuns(name)) {
        if (text::graphemeCount(word) < 3)
            continue;
        if (std::find(stopWords.begin(), stopWords.end(), word) != stopWords.end())
            continue;
        words.insert(std::move(word));
    }
    return words;
}

} // namespace

bool PluginGroupNames::namesBelongTogether(const std::vector<Plugin>& plugins) {
    std::vector<std::string> names;
    for (const auto& plugin : plugins) {
        auto variant = ChannelVariants::parse(plugin);
        names.push_back(text::lowercased(variant ? variant->product : plugin.name));
    }
    if (names.size() < 2)
        return true;

    const std::string first = Plugin::normalized(names.front());
    // A first name under four characters once normalised gives no prefix and leaves the decision
    // to the words.
    if (text::graphemeCount(first) >= 4) {
        const std::string prefix = text::graphemePrefix(first, 4);
        if (std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                return Plugin::normalized(name).starts_with(prefix);
            }))
            return true;
    }

    // A word must occur in every name, not just in pairs: "alpha beta", "beta gamma" and "alpha
    // gamma" narrow to "beta", then to nothing, giving false.
    std::set<std::string> shared = significantWords(names.front());
    for (std::size_t i = 1; i < names.size() && !shared.empty(); ++i) {
        std::set<std::string> words = significantWords(names[i]);
        std::erase_if(shared, [&](const std::string& word) { return !words.count(word); });
    }
    return !shared.empty();
}

} // namespace qel
