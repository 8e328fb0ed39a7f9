#include "PluginCore/Search/PluginSearchIndex.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Scanning/BuiltInPlugins.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Support/ParallelChunks.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace qel {

namespace {

const ManufacturerAliases& noAliases() {
    static const ManufacturerAliases empty;
    return empty;
}

struct MakerNames {
    std::string display;   // the catalogue's name for the maker
    std::string canonical; // the maker sources' spelling
};

std::uint16_t bit(PluginCategory c) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(c));
}

std::uint16_t categoryBits(const std::vector<std::string>& names) {
    std::uint16_t bits = 0;
    for (const auto& name : names)
        if (auto c = pluginCategoryFromRaw(name))
            bits |= bit(*c);
    return bits;
}

// Letters and digits have a bit each; other bytes share the rest.
std::uint64_t charBit(unsigned char c) {
    static const std::array<std::uint64_t, 256> bits = [] {
        std::array<std::uint64_t, 256> out{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            unsigned slot = 63;
            if (byte >= 'a' && byte <= 'z')
                slot = byte - 'a';
            else if (byte >= '0' && byte <= '9')
                slot = 26u + (byte - '0');
            else if (byte >= 0x80)
                slot = 36u + byte % 27u;
            out[byte] = std::uint64_t{1} << slot;
        }
        return out;
    }();
    return bits[c];
}

// One of 256 slots for a pair of adjacent bytes.
unsigned pairSlot(unsigned char a, unsigned char b) {
    return ((a * 0x9E3779B1u) ^ (b * 0x85EBCA77u)) >> 24;
}

const std::vector<std::string>& builtInSuiteTerms(const std::string& bundleID) {
    static const std::vector<std::string> none;
    const auto& suites = BuiltInPlugins::aaxSuites();
    auto found = suites.find(bundleID);
    return found == suites.end() ? none : found->second.searchTerms;
}

// The number of query words that spell out the maker M from the start, or absent.
std::optional<std::size_t> makerWordCount(std::string_view maker, const std::vector<std::string>& words) {
    if (maker.size() < 2 || words.empty())
        return std::nullopt;
    std::string spelled;
    for (std::size_t k = 0; k < words.size(); ++k) {
        spelled += words[k];
        if (spelled == maker)
            return k + 1;
        if (!maker.starts_with(spelled))
            return std::nullopt;
        // Only a beginning of the maker is left: it names the maker when it is not too short.
        if (k + 1 == words.size())
            return spelled.size() >= 3 ? std::optional<std::size_t>(k + 1) : std::nullopt;
    }
    return std::nullopt;
}

// The search words of one plug-in, gathered into the entry's two texts and its terms. Blanks vanish
// when the joined words are normalised, so each word is normalised on its own and appended.
class WordCollector {
public:
    WordCollector(const std::string& manufacturer, const MakerNames& maker)
        : manufacturer_(manufacturer), maker_(maker) {
        text_.reserve(256);
        withoutMaker_.reserve(256);
        terms_.reserve(256);
        spans_.reserve(48);
    }

    void add(std::string_view word) {
        const std::size_t start = text_.size();
        if (std::all_of(word.begin(), word.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            // Letters and digits, lower-cased; every other character ends a term.
            std::size_t piece = terms_.size();
            for (char c : word) {
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
                if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                    text_.push_back(c);
                    terms_.push_back(c);
                } else {
                    endTerm(piece);
                    piece = terms_.size();
                }
            }
            endTerm(piece);
        } else {
            text_ += Plugin::normalized(word);
            for (const auto& run : text::alphanumericRuns(word)) {
                std::size_t piece = terms_.size();
                terms_ += Plugin::normalized(run);
                endTerm(piece);
            }
        }
        // The maker's own names stay out of the text searched after a typed maker name.
        if (word != manufacturer_ && word != maker_.display && word != maker_.canonical)
            withoutMaker_.append(text_, start, std::string::npos);
    }

    void finish(PluginSearchIndex::Entry& entry) {
        std::vector<std::string_view> terms;
        terms.reserve(spans_.size());
        for (auto [at, length] : spans_)
            terms.emplace_back(terms_.data() + at, length);
        // Shorter terms first: most pairs then differ in length and need no character comparison.
        std::sort(terms.begin(), terms.end(), [](std::string_view a, std::string_view b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
        entry.literalTerms.assign(terms.begin(), terms.end());
        entry.text = std::move(text_);
        entry.textWithoutMaker = std::move(withoutMaker_);
    }

private:
    void endTerm(std::size_t start) {
        if (terms_.size() > start)
            spans_.emplace_back(start, terms_.size() - start);
    }

    const std::string& manufacturer_;
    const MakerNames& maker_;
    std::string text_, withoutMaker_, terms_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
};

std::uint32_t classesOf(std::string_view text) {
    std::uint32_t classes = 0;
    for (const char c : text)
        classes |= PluginSearchIndex::byteClass(static_cast<unsigned char>(c));
    return classes;
}

// Lower case, split at everything that is no letter or number, each piece normalised.
std::vector<std::string> wordsOf(std::string_view text, bool dropEmpty) {
    std::vector<std::string> out;
    for (const auto& piece : text::alphanumericRuns(text::lowercased(text))) {
        std::string word = Plugin::normalized(piece);
        if (dropEmpty && word.empty())
            continue;
        out.push_back(std::move(word));
    }
    return out;
}

PluginSearchIndex::Entry makeEntry(const Plugin& plugin, const PluginDetails& details,
                                   const MakerNames& maker, const PluginSearchIndex::Sources& sources) {
    PluginSearchIndex::Entry entry;
    entry.categories =
        sources.categories ? sources.categories(plugin, details) : ProductHints::categories(plugin, details);
    entry.subtypes = subtype::inferred(plugin.name, plugin.manufacturer, entry.categories);

    WordCollector words(plugin.manufacturer, maker);
    words.add(plugin.name);
    words.add(plugin.manufacturer);
    words.add(maker.display);
    words.add(maker.canonical);
    for (auto f : plugin.formats())
        words.add(rawValue(f));
    if (details.tags)
        for (const auto& t : *details.tags)
            words.add(t);
    for (const auto& name : entry.categories) {
        auto c = category::resolve(name);
        words.add(rawValue(c));
        words.add(category::title(c));
        words.add(category::abbreviation(c));
    }
    for (auto s : entry.subtypes) {
        words.add(subtype::title(s));
        for (const auto& term : subtype::searchTerms(s))
            words.add(term);
    }
    for (const auto& installation : plugin.installations) {
        if (installation.format() != PluginFormat::aax)
            continue;
        const std::string bundleID = text::lowercased(installation.bundleID);
        if (sources.aaxSuiteTerms)
            for (const auto& term : sources.aaxSuiteTerms(bundleID))
                words.add(term);
        else
            for (const auto& term : builtInSuiteTerms(bundleID))
                words.add(term);
    }
    for (const auto& alias :
         sources.proToolsAliases ? sources.proToolsAliases(plugin) : ProToolsMenuIdentity::aliases(plugin))
        words.add(alias);
    if (plugin.includedIn) {
        words.add(*plugin.includedIn);
        words.add("enthalten");
        words.add("stock");
    }
    words.finish(entry);
    entry.makerKey = Plugin::normalized(maker.display);
    return entry;
}

} // namespace

const std::map<std::string, PluginCategory>& PluginSearchIndex::synonyms() {
    using C = PluginCategory;
    static const std::map<std::string, PluginCategory> table{
        {"equalizer", C::eq},
        {"entzerrer", C::eq},
        {"filter", C::eq},
        {"compressor", C::dynamics},
        {"kompressor", C::dynamics},
        {"komp", C::dynamics},
        {"comp", C::dynamics},
        {"dynamic", C::dynamics},
        {"hall", C::reverb},
        {"raum", C::reverb},
        {"verb", C::reverb},
        {"echo", C::delay},
        {"meter", C::analysis},
        {"analyzer", C::analysis},
        {"analyser", C::analysis},
        {"saturation", C::harmonics},
        {"sattigung", C::harmonics},
        {"saettigung", C::harmonics},
        {"verzerrung", C::distortion},
        {"drive", C::distortion},
        {"chorus", C::modulation},
        {"flanger", C::modulation},
        {"phaser", C::modulation},
        {"denoise", C::restoration},
        {"entrauschen", C::restoration},
        {"rauschen", C::restoration},
        {"synth", C::instrument},
        {"synthesizer", C::instrument},
        {"sampler", C::instrument},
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
        for (const auto& [word, c] : synonyms())
            out.try_emplace(Plugin::normalized(word), rawValue(c));
        return out;
    }();
    return table;
}

std::vector<std::string> PluginSearchIndex::queryWords(std::string_view query) {
    std::vector<std::string> out;
    for (const auto& piece : text::splitAtWhiteSpace(query, separatorMarks)) {
        std::string word = Plugin::normalized(piece);
        if (!word.empty())
            out.push_back(std::move(word));
    }
    return out;
}

namespace {

// A word to find in a column, with its character and pair bits.
struct Needle {
    std::string text;
    std::uint64_t chars = 0;
    std::vector<unsigned> pairs;

    explicit Needle(std::string word) : text(std::move(word)) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            chars |= charBit(static_cast<unsigned char>(text[i]));
            if (i + 1 < text.size())
                pairs.push_back(
                    pairSlot(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])));
        }
    }
};

// One text per row in one buffer, with a sketch per row: which characters and which pairs of
// adjacent bytes occur. A text that holds a word holds all its characters and pairs, so most rows
// are ruled out without reading their text.
class Column {
public:
    void add(std::string_view text) {
        starts_.push_back(static_cast<std::uint32_t>(buffer_.size()));
        buffer_ += text;
        Sketch sketch;
        for (std::size_t i = 0; i < text.size(); ++i) {
            sketch.chars |= charBit(static_cast<unsigned char>(text[i]));
            if (i + 1 < text.size()) {
                unsigned slot =
                    pairSlot(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1]));
                sketch.pairs[slot / 64] |= std::uint64_t{1} << (slot % 64);
            }
        }
        sketches_.push_back(sketch);
    }
    void finish() { starts_.push_back(static_cast<std::uint32_t>(buffer_.size())); }

    bool contains(std::size_t row, const Needle& needle) const {
        const Sketch& sketch = sketches_[row];
        if ((sketch.chars & needle.chars) != needle.chars)
            return false;
        for (unsigned slot : needle.pairs)
            if (!((sketch.pairs[slot / 64] >> (slot % 64)) & 1u))
                return false;
        // A single letter or digit has a bit of its own: the sketch is exact for it.
        if (needle.text.size() == 1)
            return true;
        std::string_view text(buffer_.data() + starts_[row], starts_[row + 1] - starts_[row]);
        return text.find(needle.text) != std::string_view::npos;
    }

private:
    struct Sketch {
        std::uint64_t chars = 0;
        std::array<std::uint64_t, 4> pairs{};
    };
    std::string buffer_;
    std::vector<std::uint32_t> starts_;
    std::vector<Sketch> sketches_;
};

// A slot per category word (the keys of `categoryTerms`), so that a row can say which of them it
// holds as whole terms.
constexpr std::size_t categoryWordSlots = 128;
using CategoryWords = std::array<std::uint64_t, categoryWordSlots / 64>;

const std::unordered_map<std::string_view, unsigned>& categoryWordSlot() {
    static const std::unordered_map<std::string_view, unsigned> slots = [] {
        std::unordered_map<std::string_view, unsigned> out;
        for (const auto& [word, category] : PluginSearchIndex::categoryTerms())
            out.emplace(word, static_cast<unsigned>(out.size()));
        if (out.size() > categoryWordSlots)
            throw std::logic_error("more category words than slots");
        return out;
    }();
    return slots;
}

bool holdsSlot(const CategoryWords& words, unsigned slot) {
    return (words[slot / 64] >> (slot % 64)) & 1u;
}

} // namespace

struct PluginSearchIndex::Table {
    // One row per entry, in the order of the library's plug-in list.
    Column texts, textsWithoutMaker;
    std::vector<CategoryWords> categoryWords; // the category words each row holds as whole terms
    std::vector<std::uint16_t> categories;    // one bit per category raw value
    std::vector<std::uint32_t> makers;        // index into makerKeys
    std::vector<std::string> makerKeys;
    // The ids back to back: hits are read in row order, so from consecutive memory.
    std::string idChars;
    std::vector<std::uint32_t> idStarts;  // one more than rows
    std::vector<std::uint32_t> positions; // in the library's plug-in list
    std::size_t pluginCount = 0;
    bool repeatedIDs = false;

    std::size_t rows() const { return makers.size(); }
    std::string_view id(std::size_t row) const {
        return std::string_view(idChars).substr(idStarts[row], idStarts[row + 1] - idStarts[row]);
    }
};

PluginSearchIndex::PluginSearchIndex(const Library& library, const Sources& sources) {
    // The catalogue's display names depend only on the maker texts, so one plug-in per text will do.
    std::vector<Plugin> makers;
    std::unordered_map<std::string, MakerNames> names;
    for (const auto& plugin : library.plugins)
        if (names.try_emplace(plugin.manufacturer).second)
            makers.push_back(plugin);
    const ManufacturerCatalog catalog(makers, library.manufacturerAliases.value_or(ManufacturerAliases{}));
    for (auto& [maker, known] : names)
        known = {catalog.name(maker, noAliases()), ManufacturerSources::canonicalName(maker)};

    // One pass over the sorted details beats a tree search per plug-in.
    std::unordered_map<std::string_view, const PluginDetails*> detailsByID;
    detailsByID.reserve(library.details.size());
    for (const auto& [id, details] : library.details)
        detailsByID.emplace(id, &details);

    auto table = std::make_shared<Table>();
    table->pluginCount = library.plugins.size();
    std::vector<std::size_t> indexed; // positions of the first plug-in of each id
    {
        std::unordered_set<std::string_view> seen;
        seen.reserve(library.plugins.size());
        for (std::size_t position = 0; position < library.plugins.size(); ++position) {
            if (seen.insert(library.plugins[position].id).second)
                indexed.push_back(position);
            else
                table->repeatedIDs = true;
        }
    }

    // Entries do not depend on each other, so a large library is indexed on several threads.
    const PluginDetails none;
    std::vector<Entry> made(indexed.size());
    auto make = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const Plugin& plugin = library.plugins[indexed[i]];
            auto found = detailsByID.find(plugin.id);
            made[i] = makeEntry(plugin, found == detailsByID.end() ? none : *found->second,
                                names.at(plugin.manufacturer), sources);
        }
    };
    // Threads for building entries: one per 2000 plug-ins, at most one per core and never more than 8.
    parallel::forChunks(made.size(), parallel::chunkCount(made.size(), 2000, 8), make);

    std::unordered_map<std::string, std::uint32_t> makerIndex;
    const auto& slots = categoryWordSlot();
    entries_.reserve(made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Plugin& plugin = library.plugins[indexed[i]];
        const Entry& entry = entries_.emplace(plugin.id, std::move(made[i])).first->second;

        table->idStarts.push_back(static_cast<std::uint32_t>(table->idChars.size()));
        table->idChars += plugin.id;
        table->positions.push_back(static_cast<std::uint32_t>(indexed[i]));
        table->texts.add(entry.text);
        table->textsWithoutMaker.add(entry.textWithoutMaker);
        CategoryWords held{};
        for (const auto& term : entry.literalTerms)
            if (auto found = slots.find(term); found != slots.end())
                held[found->second / 64] |= std::uint64_t{1} << (found->second % 64);
        table->categoryWords.push_back(held);
        auto [maker, added] =
            makerIndex.try_emplace(entry.makerKey, static_cast<std::uint32_t>(table->makerKeys.size()));
        if (added)
            table->makerKeys.push_back(entry.makerKey);
        table->makers.push_back(maker->second);
        table->categories.push_back(categoryBits(entry.categories));
    }
    table->idStarts.push_back(static_cast<std::uint32_t>(table->idChars.size()));
    table->texts.finish();
    table->textsWithoutMaker.finish();
    table_ = std::move(table);
}

const PluginSearchIndex::Entry* PluginSearchIndex::entry(const std::string& id) const {
    auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : &found->second;
}

template <typename Hit>
void PluginSearchIndex::forEachHit(std::string_view query, const std::set<std::string>& requiredCategories,
                                   Hit&& hit) const {
    if (!table_)
        return;
    const Table& t = *table_;
    const std::vector<std::string> words = queryWords(query);

    // Category requirements as bits; a text that is no category raw value is looked up in the entry.
    std::uint16_t required = 0;
    bool requiresOther = false;
    for (const auto& name : requiredCategories) {
        if (auto c = pluginCategoryFromRaw(name))
            required |= bit(*c);
        else
            requiresOther = true;
    }

    // The number of query words that spell the start of each maker, worked out once per maker.
    constexpr std::size_t noMaker = static_cast<std::size_t>(-1);
    std::vector<std::size_t> makerWords(t.makerKeys.size(), noMaker);
    for (std::size_t m = 0; m < t.makerKeys.size(); ++m)
        if (!t.makerKeys[m].empty())
            if (auto count = makerWordCount(t.makerKeys[m], words))
                makerWords[m] = *count;

    struct Word {
        Needle needle;
        std::uint16_t category = 0; // set for a category word
        unsigned slot = 0;          // of a category word
    };
    std::vector<Word> tests;
    tests.reserve(words.size());
    const auto& terms = categoryTerms();
    for (const auto& w : words) {
        auto found = terms.find(w);
        if (found == terms.end())
            tests.push_back({Needle(w), 0, 0});
        else
            tests.push_back(
                {Needle(w), bit(*pluginCategoryFromRaw(found->second)), categoryWordSlot().at(found->first)});
    }

    for (std::size_t row = 0; row < t.rows(); ++row) {
        const std::uint16_t categories = t.categories[row];
        if ((categories & required) != required)
            continue;
        if (requiresOther &&
            !category::matches(entries_.at(std::string(t.id(row))).categories, requiredCategories))
            continue;
        const std::size_t makerCount = makerWords[t.makers[row]];
        const Column& searched = makerCount == noMaker ? t.texts : t.textsWithoutMaker;
        bool all = true;
        for (std::size_t w = makerCount == noMaker ? 0 : makerCount; w < tests.size() && all; ++w) {
            const Word& test = tests[w];
            if (test.category)
                // Category words never match inside longer words: 'reverb' is not 'reverberation'.
                all = (categories & test.category) || holdsSlot(t.categoryWords[row], test.slot);
            else
                all = searched.contains(row, test.needle);
        }
        if (all)
            hit(row);
    }
}

std::unordered_set<std::string>
PluginSearchIndex::matching(std::string_view query, const std::set<std::string>& requiredCategories) const {
    std::vector<std::uint32_t> rows;
    forEachHit(query, requiredCategories,
               [&](std::size_t row) { rows.push_back(static_cast<std::uint32_t>(row)); });
    // Sized once: a short query can hit most of the library.
    std::unordered_set<std::string> out;
    out.reserve(rows.size());
    for (auto row : rows)
        out.emplace(table_->id(row));
    return out;
}

std::optional<std::vector<std::size_t>>
PluginSearchIndex::matchingPositions(const Library& library, std::string_view query,
                                     const std::set<std::string>& requiredCategories,
                                     const LibraryLookup* lookup) const {
    if (!table_ || table_->repeatedIDs || table_->pluginCount != library.plugins.size())
        return std::nullopt;
    if (lookup && !lookup->fits(library))
        lookup = nullptr;
    std::vector<std::size_t> out;
    bool sameLibrary = true;
    forEachHit(query, requiredCategories, [&](std::size_t row) {
        std::size_t position = table_->positions[row];
        sameLibrary =
            sameLibrary && (lookup ? lookup->id(position) : std::string_view(library.plugins[position].id)) ==
                               table_->id(row);
        out.push_back(position);
    });
    if (!sameLibrary)
        return std::nullopt;
    return out;
}

std::optional<std::vector<std::string>> PluginSearchIndex::remainder(std::string_view manufacturer,
                                                                     const std::vector<std::string>& terms) {
    auto count = makerWordCount(manufacturer, terms);
    if (!count)
        return std::nullopt;
    return std::vector<std::string>(terms.begin() + static_cast<std::ptrdiff_t>(*count), terms.end());
}

int PluginSearchIndex::relevance(const Plugin& plugin, std::string_view query,
                                 std::optional<std::string_view> manufacturerName) {
    return RelevanceQuery(query).score(RelevanceSubject::of(plugin, manufacturerName));
}

PluginSearchIndex::RelevanceSubject
PluginSearchIndex::RelevanceSubject::of(const Plugin& plugin,
                                        std::optional<std::string_view> manufacturerName) {
    RelevanceSubject subject;
    auto variant = ChannelVariants::parse(plugin);
    const std::string product = variant ? variant->product : plugin.name;
    subject.name = Plugin::normalized(product);
    subject.nameLength = static_cast<long>(text::graphemeCount(subject.name));
    subject.nameWords = wordsOf(product, false);
    subject.maker = Plugin::normalized(manufacturerName ? *manufacturerName : plugin.manufacturer);
    subject.initials = 0;
    for (const auto& word : subject.nameWords)
        if (!word.empty())
            subject.initials |= byteClass(static_cast<unsigned char>(word.front()));
    subject.letters = classesOf(subject.name);
    return subject;
}

// What the words after a maker come to: nothing (the maker alone) or a query of their own.
struct PluginSearchIndex::RelevanceQuery::Remainder {
    bool applies = false;
    std::optional<RelevanceQuery> rest;
};

PluginSearchIndex::RelevanceQuery::RelevanceQuery(std::string_view query)
    : normalized_(Plugin::normalized(query)), length_(static_cast<long>(text::graphemeCount(normalized_))),
      letters_(classesOf(normalized_)), words_(wordsOf(query, true)) {}

PluginSearchIndex::RelevanceQuery::RelevanceQuery(RelevanceQuery&&) noexcept = default;
PluginSearchIndex::RelevanceQuery&
PluginSearchIndex::RelevanceQuery::operator=(RelevanceQuery&&) noexcept = default;
PluginSearchIndex::RelevanceQuery::~RelevanceQuery() = default;

namespace {

// `starts_with` with the first character compared in place: over a library most words differ there,
// and a one-letter query would otherwise cost a library call per word.
bool begins(std::string_view text, std::string_view prefix) {
    if (prefix.empty())
        return true;
    if (text.size() < prefix.size() || text.front() != prefix.front())
        return false;
    // A library call for no bytes at all costs more than the letter compared above.
    return prefix.size() == 1 || std::memcmp(text.data() + 1, prefix.data() + 1, prefix.size() - 1) == 0;
}

} // namespace

const PluginSearchIndex::RelevanceQuery* PluginSearchIndex::RelevanceQuery::afterMaker(std::string_view maker,
                                                                                       bool& whole) const {
    whole = false;
    auto found = remainders_.find(maker);
    if (found == remainders_.end()) {
        auto memo = std::make_unique<Remainder>();
        if (auto rest = remainder(maker, words_)) {
            memo->applies = true;
            if (!rest->empty()) {
                std::string restQuery;
                for (const auto& w : *rest) {
                    if (!restQuery.empty())
                        restQuery.push_back(' ');
                    restQuery += w;
                }
                memo->rest.emplace(restQuery);
            }
        }
        found = remainders_.emplace(std::string(maker), std::move(memo)).first;
    }
    const Remainder& memo = *found->second;
    if (!memo.applies)
        return nullptr;
    whole = !memo.rest;
    return memo.rest ? &*memo.rest : this;
}

int PluginSearchIndex::RelevanceQuery::score(const RelevanceSubject& subject) const {
    return scored(subject, true);
}

int PluginSearchIndex::RelevanceQuery::score(const RelevanceView& subject) const {
    return scored(subject, true);
}

template <typename Subject>
int PluginSearchIndex::RelevanceQuery::scored(const Subject& subject, bool makerRules) const {
    const std::string_view q = normalized_;
    if (q.empty())
        return 0;
    const std::string_view n = subject.name;
    if (n == q)
        return 1000;
    if (begins(n, q))
        return 800 - static_cast<int>(std::min(subject.nameLength - length_, 100L));

    const std::string_view maker = makerRules ? std::string_view(subject.maker) : std::string_view();
    // Words that cannot begin the maker leave nothing to remember: most makers of a library, so
    // they are passed over before the call.
    if (makerRules && maker.size() >= 2 && !words_.empty() && begins(maker, words_.front())) {
        bool whole = false;
        if (const RelevanceQuery* rest = afterMaker(maker, whole))
            return whole ? 700 : 700 + rest->scored(subject, false) / 4;
    }

    const auto& nameWords = subject.nameWords;
    auto beginsSomeNameWord = [&](const std::string& w) {
        if (!w.empty() && !(subject.initials & byteClass(static_cast<unsigned char>(w.front()))))
            return false;
        return std::any_of(nameWords.begin(), nameWords.end(), [&](const auto& nw) { return begins(nw, w); });
    };
    const bool someWordBegun = !words_.empty() && !nameWords.empty() &&
                               std::any_of(words_.begin(), words_.end(), beginsSomeNameWord);
    // One word begun is all words begun when there is one.
    if (someWordBegun &&
        (words_.size() == 1 || std::all_of(words_.begin(), words_.end(), beginsSomeNameWord)))
        return 650;
    if ((subject.letters & letters_) == letters_ && n.find(q) != std::string_view::npos)
        return 500;
    if (!maker.empty() && (begins(maker, q) || begins(q, maker)))
        return 300;
    if (someWordBegun)
        return 200;
    return 100;
}

} // namespace qel
