#include "PluginCore/Search/PluginSearchIndex.h"

#include <algorithm>

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

namespace qel {

namespace {

const ManufacturerAliases& noAliases() {
    static const ManufacturerAliases empty;
    return empty;
}

std::vector<std::string> categoriesFromDetails(const Plugin&, const PluginDetails& details) {
    if (details.categories && !details.categories->empty()) return *details.categories;
    return {};
}

// The number of query words that spell out the maker M from the start, or absent.
std::optional<std::size_t> makerWordCount(std::string_view maker, const std::vector<std::string>& words) {
    if (maker.size() < 2 || words.empty()) return std::nullopt;
    std::string spelled;
    for (std::size_t k = 0; k < words.size(); ++k) {
        spelled += words[k];
        if (spelled == maker) return k + 1;
        if (!maker.starts_with(spelled)) return std::nullopt;
        // Only a beginning of the maker is left: it names the maker when it is not too short.
        if (k + 1 == words.size()) return spelled.size() >= 3 ? std::optional<std::size_t>(k + 1) : std::nullopt;
    }
    return std::nullopt;
}

std::string joined(const std::vector<const std::string*>& words) {
    std::string out;
    for (const auto* w : words) {
        if (!out.empty()) out.push_back(' ');
        out += *w;
    }
    return out;
}

// Lower case, split at everything that is no letter or number, each piece normalised.
std::vector<std::string> wordsOf(std::string_view text, bool dropEmpty) {
    std::vector<std::string> out;
    for (const auto& piece : text::alphanumericRuns(text::lowercased(text))) {
        std::string word = Plugin::normalized(piece);
        if (dropEmpty && word.empty()) continue;
        out.push_back(std::move(word));
    }
    return out;
}

PluginSearchIndex::Entry makeEntry(const Plugin& plugin, const PluginDetails& details,
                                   const ManufacturerCatalog& catalog, const PluginSearchIndex::Sources& sources) {
    PluginSearchIndex::Entry entry;
    entry.categories = sources.categories ? sources.categories(plugin, details) : categoriesFromDetails(plugin, details);
    entry.subtypes = subtype::inferred(plugin.name, plugin.manufacturer, entry.categories);

    const std::string displayName = catalog.name(plugin.manufacturer, noAliases());
    const std::string canonicalName = ManufacturerSources::canonicalName(plugin.manufacturer);

    std::vector<std::string> extra;  // words made here, kept alive for the pointer list
    extra.reserve(32);
    std::vector<const std::string*> words{&plugin.name, &plugin.manufacturer, &displayName, &canonicalName};
    auto add = [&](std::string word) { extra.push_back(std::move(word)); };

    for (auto f : plugin.formats()) add(rawValue(f));
    if (details.tags)
        for (const auto& t : *details.tags) add(t);
    for (const auto& name : entry.categories) {
        auto c = category::resolve(name);
        add(rawValue(c));
        add(category::title(c));
        add(category::abbreviation(c));
    }
    for (auto s : entry.subtypes) {
        add(subtype::title(s));
        for (const auto& term : subtype::searchTerms(s)) add(term);
    }
    if (sources.aaxSuiteTerms)
        for (const auto& installation : plugin.installations)
            if (installation.format() == PluginFormat::aax)
                for (auto& term : sources.aaxSuiteTerms(text::lowercased(installation.bundleID))) add(std::move(term));
    if (sources.proToolsAliases)
        for (auto& alias : sources.proToolsAliases(plugin)) add(std::move(alias));
    if (plugin.includedIn) {
        add(*plugin.includedIn);
        add("enthalten");
        add("stock");
    }
    for (const auto& w : extra) words.push_back(&w);

    for (const auto* w : words)
        for (const auto& piece : text::alphanumericRuns(*w)) {
            std::string term = Plugin::normalized(piece);
            if (!term.empty()) entry.literalTerms.insert(std::move(term));
        }
    entry.text = Plugin::normalized(joined(words));
    entry.makerKey = Plugin::normalized(displayName);

    std::vector<const std::string*> withoutMaker;
    for (const auto* w : words)
        if (*w != plugin.manufacturer && *w != displayName && *w != canonicalName) withoutMaker.push_back(w);
    entry.textWithoutMaker = Plugin::normalized(joined(withoutMaker));
    return entry;
}

}  // namespace

const std::map<std::string, PluginCategory>& PluginSearchIndex::synonyms() {
    using C = PluginCategory;
    static const std::map<std::string, PluginCategory> table{
        {"equalizer", C::eq},          {"entzerrer", C::eq},           {"filter", C::eq},
        {"compressor", C::dynamics},   {"kompressor", C::dynamics},    {"komp", C::dynamics},
        {"comp", C::dynamics},         {"dynamic", C::dynamics},       {"hall", C::reverb},
        {"raum", C::reverb},           {"verb", C::reverb},            {"echo", C::delay},
        {"meter", C::analysis},        {"analyzer", C::analysis},      {"analyser", C::analysis},
        {"saturation", C::harmonics},  {"sattigung", C::harmonics},    {"saettigung", C::harmonics},
        {"verzerrung", C::distortion}, {"drive", C::distortion},       {"chorus", C::modulation},
        {"flanger", C::modulation},    {"phaser", C::modulation},      {"denoise", C::restoration},
        {"entrauschen", C::restoration}, {"rauschen", C::restoration}, {"synth", C::instrument},
        {"synthesizer", C::instrument}, {"sampler", C::instrument},
    };
    return table;
}

const std::map<std::string, std::string, std::less<>>& PluginSearchIndex::categoryTerms() {
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> out;
        // The category's own names come first and keep their value.
        for (auto c : category::allCases)
            for (const auto* name : {&rawValue(c), &category::title(c), &category::abbreviation(c)})
                out.try_emplace(Plugin::normalized(*name), rawValue(c));
        for (const auto& [word, c] : synonyms()) out.try_emplace(Plugin::normalized(word), rawValue(c));
        return out;
    }();
    return table;
}

std::vector<std::string> PluginSearchIndex::queryWords(std::string_view query) {
    std::vector<std::string> out;
    for (const auto& piece : text::splitAtWhiteSpace(query, separatorMarks)) {
        std::string word = Plugin::normalized(piece);
        if (!word.empty()) out.push_back(std::move(word));
    }
    return out;
}

PluginSearchIndex::PluginSearchIndex(const Library& library, const Sources& sources) {
    const ManufacturerCatalog catalog(library.plugins, library.manufacturerAliases.value_or(ManufacturerAliases{}));
    const PluginDetails none;
    entries.reserve(library.plugins.size());
    for (const auto& plugin : library.plugins) {
        if (entries.contains(plugin.id)) continue;
        auto found = library.details.find(plugin.id);
        const PluginDetails& details = found == library.details.end() ? none : found->second;
        entries.emplace(plugin.id, makeEntry(plugin, details, catalog, sources));
    }
}

std::unordered_set<std::string> PluginSearchIndex::matching(std::string_view query,
                                                            const std::set<std::string>& requiredCategories) const {
    struct Pair {
        std::string word;
        const std::string* category;  // raw value, or null for a plain word
    };
    std::vector<std::string> words = queryWords(query);
    std::vector<Pair> pairs;
    pairs.reserve(words.size());
    const auto& terms = categoryTerms();
    for (const auto& w : words) {
        auto found = terms.find(w);
        pairs.push_back({w, found == terms.end() ? nullptr : &found->second});
    }

    // Makers repeat across many entries; the prefix rule is worked out once per maker.
    std::unordered_map<std::string_view, std::optional<std::size_t>> makerWords;
    auto makerWordsFor = [&](const std::string& key) {
        auto [it, inserted] = makerWords.try_emplace(key);
        if (inserted) it->second = makerWordCount(key, words);
        return it->second;
    };

    std::unordered_set<std::string> hits;
    for (const auto& [id, entry] : entries) {
        if (!requiredCategories.empty() && !category::matches(entry.categories, requiredCategories)) continue;
        std::size_t first = 0;
        const std::string* searched = &entry.text;
        if (!entry.makerKey.empty())
            if (auto count = makerWordsFor(entry.makerKey)) {
                first = *count;
                searched = &entry.textWithoutMaker;
            }
        bool all = true;
        for (std::size_t i = first; i < pairs.size() && all; ++i) {
            const auto& pair = pairs[i];
            if (pair.category)
                // Category words never match inside longer words: 'reverb' is not 'reverberation'.
                all = std::find(entry.categories.begin(), entry.categories.end(), *pair.category) !=
                          entry.categories.end() ||
                      entry.literalTerms.contains(pair.word);
            else
                all = searched->find(pair.word) != std::string::npos;
        }
        if (all) hits.insert(id);
    }
    return hits;
}

std::optional<std::vector<std::string>> PluginSearchIndex::remainder(std::string_view manufacturer,
                                                                     const std::vector<std::string>& terms) {
    auto count = makerWordCount(manufacturer, terms);
    if (!count) return std::nullopt;
    return std::vector<std::string>(terms.begin() + static_cast<std::ptrdiff_t>(*count), terms.end());
}

int PluginSearchIndex::relevance(const Plugin& plugin, std::string_view query,
                                 std::optional<std::string_view> manufacturerName) {
    const std::string q = Plugin::normalized(query);
    if (q.empty()) return 0;
    auto variant = ChannelVariants::parse(plugin);
    const std::string product = variant ? variant->product : plugin.name;
    const std::string n = Plugin::normalized(product);
    if (n == q) return 1000;
    if (n.starts_with(q)) {
        // Lengths in characters; the comparison form may hold non-ASCII letters.
        auto length = [](const std::string& s) { return static_cast<long>(text::graphemeCount(s)); };
        return 800 - static_cast<int>(std::min(length(n) - length(q), 100L));
    }

    const std::vector<std::string> nameWords = wordsOf(product, false);
    const std::vector<std::string> queryWords = wordsOf(query, true);
    const std::string maker = Plugin::normalized(manufacturerName ? *manufacturerName : plugin.manufacturer);

    if (auto rest = remainder(maker, queryWords)) {
        if (rest->empty()) return 700;
        std::string restQuery;
        for (const auto& w : *rest) {
            if (!restQuery.empty()) restQuery.push_back(' ');
            restQuery += w;
        }
        return 700 + relevance(plugin, restQuery, std::string_view{}) / 4;
    }

    auto beginsSomeNameWord = [&](const std::string& w) {
        return std::any_of(nameWords.begin(), nameWords.end(), [&](const std::string& nw) { return nw.starts_with(w); });
    };
    if (!queryWords.empty() && !nameWords.empty() && std::all_of(queryWords.begin(), queryWords.end(), beginsSomeNameWord))
        return 650;
    if (n.find(q) != std::string::npos) return 500;
    if (!maker.empty() && (maker.starts_with(q) || q.starts_with(maker))) return 300;
    if (std::any_of(queryWords.begin(), queryWords.end(), beginsSomeNameWord)) return 200;
    return 100;
}

}  // namespace qel
