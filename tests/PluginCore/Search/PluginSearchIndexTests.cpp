/*
 * Exercises free-text search over a library: the word tables, the entry made for each plug-in, the
 * matching of a query by id or by list position, and the score that ranks hits. Most matching
 * tests share a fixture with a small fixed library. Its SetUp fills the library, then the sources
 * of extra words, and builds the index last, because an index is a snapshot of both. A test that
 * changes either one has to build a new index. The remaining tests make libraries of their own.
 */
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"

#include <gtest/gtest.h>

using namespace qel;
using Texts = std::vector<std::string>;
using IDs = std::set<std::string>;

namespace {

// The default bundle id is the same for each plug-in and belongs to no known product. Tests about
// suite terms or Pro Tools names pass a real one, since those words are found through the bundle
// id.
Plugin plugin(std::string id, std::string name, std::string maker,
              std::vector<PluginFormat> formats = {PluginFormat::au},
              std::string bundleID = "com.example.plugin") {
    Plugin p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    for (auto f : formats)
        p.installations.emplace_back("/Library/Audio/Plug-Ins/" + rawValue(f) + "/" + p.id, f, "1.0",
                                     bundleID, Texts{"arm64"});
    return p;
}

PluginDetails categorised(Texts categories, std::optional<Texts> tags = std::nullopt) {
    PluginDetails d;
    d.categories = std::move(categories);
    d.tags = std::move(tags);
    return d;
}

// The index answers with an unordered set; the ordered copy compares with the IDs literals and
// prints in a stable order.
IDs sorted(const std::unordered_set<std::string>& ids) {
    return IDs(ids.begin(), ids.end());
}

// A small library with the traps of free-text search: category words inside longer words, a maker
// name that holds a synonym, makers typed before product names.
struct SearchLibrary : ::testing::Test {
    Library library;
    // Kept beside the index so that a test can replace one source and build again with the others
    // unchanged.
    PluginSearchIndex::Sources sources;
    PluginSearchIndex index;

    // Without details no entry is made at all, which is what sends "dyn3" to the product hints for
    // its categories. The details are filed before the move, while the id can still be read.
    void add(Plugin p, std::optional<PluginDetails> details = std::nullopt) {
        if (details)
            library.details[p.id] = *details;
        library.plugins.push_back(std::move(p));
    }

    void SetUp() override {
        // The order matters: other tests rely on "proq" and "proc" at positions 0 and 1, "strip"
        // at 8 and "dyn3" at 13. New plug-ins belong at the end.
        add(plugin("proq", "Pro-Q 3", "FabFilter"), categorised({"EQ"}));
        add(plugin("proc", "Pro-C 2", "FabFilter"), categorised({"Dynamik"}));
        add(plugin("room", "Valhalla Room", "Valhalla DSP"), categorised({"Reverb"}));
        // Its category is Delay, so "hall" can find it just through the word in its name.
        // "Challenger" below holds the same letters inside a longer word and must not be found.
        add(plugin("halld", "Hall Designer", "TC Electronic"), categorised({"Delay"}));
        add(plugin("chall", "Challenger", "Acme"), categorised({"Distortion"}));
        add(plugin("rvbtool", "Reverberation Tool", "Acme"), categorised({"Effekt"}));
        add(plugin("freak", "Filter Freak", "Soundtoys"), categorised({"Modulation"}));
        add(plugin("tape", "Tape Echo 2", "Acme"), categorised({"Delay"}, Texts{"vintage", "lo-fi"}));
        add(plugin("strip", "Channel One", "Acme"), categorised({"Dynamik", "EQ"}));
        add(plugin("glue", "Bus Glue", "Acme"), categorised({"Dynamik"}));
        add(plugin("fader", "Fader Tool", "Acme"), categorised({"System"}));
        add(plugin("ech", "Échantillon", "Acme"), categorised({"Instrument"}));
        // Starts with a capital Greek omega, to cover case folding outside the Latin letters.
        add(plugin("omega", "\u03A9mega Bass", "Acme"), categorised({"Instrument"}));
        // Has no stored categories, and its bundle id is in mixed case; both matter to the checks
        // on its entry.
        add(plugin("dyn3", "Dyn3 Compressor/Limiter", "Avid", {PluginFormat::aax},
                   "com.avid.plugin.DynamicsIII"));
        Plugin chroma = plugin("chroma", "ChromaVerb", "Apple");
        chroma.includedIn = "Logic Pro";
        add(chroma, categorised({"Reverb"}));

        // Answers to the lower-case id alone, so the suite terms turn up just when the index
        // lowers the bundle id before asking.
        sources.aaxSuiteTerms = [](const std::string& bundleID) {
            return bundleID == "com.avid.plugin.dynamicsiii" ? Texts{"Dynamics III", "Pro Tools Dynamics"}
                                                             : Texts{};
        };
        sources.proToolsAliases = [](const Plugin& p) {
            return p.id == "room" ? Texts{"ValhallaRoom (mono)"} : Texts{};
        };
        // Built last, since plug-ins or sources added later would not reach it.
        index = PluginSearchIndex(library, sources);
    }

    IDs all() const {
        IDs out;
        for (const auto& p : library.plugins)
            out.insert(p.id);
        return out;
    }
};

} // namespace

TEST(PluginSearchIndex, ConstantTables) {
    // The sizes are pinned so that a word lost or added by accident shows up. A deliberate change
    // to the tables has to adjust these numbers.
    EXPECT_EQ(PluginSearchIndex::synonyms().size(), 29u);
    const auto& terms = PluginSearchIndex::categoryTerms();
    EXPECT_EQ(terms.size(), 59u);
    // The keys are in folded form, as query words are: "sattigung" has lost its umlaut. Several
    // words may lead to one category, as "dyn" and "dynamics" do.
    const std::pair<const char*, const char*> samples[] = {
        {"audiorestaurierung", "Restaurierung"},
        {"fx", "Effekt"},
        {"dyn", "Dynamik"},
        {"dynamics", "Dynamik"},
        {"hall", "Reverb"},
        {"filter", "EQ"},
        {"sattigung", "Harmonics"},
        {"sonst", "Sonstiges"},
        {"midi", "MIDI"},
        {"eq", "EQ"},
        {"anl", "Analyse"},
        {"synth", "Instrument"},
    };
    for (auto [word, raw] : samples) {
        // Stops the test if the word is absent, because the next line reads through the iterator
        // found.
        ASSERT_TRUE(terms.contains(word)) << word;
        EXPECT_EQ(terms.find(word)->second, raw) << word;
    }
    EXPECT_FALSE(terms.contains("reverberation"));
}

TEST(PluginSearchIndex, QueryWordsSplitAtBlanksPlusAmpersandAndComma) {
    // Hyphens, dots and slashes are dropped without splitting, so "Pro-Q" gives "proq" and "x.y/z"
    // gives "xyz". A no-break space and a line break split like a blank.
    EXPECT_EQ(PluginSearchIndex::queryWords(" Pro-Q 3+hall&echo,  fab\u00A0filter\nx.y/z "),
              (Texts{"proq", "3", "hall", "echo", "fab", "filter", "xyz"}));
    // "--" is a word until folding leaves nothing of it; such empty words are dropped and not
    // searched for.
    EXPECT_EQ(PluginSearchIndex::queryWords(" + & , -- "), Texts{});
    EXPECT_EQ(PluginSearchIndex::queryWords("Sättigung"), Texts{"sattigung"});
}

TEST_F(SearchLibrary, EntryHoldsEverySearchWord) {
    const auto& tape = index.entries().at("tape");
    EXPECT_EQ(tape.categories, Texts{"Delay"});
    // The folded parts are joined without separators: the name, three maker spellings, the format,
    // the tags, then the category's words. The maker stands there three times even though its
    // spellings are the same.
    EXPECT_EQ(tape.text, "tapeecho2acmeacmeacmeauvintagelofidelaydelaydly");
    EXPECT_EQ(tape.makerKey, "acme");
    // The same text without the three maker parts. Queries that begin with the maker are tested
    // against it, so that the maker's name cannot satisfy the words that follow.
    EXPECT_EQ(tape.textWithoutMaker, "tapeecho2auvintagelofidelaydelaydly");
    // Whole words without repeats, shorter ones first and alphabetical within one length. The tag
    // "lo-fi" is split into "lo" and "fi" here, whereas the joined text holds "lofi".
    EXPECT_EQ(tape.literalTerms,
              (Texts{"2", "au", "fi", "lo", "dly", "acme", "echo", "tape", "delay", "vintage"}));

    // Text beyond ASCII is folded as the whole joined text would be.
    EXPECT_EQ(index.entries().at("ech").text,
              Plugin::normalized("Échantillon Acme Acme Acme AU Instrument Instrument INST"));
    // The capital omega has become a small one, so either form typed in a query finds this entry.
    EXPECT_EQ(index.entries().at("omega").textWithoutMaker, "\u03C9megabassauinstrumentinstrumentinst");

    const auto& glue = index.entries().at("glue");
    // The category allows the dynamics sub-types, and the name "Bus Glue" brings VCA in addition
    // to the compressor. Their search words close the text, as the next check shows.
    EXPECT_EQ(glue.subtypes, (std::vector<PluginSubtype>{PluginSubtype::compressor, PluginSubtype::vca}));
    EXPECT_TRUE(glue.text.ends_with("kompressorkompressorcompressorcompvcavcabuscompressor"));

    // Suite terms of AAX bundles (looked up in lower case), Pro Tools aliases, the parent product.
    const auto& dyn3Terms = index.entries().at("dyn3").literalTerms;
    // "iii" stands in neither the name nor the maker. It comes from the suite term "Dynamics III"
    // and so proves that the bundle id was looked up in lower case.
    EXPECT_NE(std::find(dyn3Terms.begin(), dyn3Terms.end(), "iii"), dyn3Terms.end());
    EXPECT_TRUE(index.entries().at("room").text.ends_with("valhallaroommono"));
    EXPECT_TRUE(index.entries().at("chroma").text.ends_with("logicproenthaltenstock"));
    // Without stored categories the product hints name them; the sub-types follow from those.
    EXPECT_EQ(index.entries().at("dyn3").categories,
              ProductHints::categories(library.plugins[13], PluginDetails{}));
    // Fixes the hinted value itself, because the comparison before it would also hold if both
    // sides were wrong in the same way.
    EXPECT_EQ(index.entries().at("dyn3").categories, Texts{"Dynamik"});
    EXPECT_EQ(index.entries().at("dyn3").subtypes,
              (std::vector<PluginSubtype>{PluginSubtype::compressor, PluginSubtype::limiter}));
}

TEST_F(SearchLibrary, MatchingFollowsCategoryWordsMakersAndSubstrings) {
    struct Case {
        const char* query;
        IDs expected;
    };
    // "filter" finds "proq" and "strip" as a word for EQ and "freak" by its name. "fa" is too
    // short to count as a maker, so it is a plain substring and also hits "fader". In "acme acme"
    // the first word is taken as the maker, and the second finds nothing in the text without the
    // maker. "3fabfilter" runs across the join between name and maker in "proq3fabfilter".
    const Case cases[] = {
        // Category words: the category or the whole word, never a part of a longer word.
        {"hall", {"room", "halld", "chroma"}},
        {"reverb", {"room", "chroma"}},
        {"filter", {"proq", "strip", "freak"}},
        {"EQ", {"proq", "strip"}},
        // A maker typed alone, in full or as a beginning of three characters or more.
        {"fabfilter", {"proq", "proc"}},
        {"FabFil", {"proq", "proc"}},
        {"fab", {"proq", "proc"}},
        {"fa", {"proq", "proc", "fader"}},
        // The maker in front: only the words after it are tested, against the text without the maker.
        {"fab filter pro q", {"proq"}},
        {"fabfilter proc", {"proc"}},
        {"acme tape", {"tape"}},
        {"acme acme", {}},
        // Plain words match anywhere in the joined text.
        {"proq", {"proq"}},
        {"pro-q 3", {"proq"}},
        {"echantillon", {"ech"}},
        {"Échantillon", {"ech"}},
        {"kompressor vca", {"glue"}},
        {"vintage+delay", {"tape"}},
        {"dynamics iii", {"dyn3"}},
        {"stock", {"chroma"}},
        {"enthalten logic", {"chroma"}},
        {"valhallaroom mono", {"room"}},
        {"zz", {}},
        // Single characters, words across word boundaries, the whole text, letters beyond ASCII.
        {"q", {"proq", "strip"}}, // "eq" among the category words of the channel strip
        {"3", {"proq", "dyn3"}},
        {"3fabfilter", {"proq"}},
        {"challengeracme", {"chall"}},
        {"\u03A9", {"omega"}},
        {"\u03C9mega", {"omega"}},
        {"fi", {"proq", "proc", "tape", "freak"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sorted(index.matching(c.query)), c.expected) << c.query;

    // A query without words sets no condition, so it returns the whole library; the next query has
    // nothing but separators and counts as the same.
    EXPECT_EQ(sorted(index.matching("")), all());
    EXPECT_EQ(sorted(index.matching(" + & ,\t")), all());
}

TEST_F(SearchLibrary, CopiesAnswerAlikeAndAnEmptyIndexFindsNothing) {
    const PluginSearchIndex copy = index;
    EXPECT_EQ(copy, index);
    EXPECT_EQ(sorted(copy.matching("acme tape")), IDs{"tape"});
    // The pointer leads into the copy's own entries and not those of the original, so it is good
    // for as long as the copy is.
    EXPECT_EQ(copy.entry("tape"), &copy.entries().at("tape"));
    EXPECT_EQ(copy.entry("nope"), nullptr);

    const PluginSearchIndex empty;
    // A query without words means each indexed plug-in, and here there are none.
    EXPECT_TRUE(empty.matching("").empty());
    EXPECT_TRUE(PluginSearchIndex(Library{}).matching("").empty());
}

TEST_F(SearchLibrary, PositionsOnlyForTheIndexedList) {
    using Positions = std::optional<std::vector<std::size_t>>;
    // Positions refer to the plug-in list that is passed in, and come in ascending order.
    EXPECT_EQ(index.matchingPositions(library, "fab", {}), (Positions{{0, 1}}));
    EXPECT_EQ(index.matchingPositions(library, "", {"EQ", "Dynamik"}), (Positions{{8}}));
    // No hit gives an empty list. That differs from no value, which says that the index does not
    // fit this list and the caller has to match by id.
    EXPECT_EQ(index.matchingPositions(library, "zz", {}), Positions{std::vector<std::size_t>{}});

    Library reordered = library;
    // "proc" still stands at position 1, yet there is no answer at all: the list has to agree as a
    // whole.
    std::swap(reordered.plugins[0], reordered.plugins[5]);
    EXPECT_EQ(index.matchingPositions(reordered, "fab", {}), std::nullopt);
    Library shorter = library;
    shorter.plugins.pop_back();
    EXPECT_EQ(index.matchingPositions(shorter, "fab", {}), std::nullopt);
    Library repeated = library;
    repeated.plugins.push_back(repeated.plugins[0]);
    // Even an index made from this very list gives no positions, because an id held twice has a
    // single entry and so no single place.
    EXPECT_EQ(PluginSearchIndex(repeated).matchingPositions(repeated, "fab", {}), std::nullopt);

    // A lookup that fits the list answers the same; one of another list is not read.
    const LibraryLookup own(library), ofReordered(reordered);
    EXPECT_EQ(index.matchingPositions(library, "fab", {}, &own), (Positions{{0, 1}}));
    // The lookup fits the list, but the index was made from another order, so a fitting lookup
    // cannot rescue the answer.
    EXPECT_EQ(index.matchingPositions(reordered, "fab", {}, &ofReordered), std::nullopt);
    EXPECT_EQ(index.matchingPositions(library, "fab", {}, &ofReordered), (Positions{{0, 1}}));
    EXPECT_EQ(index.matchingPositions(reordered, "fab", {}, &own), std::nullopt);
    // The lookup has to return the ids by position exactly as the list holds them.
    for (std::size_t i = 0; i < library.plugins.size(); ++i)
        EXPECT_EQ(own.id(i), library.plugins[i].id);
}

// Every category word finds its category's plug-ins and those that hold it as a whole search
// word, never as part of a longer one: checked against the entries themselves.
TEST(PluginSearchIndex, CategoryWordsMatchTheirCategoryOrAWholeWord) {
    Library library;
    std::vector<std::string> words;
    for (const auto& [word, category] : PluginSearchIndex::categoryTerms())
        words.push_back(word);
    // Makes three plug-ins per word: one with it as a whole tag, one with it inside longer tags at
    // either end, and one in its category. The first two are filed under Effekt, so for words that
    // mean Effekt all of them are rightly found.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        library.plugins.push_back(plugin("whole-" + w, "Tool " + std::to_string(i), "Acme"));
        library.details["whole-" + w] = categorised({"Effekt"}, Texts{w});
        library.plugins.push_back(plugin("longer-" + w, "Tool " + std::to_string(i), "Acme"));
        library.details["longer-" + w] = categorised({"Effekt"}, Texts{w + "zz", "zz" + w});
        library.plugins.push_back(plugin("category-" + w, "Thing " + std::to_string(i), "Acme"));
        library.details["category-" + w] = categorised({PluginSearchIndex::categoryTerms().at(w)});
    }
    const PluginSearchIndex index(library);
    for (const auto& w : words) {
        const std::string& category = PluginSearchIndex::categoryTerms().at(w);
        IDs expected;
        // The expected ids are worked out by the plain rule from each entry, without the search
        // itself, so a shortcut in the index cannot hide its own errors.
        for (const auto& [id, entry] : index.entries()) {
            const bool inCategory = std::find(entry.categories.begin(), entry.categories.end(), category) !=
                                    entry.categories.end();
            const bool wholeWord = std::find(entry.literalTerms.begin(), entry.literalTerms.end(), w) !=
                                   entry.literalTerms.end();
            if (inCategory || wholeWord)
                expected.insert(id);
        }
        // Makes sure that the rule expects something. If the entries had lost their words or
        // categories, both sides could agree on too little.
        EXPECT_TRUE(expected.contains("whole-" + w)) << w;
        EXPECT_TRUE(expected.contains("category-" + w)) << w;
        EXPECT_EQ(sorted(index.matching(w)), expected) << w;
        // Collected in list order, which is the order in which the index returns positions.
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < library.plugins.size(); ++i)
            if (expected.contains(library.plugins[i].id))
                positions.push_back(i);
        const LibraryLookup lookup(library);
        // The ids are unique here, so positions must be given; an answer without a value would not
        // equal the list.
        EXPECT_EQ(index.matchingPositions(library, w, {}, &lookup), positions) << w;
    }
}

TEST_F(SearchLibrary, RequiredCategoriesMustAllBePresent) {
    // "strip" is the one plug-in with both categories. Having one of the two is not enough.
    EXPECT_EQ(sorted(index.matching("", {"EQ", "Dynamik"})), IDs{"strip"});
    EXPECT_EQ(sorted(index.matching("", {"Dynamik"})), (IDs{"proc", "strip", "glue", "dyn3"}));
    EXPECT_EQ(sorted(index.matching("pro-c", {"Dynamik"})), IDs{"proc"});
    EXPECT_EQ(sorted(index.matching("", {"eq"})), IDs{}); // exact raw values only

    // A category text that is no raw value can still be required exactly.
    sources.categories = [](const Plugin& p, const PluginDetails& d) {
        return p.id == "fader" ? Texts{"System", "Custom"} : ProductHints::categories(p, d);
    };
    // The index from SetUp was made with the earlier source and would not know the new category.
    index = PluginSearchIndex(library, sources);
    // "tool" also stands in "Reverberation Tool", so it is the required category that leaves
    // "fader" alone.
    EXPECT_EQ(sorted(index.matching("tool", {"Custom"})), IDs{"fader"});
    EXPECT_EQ(sorted(index.matching("", {"Custom", "EQ"})), IDs{});
}

TEST(PluginSearchIndex, FirstPluginOfAnIdWinsAndDeactivatedPluginsAreLeftOut) {
    Library library;
    // The two copies differ in name, which shows which of them supplied the entry. The words of
    // the second cannot be searched for.
    library.plugins = {plugin("same", "First", "Acme"), plugin("same", "Second", "Acme")};
    // Plug-ins that the user has switched off live in a list of their own, which the index does
    // not read.
    library.disabledPlugins = std::vector<Plugin>{plugin("off", "Old", "Acme")};
    PluginSearchIndex index(library);
    ASSERT_EQ(index.entries().size(), 1u);
    EXPECT_TRUE(index.entries().at("same").text.starts_with("first"));
    EXPECT_EQ(sorted(index.matching("second")), IDs{});
    EXPECT_EQ(sorted(index.matching("old")), IDs{});
}

// Unset, the Pro Tools names are the menu identity's own: a product Pro Tools lists as "APB DC-2"
// is found by that name, one without aliases gains nothing.
TEST(PluginSearchIndex, TheProToolsMenuAliasesAreSearchWordsByDefault) {
    Library library;
    library.plugins.push_back(
        plugin("dc2", "DC2 Dual Comp", "McDSP", {PluginFormat::aax}, "com.mcdsp.aax.dc2_dualcomp_apb"));
    library.plugins.push_back(
        plugin("proq", "Pro-Q 3", "FabFilter", {PluginFormat::aax}, "com.fabfilter.Pro-Q.3"));
    const PluginSearchIndex index(library);
    EXPECT_EQ(sorted(index.matching("apb")), IDs{"dc2"});
    EXPECT_EQ(sorted(index.matching("apb dc-2")), IDs{"dc2"});
    // The bundle id holds "apb" as well. Finding nothing once the aliases are switched off proves
    // that the alias was what matched, not the bundle id.
    PluginSearchIndex::Sources none;
    none.proToolsAliases = [](const Plugin&) { return Texts{}; };
    EXPECT_TRUE(PluginSearchIndex(library, none).matching("apb").empty());
    // "proq" has no Pro Tools alias, so its entry is the same with and without that source.
    EXPECT_EQ(index.entries().at("proq"), PluginSearchIndex(library, none).entries().at("proq"));
}

TEST(PluginSearchIndex, ALargeLibraryGivesTheSameEntriesAsSinglePlugins) {
    // Large enough to be indexed on more than one thread.
    Library library;
    const char* words[] = {"Pro", "Tape", "Echo", "Comp", "Glue", "Hall", "Q", "Filter", "Opto", "Limit"};
    const char* categories[] = {"EQ", "Dynamik", "Reverb", "Delay"};
    // The name follows from the number: 454 takes word 4, then word 45 % 10 = 5, which gives "Glue
    // Hall 454". The number at the end makes each name unique.
    for (int i = 0; i < 4500; ++i) {
        Plugin p = plugin("id" + std::to_string(i),
                          std::string(words[i % 10]) + " " + words[(i / 10) % 10] + " " + std::to_string(i),
                          "Maker " + std::to_string(i % 37));
        // Odd numbers get stored categories, even ones go through the product hints, so both ways
        // are covered in one index.
        if (i % 2)
            library.details[p.id] = categorised({categories[i % 4]});
        library.plugins.push_back(std::move(p));
    }
    library.plugins.push_back(plugin("id7", "Repeated", "Other"));
    const PluginSearchIndex index(library);
    // The list holds 4501 plug-ins, but the repeated "id7" adds no entry of its own.
    ASSERT_EQ(index.entries().size(), 4500u);
    // The step is odd, so the samples alternate between plug-ins with and without stored details.
    for (int i = 0; i < 4500; i += 97) {
        Library single;
        single.plugins = {library.plugins[static_cast<std::size_t>(i)]};
        const auto& id = single.plugins[0].id;
        if (library.details.contains(id))
            single.details[id] = library.details.at(id);
        // An entry must depend on its own plug-in alone, not on its neighbours or on how the work
        // was divided.
        EXPECT_EQ(index.entries().at(id), PluginSearchIndex(single).entries().at(id)) << id;
    }
    // Hyphens do not split, so this is the single word "gluehall454", which has to be found across
    // the blanks of the name.
    EXPECT_EQ(sorted(index.matching("glue-hall-454")), IDs{"id454"});
    EXPECT_EQ(index.matchingPositions(library, "", {}), std::nullopt); // "id7" is there twice
}

TEST(PluginSearchIndex, CategoriesComeFromTheProductHintsUnlessGiven) {
    Library library;
    library.plugins = {plugin("a", "Thing", "Acme"), plugin("b", "Other", "Acme")};
    library.details["a"] = categorised({"Reverb"});
    // An empty stored list counts as no categories, so the product hints are asked, just as for a
    // plug-in without details.
    library.details["b"] = categorised({});
    PluginSearchIndex index(library);
    EXPECT_EQ(index.entries().at("a").categories, Texts{"Reverb"});
    EXPECT_EQ(index.entries().at("b").categories,
              ProductHints::categories(library.plugins[1], library.details["b"]));

    // The built-in AAX suites give their search terms without a source of their own.
    library.plugins.push_back(
        plugin("eq3", "EQ3 7-Band", "Avid", {PluginFormat::aax}, "com.avid.plugin.EQIII"));
    EXPECT_EQ(sorted(PluginSearchIndex(library).matching("eq iii")), IDs{"eq3"});

    PluginSearchIndex::Sources hints;
    // Covers a source that answers for one plug-in and returns nothing for the other; the entry
    // for "b" must show the given category instead of the hinted one.
    hints.categories = [](const Plugin& p, const PluginDetails&) {
        return p.id == "b" ? Texts{"EQ"} : Texts{};
    };
    EXPECT_EQ(PluginSearchIndex(library, hints).entries().at("b").categories, Texts{"EQ"});
}

TEST(PluginSearchIndex, MakerPrefixRemainder) {
    using R = std::optional<Texts>;
    // Words are joined until they spell the maker key: "fab" and "filter" make "fabfilter", and
    // what follows is the remainder.
    EXPECT_EQ(PluginSearchIndex::remainder("fabfilter", {"fab", "filter", "pro", "q"}),
              (R{Texts{"pro", "q"}}));
    // A beginning of the maker's name is enough if it is the last word. The empty remainder means
    // that the maker was typed alone, while no value means that the query does not start with the
    // maker.
    EXPECT_EQ(PluginSearchIndex::remainder("fabfilter", {"fabfil"}), R{Texts{}});
    EXPECT_EQ(PluginSearchIndex::remainder("fabfilter", {"fabfilter"}), R{Texts{}});
    // Two characters are too few for a beginning, so this stays an ordinary word.
    EXPECT_EQ(PluginSearchIndex::remainder("fabfilter", {"fa"}), std::nullopt);
    EXPECT_EQ(PluginSearchIndex::remainder("fabfilter", {"fabx"}), std::nullopt);
    // An unfinished maker name cannot be followed by a word that does not continue it; "fabx" is
    // no beginning of the key.
    EXPECT_EQ(PluginSearchIndex::remainder("fabfilter", {"fab", "x"}), std::nullopt);
    EXPECT_EQ(PluginSearchIndex::remainder("fabfilter", {}), std::nullopt);
    // Even a full match needs three characters, or a one-letter maker would swallow ordinary query
    // words.
    EXPECT_EQ(PluginSearchIndex::remainder("a", {"a"}), std::nullopt);
}

TEST(PluginSearchIndex, RelevanceScores) {
    const Plugin tape = plugin("t", "Tape Echo 2", "Acme");
    struct Case {
        const char* query;
        int score;
    };
    // The beginning of a name scores 800 less one point per character left over: "tapeecho2" has
    // five more than "tape", hence 795. With the maker in front the scores fit 700 plus a quarter
    // of the remainder's own score, rounded down: 795 / 4 gives 198, so 898, and 100 / 4 gives
    // 725. A query without words scores 0, while words that hit nothing still score 100.
    const Case cases[] = {
        {"tape echo 2", 1000}, {"Tape-Echo2", 1000}, {"tape", 795},    {"acme", 700},
        {"acme tape", 898},    {"ta ec", 650},       {"pe echo", 500}, {"ac", 300},
        {"echo zz", 200},      {"zz", 100},          {"", 0},          {" - ", 0},
        {"acme zz", 725},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginSearchIndex::relevance(tape, c.query), c.score) << c.query;

    // The maker name passed in replaces the plug-in's own; an empty one switches the maker rules off.
    EXPECT_EQ(PluginSearchIndex::relevance(tape, "acme corp", "Acme Corp"), 700);
    // With an empty maker name, "acme" falls from 700 to the 100 of a query that hits nothing, and
    // "ac" falls from 300 to the same.
    EXPECT_EQ(PluginSearchIndex::relevance(tape, "acme", ""), 100);
    EXPECT_EQ(PluginSearchIndex::relevance(tape, "ac", ""), 100);

    // The channel-layout suffix is not part of the product name.
    EXPECT_EQ(PluginSearchIndex::relevance(plugin("s", "Tape Echo 2 (Stereo)", "Acme"), "tape echo 2"), 1000);
    // The beginning of a long name loses at most 100.
    EXPECT_EQ(PluginSearchIndex::relevance(plugin("l", std::string(200, 'x'), "Acme"), "x"), 700);
}
