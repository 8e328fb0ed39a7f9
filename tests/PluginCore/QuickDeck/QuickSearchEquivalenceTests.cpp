// The quick search's prepared path against the plain one it replaced: the plain ranking, kept here
// as it was (every match scored from the plug-in itself, all matches copied, sorted and folded),
// over a library of many makers, channel variants, umlauts and digits, for a table of queries,
// scopes and targets. Both must list the same plug-ins in the same order.
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/QuickDeck/QuickSearch.h"
#include "PluginCore/QuickDeck/QuickSearchCatalog.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Search/PluginSortOrder.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <unordered_map>

namespace qel {
namespace {

// --- The plain path ---

std::vector<std::string> plainWords(std::string_view text, bool dropEmpty) {
    // Lowercasing and splitting come before normalising, because the word borders have to be found
    // while the separators are still in the text.
    std::vector<std::string> out;
    for (const auto& piece : text::alphanumericRuns(text::lowercased(text))) {
        std::string word = Plugin::normalized(piece);
        // Query words drop empty pieces, since every name word begins with an empty string and
        // such a piece would count as a hit. Name words keep theirs.
        if (dropEmpty && word.empty())
            continue;
        out.push_back(std::move(word));
    }
    return out;
}

// Works down a ladder of rules and returns at the first that holds, so the order of the tests is
// part of the result. A null makerName falls back to the plug-in's own manufacturer, whereas an
// empty one means that no maker is to be considered.
int plainRelevance(const Plugin& plugin, std::string_view query, std::optional<std::string_view> makerName) {
    const std::string q = Plugin::normalized(query);
    if (q.empty())
        return 0;
    // A channel variant is scored by its product name, so the members of a family get the same
    // name score whatever their channel suffix says.
    auto variant = ChannelVariants::parse(plugin);
    const std::string product = variant ? variant->product : plugin.name;
    const std::string n = Plugin::normalized(product);
    if (n == q)
        return 1000;
    if (n.starts_with(q)) {
        auto length = [](const std::string& s) { return static_cast<long>(text::graphemeCount(s)); };
        // Each grapheme the name has beyond the query costs one point, and the loss stops at 100.
        // A name five graphemes longer scores 795, and one 300 longer still gets 700.
        return 800 - static_cast<int>(std::min(length(n) - length(q), 100L));
    }
    const auto nameWords = plainWords(product, false);
    const auto queryWords = plainWords(query, true);
    const std::string maker = Plugin::normalized(makerName ? *makerName : plugin.manufacturer);
    // When the query words cover the maker, the words left over are scored against the name alone.
    // Nothing left over means the maker itself was asked for.
    if (auto rest = PluginSearchIndex::remainder(maker, queryWords)) {
        if (rest->empty())
            return 700;
        std::string restQuery;
        for (const auto& w : *rest)
            restQuery += (restQuery.empty() ? "" : " ") + w;
        // The empty maker keeps the recursion from falling back to the manufacturer and counting
        // it twice. A quarter of the inner score is added: a remainder equal to the whole name
        // gives 700 + 1000 / 4 = 950, one that reaches only the last rule gives 725.
        return 700 + plainRelevance(plugin, restQuery, std::string_view{}) / 4;
    }
    auto beginsSomeNameWord = [&](const std::string& w) {
        return std::any_of(nameWords.begin(), nameWords.end(),
                           [&](const std::string& nw) { return nw.starts_with(w); });
    };
    // The checks for empty lists matter because all_of over no query words is true and would hand
    // out 650 for nothing.
    if (!queryWords.empty() && !nameWords.empty() &&
        std::all_of(queryWords.begin(), queryWords.end(), beginsSomeNameWord))
        return 650;
    if (n.find(q) != std::string::npos)
        return 500;
    // Either text may be the beginning of the other. Without the check for an empty maker, every
    // query would start with it and score 300.
    if (!maker.empty() && (maker.starts_with(q) || q.starts_with(maker)))
        return 300;
    if (std::any_of(queryWords.begin(), queryWords.end(), beginsSomeNameWord))
        return 200;
    // Whatever reached this point was matched by something other than the name or maker rules, so
    // it still ranks above an empty query's 0.
    return 100;
}

// Filters by position, scores what is left, sorts, and only then copies plug-ins, folds them and
// cuts the list. Keeping positions until after the sort is what lets the name ranks be looked up.
std::vector<Plugin> plainResults(const Library& library, const QuickSearchState& state, QuickDeckScope scope,
                                 const QuickSearchSources& sources) {
    const std::string query = quick_search::trimmed(state.query);
    // Three states: no value means there is no query and every plug-in passes, an empty set means
    // the query hit nothing and none passes, otherwise the id must be in the set.
    std::optional<std::unordered_set<std::string>> ids;
    if (!query.empty())
        ids = sources.matching(query);
    std::unordered_map<std::string, std::size_t> recency;
    // emplace keeps the first entry, so an id listed twice among the recent ones counts at its
    // earlier place.
    for (std::size_t i = 0; i < state.recent.size(); ++i)
        recency.emplace(state.recent[i], i);
    std::unordered_set<std::string> bound;
    for (const auto& [slot, id] : state.bindings)
        bound.insert(id);
    std::vector<PluginFormat> loads;
    if (state.target)
        loads = daw::libraryFormats(*state.target);
    struct Scored {
        std::size_t position;
        long score;
    };
    std::vector<Scored> kept;
    for (std::size_t position = 0; position < library.plugins.size(); ++position) {
        const Plugin& plugin = library.plugins[position];
        if (ids && (ids->empty() || !ids->count(plugin.id)))
            continue;
        if (!quick_search::listable(library, plugin))
            continue;
        const auto details = library.details.find(plugin.id);
        const bool isFavourite = details != library.details.end() && details->second.favorite;
        if (scope == QuickDeckScope::favorites && !isFavourite)
            continue;
        const auto recent = recency.find(plugin.id);
        if (scope == QuickDeckScope::recent && recent == recency.end())
            continue;
        // Only the list without a query hides plug-ins in formats the target doesn't load. With a
        // query they stay listed, and availability merely affects their score below.
        if (state.target && query.empty()) {
            const auto formats = plugin.formats();
            if (std::none_of(formats.begin(), formats.end(), [&](PluginFormat f) {
                    return std::find(loads.begin(), loads.end(), f) != loads.end();
                }))
                continue;
        }
        long score = 0;
        // The factor 10 makes relevance dominate the small bonuses: bound, favourite and most
        // recent add at most 30 + 20 + 16 = 66, which is less than seven points of relevance.
        if (!query.empty())
            score += 10L * plainRelevance(plugin, query, sources.makerName(plugin));
        // With a query, availability is worth 90 points of relevance. An available plug-in of
        // relevance 650 reaches 7400 and passes an unavailable one of 700, which stays at 7000.
        if (state.target && !sources.unavailableReason(plugin))
            score += query.empty() ? 100 : 900;
        if (bound.count(plugin.id))
            score += 30;
        if (isFavourite)
            score += 20;
        // The most recent plug-in gets 16, the next 15, and from the sixteenth on each still gets
        // 1.
        if (recent != recency.end())
            score += std::max<long>(1, 16 - static_cast<long>(recent->second));
        kept.push_back({position, score});
    }
    const auto* ranks = sources.nameRanks;
    // Ranks are indexed by library position, so they must have been built from this same list of
    // plug-ins. The sort is stable, which leaves full ties in library order and makes the result
    // reproducible.
    std::stable_sort(kept.begin(), kept.end(), [&](const Scored& a, const Scored& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (ranks)
            return (*ranks)[a.position] < (*ranks)[b.position];
        return text::finderLess(library.plugins[a.position].name, library.plugins[b.position].name);
    });
    std::vector<Plugin> ordered;
    for (const auto& entry : kept)
        ordered.push_back(library.plugins[entry.position]);
    // Folding needs the whole sorted list and comes before the cut, so the limit counts folded
    // entries and not the variants that disappear into them.
    std::vector<Plugin> folded = ChannelVariants::quickSelection(ordered);
    if (folded.size() > quick_search::resultLimit)
        folded.resize(quick_search::resultLimit);
    return folded;
}

QuickSearchOutcome plainOutcome(const Library& library, const QuickSearchState& state,
                                const QuickSearchSources& sources) {
    auto plugins = plainResults(library, state, state.scope, sources);
    // A query that finds nothing in a narrower scope is repeated over all plug-ins. The flag is
    // set only if that second pass finds something; otherwise the outcome is empty and not
    // widened.
    if (plugins.empty() && !quick_search::trimmed(state.query).empty() &&
        state.scope != QuickDeckScope::all) {
        auto all = plainResults(library, state, QuickDeckScope::all, sources);
        if (!all.empty())
            return {std::move(all), true};
    }
    return {std::move(plugins), false};
}

// --- The library ---

Plugin make(const std::string& name, const std::string& maker, std::vector<PluginFormat> formats) {
    // The id is derived from name and maker, so equal pairs collide, which the library generator
    // relies on to notice repeats. The counter gives each format its own path.
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    p.id = Plugin::identity(name, maker);
    p.category = "EQ";
    int n = 0;
    for (auto f : formats)
        p.installations.emplace_back("/usr/lib/vst3/" + name + std::to_string(n++), f, "1.0", "com.x." + name,
                                     std::vector<std::string>{"x86_64"});
    return p;
}

// Draws 300 plug-ins with distinct ids from a fixed seed, then alters a few at fixed positions.
// With repeatAnID a copy of the plug-in at position 3 is appended, making 301.
Library realisticLibrary(bool repeatAnID = false) {
    Library library;
    const std::vector<std::string> makers{"FabFilter", "Waves",      "Universal Audio",
                                          "Soundtoys", "Röhrenwerk", "Plugin Alliance",
                                          "u-he",      "D16 Group",  "Acme Ü"};
    const std::vector<std::string> words{"Tube", "Tape", "Echo", "Comp", "Plate", "Über",  "Röhre", "Delay",
                                         "Pro",  "Q",    "1176", "3",    "Air",   "Crush", "Bus",   "Drive"};
    // The empty suffix appears three times to raise its share of the draws to about three in ten.
    const std::vector<std::string> suffixes{
        "",      "",        "",     " (Mono)",        " (Stereo)",
        " Mono", " Stereo", " (m)", " (Mono/Stereo)", " (Mono to Stereo)"};
    const std::vector<std::vector<PluginFormat>> formatSets{{PluginFormat::vst3},
                                                            {PluginFormat::vst},
                                                            {PluginFormat::au, PluginFormat::vst3},
                                                            {PluginFormat::aax}};
    // Every draw advances the same seed, so adding, removing or reordering a call to next changes
    // all plug-ins made after it, including those the tests pick by position. The unsigned
    // arithmetic wraps around by definition, and the result lies between 0 and bound - 1.
    unsigned seed = 7;
    const auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    std::set<std::string> made;
    while (library.plugins.size() < 300) {
        std::string name = words[next(words.size())];
        // About two names in three get a second word, and about one in four a number from 0 to 11,
        // so that queries such as "tube pro 4" have something to meet.
        if (next(3))
            name += " " + words[next(words.size())];
        if (next(4) == 0)
            name += " " + std::to_string(next(12));
        // Families: the same product name in several channel variants of one maker.
        const std::string maker = makers[next(makers.size())];
        const std::string suffix = suffixes[next(suffixes.size())];
        Plugin plugin = make(name + suffix, maker, formatSets[next(formatSets.size())]);
        // A repeated id is thrown away before the favourite draw, and the loop goes on until 300
        // have been kept.
        if (!made.insert(plugin.id).second)
            continue;
        library.plugins.push_back(std::move(plugin));
        if (next(6) == 0)
            library.details[library.plugins.back().id].favorite = true;
    }
    // The same id twice: the index gives no positions then, and the second plug-in still matches by id.
    if (repeatAnID)
        library.plugins.push_back(library.plugins[3]);
    // These changes come after the generation and use no draws, so they leave the rest of the
    // library as it was.
    library.plugins[5].installations.front().warning = "Shell-Bundle: viele";
    library.details[library.plugins[8].id].visibility = LibraryVisibility::hidden;
    library.details[library.plugins[9].id].visibility = LibraryVisibility::archived;
    // The makerName function in the equivalence test gives the same short name; the two have to
    // agree.
    library.manufacturerAliases = std::map<std::string, std::string>{{"D16 Group", "D16"}};
    return library;
}

struct Case {
    std::string query;
    QuickDeckScope scope;
    std::optional<DAWTarget> target;
};

// Flattens an outcome into strings whose order counts. The last entry carries the widened flag, so
// two equal lists still differ if only one was widened.
std::vector<std::string> ids(const QuickSearchOutcome& outcome) {
    std::vector<std::string> out;
    for (const auto& p : outcome.plugins)
        out.push_back(p.id + " " + p.name);
    out.push_back(outcome.widened ? "widened" : "narrow");
    return out;
}

// The parameter tells whether the library holds one id twice.
class QuickSearchEquivalence : public ::testing::TestWithParam<bool> {};

TEST_P(QuickSearchEquivalence, ThePreparedPathListsWhatThePlainOneListed) {
    const Library library = realisticLibrary(GetParam());
    const PluginSearchIndex index(library);
    const LibraryLookup lookup(library);
    const auto ranks = sortOrder::Ranks::of(library.plugins);
    const auto makerName = [](const Plugin& p) {
        return p.manufacturer == "D16 Group" ? "D16" : p.manufacturer;
    };
    // Moved once, as the store's cache does: the subjects read the catalogue's text in place.
    QuickSearchCatalog built(library, makerName);
    const QuickSearchCatalog catalog(std::move(built));
    // One maker is unavailable, so lists with a target mix plug-ins with and without the
    // availability bonus.
    std::set<std::string> unavailableMakers{"Waves"};

    // The callbacks hold references to the index, the ranks and the set above, and the copies made
    // from this object share them, so all of these must live until the last check.
    QuickSearchSources plain;
    plain.matching = [&](const std::string& q) { return index.matching(q, {}); };
    plain.unavailableReason = [&](const Plugin& p) -> std::optional<std::string> {
        if (unavailableMakers.count(p.manufacturer))
            return "nicht jetzt";
        return std::nullopt;
    };
    plain.makerName = makerName;
    plain.nameRanks = &ranks.names;
    // As the panel asks: positions from the index, the catalogue, remembered answers.
    QuickSearchSources prepared = plain;
    prepared.matchingPositions = [&](const std::string& q) {
        return index.matchingPositions(library, q, {}, &lookup);
    };
    // Unlike plain, this source offers the catalogue, positions and a yes-or-no availability
    // answer derived from the same reason, so any difference in the lists comes from the path
    // taken and not from the data.
    prepared.catalog = &catalog;
    prepared.available = [&](std::size_t, const Plugin& p) { return !plain.unavailableReason(p); };
    // Neither the catalogue nor positions: the search makes its own from ids and names.
    QuickSearchSources bare = plain;
    // Cleared before the copy for the plain side is taken, so both sides order equal scores by
    // comparing names.
    bare.nameRanks = nullptr;
    QuickSearchSources plainBare = bare;
    // Makes sure that each parameter really exercises its own path: positions are given for unique
    // ids and refused when one is held twice.
    ASSERT_EQ(index.matchingPositions(library, "tube", {}, &lookup).has_value(), !GetParam());

    // The empty query takes the route without matching, the padded "  tape  " needs trimming, and
    // the others cover prefixes, makers with and without a product, umlauts, digits and channel
    // words.
    const std::vector<std::string> queries{"",          "t",
                                           "tu",        "tube",
                                           "tube pro",  "tube pro 4",
                                           "fab",       "fabfilter pro q",
                                           "fabfilter", "waves delay",
                                           "ü",         "über",
                                           "Röhre",     "röhrenwerk tape",
                                           "1176",      "3",
                                           "mono",      "stereo",
                                           "(m)",       "d16 echo",
                                           "eq",        "zzzq",
                                           "  tape  ",  "acme ü",
                                           "u-he"};
    QuickSearchState state;
    // The plug-in at position 3 is both recent and bound, so its bonuses add up to 30 + 16 = 46.
    // It is also the one that gets repeated, which lets both copies receive them by id.
    state.recent = {library.plugins[3].id, library.plugins[40].id, library.plugins[41].id};
    state.bindings = {{"1", library.plugins[12].id}, {"2", library.plugins[3].id}};
    // Lives outside the lambda because each check lends the list that the previous one left, with
    // a different query, scope or target behind it.
    std::vector<Plugin> lent;
    const auto check = [&](const std::string& query, QuickDeckScope scope, std::optional<DAWTarget> target) {
        state.query = query;
        state.scope = scope;
        state.target = target;
        const std::string label = "«" + query + "» " + std::string(rawValue(scope)) +
                                  (target ? " " + rawValue(*target) : std::string());
        const QuickSearchOutcome fresh = quick_search::outcome(library, state, prepared);
        // Here ids, names and order are compared with the plain path. The comparison after it uses
        // whole plug-ins, because a reused element could keep stale fields under a correct id.
        EXPECT_EQ(ids(fresh), ids(plainOutcome(library, state, plain))) << label;
        // Lent the last list's plug-ins, as the panel does key by key: every plug-in whole, none left over.
        QuickSearchOutcome reused = quick_search::outcome(library, state, prepared, std::move(lent));
        EXPECT_EQ(reused.plugins, fresh.plugins) << label << " into a lent list";
        EXPECT_EQ(reused.widened, fresh.widened) << label << " into a lent list";
        // The list was moved away in the call, so it has to be filled again for the next check.
        lent = std::move(reused.plugins);
        // Without a catalogue and ranks, only the widest case is compared: all plug-ins and no
        // target.
        if (scope == QuickDeckScope::all && !target) {
            EXPECT_EQ(ids(quick_search::outcome(library, state, bare)),
                      ids(plainOutcome(library, state, plainBare)))
                << label << " without ranks";
        }
    };
    // A repeated id only changes where the hits come from: a few queries suffice there.
    const std::vector<std::string> few{"", "t", "tube", "fab", "zzzq"};
    // With unique ids this makes 25 queries × 3 scopes × 2 targets = 150 checks, with the repeated
    // id 5 × 3 × 2 = 30.
    for (const auto& query : GetParam() ? few : queries)
        for (const auto scope : {QuickDeckScope::all, QuickDeckScope::favorites, QuickDeckScope::recent})
            for (const auto target :
                 {std::optional<DAWTarget>{}, std::optional<DAWTarget>{DAWTarget::proTools}})
                check(query, scope, target);
}

INSTANTIATE_TEST_SUITE_P(IDs, QuickSearchEquivalence, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "OneHeldTwice" : "Unique";
                         });

// Compares scores directly, before sorting, folding or the cut could hide a difference. Every
// query meets every plug-in, also those it would not match.
TEST(QuickSearchRelevance, PreparedScoresAsThePlainOne) {
    const Library library = realisticLibrary();
    // Without a maker function the catalogue has to score by the plug-in's own manufacturer, which
    // is what the plain side does when given no maker name.
    const QuickSearchCatalog catalog(library, nullptr);
    // Single letters, text inside a word, digits and marks besides the names and makers: each settles
    // at another rule.
    for (const std::string query : {"tube",
                                    "fab filter pro",
                                    "fabfil",
                                    "waves",
                                    "universal audio 1176",
                                    "ü",
                                    "röhre t",
                                    "pro q 3",
                                    "delay mono",
                                    "",
                                    "zz",
                                    "t",
                                    "q",
                                    "7",
                                    "ube",
                                    "ilter",
                                    "76",
                                    "pro-q",
                                    "q 3",
                                    "é",
                                    "l ü",
                                    "audio"}) {
        // Prepared once per query and used for all plug-ins, so scoring one must not affect the
        // next.
        const PluginSearchIndex::RelevanceQuery prepared(query);
        for (std::size_t position = 0; position < library.plugins.size(); ++position) {
            const Plugin& plugin = library.plugins[position];
            EXPECT_EQ(prepared.score(PluginSearchIndex::RelevanceSubject::of(plugin)),
                      plainRelevance(plugin, query, std::nullopt))
                << query << " / " << plugin.name;
            // Reads the subject from the catalogue's text instead of building it from the plug-in.
            // Entries are taken by library position, so both must be in the same order.
            EXPECT_EQ(prepared.score(catalog.subject(catalog.entries()[position])),
                      plainRelevance(plugin, query, std::nullopt))
                << query << " / " << plugin.name << " read in place";
            // An empty maker, unlike a missing one, switches the manufacturer off; this is the
            // form the plain scoring uses for the words left after a maker.
            EXPECT_EQ(PluginSearchIndex::relevance(plugin, query, std::string_view{}),
                      plainRelevance(plugin, query, std::string_view{}))
                << query << " / " << plugin.name << " without maker";
        }
    }
}

} // namespace
} // namespace qel
