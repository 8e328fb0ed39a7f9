/*
 * Exercises the value that describes one plug-in search: how it is built, written to and read from
 * JSON, checked against limits, put into words and finally applied to a library. The first tests
 * use that value alone. The later ones share a fixture that holds a library, channel layouts and
 * DSP ids reported by hosts, and whose matching() compares the result by id with the result by
 * position. It builds a new index on each call, so a test may change the library between two calls
 * and see the effect.
 */
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Model/Library.h"
#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Search/PluginSearchIndex.h"
#include "PluginCore/Search/PluginSearchMatch.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;
using F = PluginFormat;
using Channels = PluginChannels::Filter;
using Texts = std::vector<std::string>;
using Formats = std::vector<PluginFormat>;

namespace {

// Reads the array under a key as plain strings, so that a JSON list can be compared directly with
// a Texts literal.
Texts textsAt(const json::Value& object, std::string_view key) {
    return json::stringArray(object.at(key));
}

} // namespace

// The raw texts are what the JSON form stores, so both their spelling and the order of the scopes
// are pinned. Reading one back is case-sensitive: "Favorites" gives no scope, while "favorites"
// does.
TEST(PluginSearchScope, RawValues) {
    Texts raws;
    for (auto s : allPluginSearchScopes) {
        raws.push_back(rawValue(s));
        EXPECT_EQ(pluginSearchScopeFromRaw(rawValue(s)), s);
    }
    EXPECT_EQ(raws, (Texts{"all", "favorites", "missing", "rosetta"}));
    EXPECT_EQ(pluginSearchScopeFromRaw("Favorites"), std::nullopt);
}

TEST(PluginSearchCriteria, ConstructorNormalises) {
    // The three text lists are given out of order on purpose, to show which ones the constructor
    // sorts. Categories, the list of each maker and the sub-types come back in alphabetical order,
    // while the formats stay as vst, au.
    PluginSearchCriteria c(" Comp ", std::string("FabFilter"), {"EQ", "Dynamik", "Analyse"}, F::vst3, F::au,
                           DAWTarget::logic, Formats{F::vst, F::au}, PluginSearchScope::favorites, true,
                           {{"Waves", {"Reverb", "EQ"}}, {"acme", {}}}, {"Opto", "FET"}, Channels::stereo,
                           "dsp");
    EXPECT_EQ(c.query, " Comp "); // never trimmed
    EXPECT_EQ(c.categories, (Texts{"Analyse", "Dynamik", "EQ"}));
    EXPECT_EQ(c.compatibleFormats, (Formats{F::vst, F::au})); // order kept
    EXPECT_EQ(c.manufacturerCategories.at("Waves"), (Texts{"EQ", "Reverb"}));
    // A maker with an empty list keeps its key; the constructor does not drop the entry.
    EXPECT_EQ(c.manufacturerCategories.at("acme"), Texts{});
    EXPECT_EQ(c.subtypes, (Texts{"FET", "Opto"}));
    EXPECT_EQ(c.channels, "stereo");
    EXPECT_EQ(c.channelFilter(), Channels::stereo);
    EXPECT_EQ(c.engine, "dsp");

    // The neutral arguments give the neutral value.
    PluginSearchCriteria neutral("", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                 PluginSearchScope::all, false, {}, {}, Channels::all, "all");
    // The constructor turns an empty sub-type list, Channels::all and the engine "all" into unset
    // fields. Without that, a search built from untouched controls would differ from a default one
    // and would write extra JSON keys.
    EXPECT_EQ(neutral, PluginSearchCriteria{});
    EXPECT_EQ(neutral.subtypes, std::nullopt);
    EXPECT_EQ(neutral.channels, std::nullopt);
    EXPECT_EQ(neutral.channelFilter(), Channels::all);
    EXPECT_EQ(neutral.engine, std::nullopt);
}

TEST(PluginSearchCriteria, ChannelFilterStoredByItsRawValue) {
    // Runs over the whole filter table, so a filter added there is covered for storing, reading
    // back and JSON without a change here.
    for (auto filter : PluginChannels::allFilters) {
        PluginSearchCriteria c("", std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               PluginSearchScope::all, false, {}, {}, filter, "all");
        const auto raw = PluginChannels::rawValue(filter);
        // Channels::all is the one filter that is stored as no value; the others are stored as
        // their raw text.
        EXPECT_EQ(c.channels, filter == Channels::all ? std::nullopt : std::optional(raw)) << raw;
        EXPECT_EQ(c.channelFilter(), filter) << raw;
        json::Value o = c.toJson();
        EXPECT_EQ(o.contains("channels"), filter != Channels::all) << raw;
        // The key is absent for Channels::all, so its text may be looked up just for the other
        // filters.
        if (filter != Channels::all) {
            EXPECT_EQ(o.at("channels").asString(), raw);
        }
        // The value goes through written text and the parser, not just through a json::Value, so
        // that the stored form itself is covered.
        EXPECT_EQ(PluginSearchCriteria::fromJson(json::parse(json::write(o))), c) << raw;
    }
    // A stored "all" is kept as stored, and applies as no filter.
    PluginSearchCriteria stored;
    stored.channels = "all";
    // Equality compares the stored fields and not their effect: "all" and an unset channel filter
    // the same way, yet the two values are unequal.
    EXPECT_NE(stored, PluginSearchCriteria{});
    EXPECT_EQ(stored.channelFilter(), Channels::all);
    stored.channels = "Mono"; // raw values are case-sensitive
    EXPECT_EQ(stored.channelFilter(), Channels::all);
}

TEST(PluginSearchCriteria, JsonWritesOptionalKeysOnlyWhenPresent) {
    // Five keys are written even for the neutral value, in alphabetical order. The optional fields
    // are left out entirely rather than written as null.
    EXPECT_EQ(json::write(PluginSearchCriteria{}.toJson(), json::Style::compact),
              R"({"categories":[],"includeSystemComponents":false,"manufacturerCategories":{},)"
              R"("query":"","scope":"all"})");

    // Sets each optional field, so that each optional key has to appear. The formats are given as
    // reaper, au to show that their order survives writing.
    PluginSearchCriteria full("verb", std::string("Valhalla DSP"), {"Reverb"}, F::au, F::reaper,
                              DAWTarget::reaper, Formats{F::reaper, F::au}, PluginSearchScope::rosetta, true,
                              {{"Valhalla", {"Reverb"}}}, {"x"}, Channels::multichannel, "native");
    json::Value o = full.toJson();
    // Formats and DAWs have separate raw texts: the REAPER format is written in capitals, the DAW
    // of the same name in lower case. The two must not be swapped when reading.
    EXPECT_EQ(o.at("format").asString(), "AU");
    EXPECT_EQ(o.at("sidebarFormat").asString(), "REAPER");
    EXPECT_EQ(o.at("daw").asString(), "reaper");
    EXPECT_EQ(textsAt(o, "compatibleFormats"), (Texts{"REAPER", "AU"}));
    EXPECT_EQ(o.at("scope").asString(), "rosetta");
    EXPECT_EQ(textsAt(o.at("manufacturerCategories"), "Valhalla"), Texts{"Reverb"});
    // Reading does not sort, so equality here also shows that the lists were written in the order
    // in which the constructor left them.
    EXPECT_EQ(PluginSearchCriteria::fromJson(json::parse(json::write(o))), full);
}

TEST(PluginSearchCriteria, JsonReadsValuesAsStored) {
    // Neither sorted nor validated; unknown channel, engine and sub-type texts are plain strings.
    auto c = PluginSearchCriteria::fromJson(json::parse(R"({
        "query": "q", "categories": ["Reverb", "EQ", "eq"], "scope": "missing",
        "includeSystemComponents": false, "manufacturerCategories": {"A": ["Reverb", "EQ"]},
        "subtypes": [], "channels": "surround", "engine": "all", "manufacturer": null, "extra": 1})"));
    // Both spellings of "EQ" stay, in stored order. Reading neither sorts, merges nor rejects
    // category texts; whether they are acceptable is left to isValid().
    EXPECT_EQ(c.categories, (Texts{"Reverb", "EQ", "eq"}));
    EXPECT_EQ(c.manufacturerCategories.at("A"), (Texts{"Reverb", "EQ"}));
    // An empty stored list stays an empty list here, whereas the constructor turns an empty list
    // into an unset field. Code that checks sub-types therefore has to cope with both.
    EXPECT_EQ(c.subtypes, Texts{});
    EXPECT_EQ(c.channels, "surround");
    EXPECT_EQ(c.channelFilter(), Channels::all); // filters nothing
    EXPECT_EQ(c.engine, "all");
    // A null counts as an absent value, and the unknown key "extra" in the same text does not stop
    // the reading.
    EXPECT_EQ(c.manufacturer, std::nullopt);
    EXPECT_EQ(c.scope, PluginSearchScope::missing);
}

TEST(PluginSearchCriteria, JsonRefusesMissingKeysWrongTypesAndUnknownRawValues) {
    // The required keys are split into two pieces so that a case can leave out the makers or give
    // them a wrong type, while the rest of the object stays correct.
    const std::string base = R"("query":"","categories":[],"scope":"all","includeSystemComponents":false)";
    const std::string makers = R"("manufacturerCategories":{})";
    // The first five texts each lack one required key. The others carry the full set but give one
    // value a wrong type or an unknown raw text. Raw texts must match exactly, so "au" is refused
    // as a format and "Reaper" as a DAW.
    const std::string broken[] = {
        "{" + base + "}", // without manufacturerCategories
        R"({"categories":[],"scope":"all","includeSystemComponents":false,)" + makers + "}",
        R"({"query":"","scope":"all","includeSystemComponents":false,)" + makers + "}",
        R"({"query":"","categories":[],"includeSystemComponents":false,)" + makers + "}",
        R"({"query":"","categories":[],"scope":"all",)" + makers + "}",
        "{" + base + R"(,"manufacturerCategories":{"A":"EQ"}})",
        "{" + base + R"(,"manufacturerCategories":[]})",
        "{" + base + "," + makers + R"(,"scope":"everything"})",
        "{" + base + "," + makers + R"(,"format":"CLAP"})",
        "{" + base + "," + makers + R"(,"sidebarFormat":"au"})",
        "{" + base + "," + makers + R"(,"daw":"Reaper"})",
        "{" + base + "," + makers + R"(,"compatibleFormats":["AU","LV2"]})",
        "{" + base + "," + makers + R"(,"includeSystemComponents":"false"})",
        "{" + base + "," + makers + R"(,"channels":1})",
        "{" + base + "," + makers + R"(,"subtypes":"Opto"})",
    };
    // Parsing and reading are both inside the check, and the text is printed on failure because
    // the cases have no labels.
    for (const auto& text : broken)
        EXPECT_THROW(PluginSearchCriteria::fromJson(json::parse(text)), json::JsonError) << text;
    // The counterpart to the refusals: the two pieces together are accepted, so what is refused
    // above is due to the change made in each text.
    EXPECT_NO_THROW(PluginSearchCriteria::fromJson(json::parse("{" + base + "," + makers + "}")));
}

// ---- Limits and summary

namespace {

// Starts from the neutral value and sets fields directly, past the constructor. That is what lets
// the tests below hold states the constructor would tidy away, such as unsorted categories, an
// empty sub-type list or a stored "all".
PluginSearchCriteria criteria(std::function<void(PluginSearchCriteria&)> change) {
    PluginSearchCriteria c;
    change(c);
    return c;
}

} // namespace

TEST(PluginSearchCriteria, ValidityLimits) {
    // These are the fifteen category names that isValid() accepts, in their exact spelling. The
    // list serves both as the largest valid selection and as the base for lists that are one too
    // long.
    const Texts fifteen{"EQ",         "Dynamik",    "Harmonics", "Distortion", "Reverb",        "Delay",
                        "Modulation", "Instrument", "MIDI",      "Monitoring", "Restaurierung", "Analyse",
                        "Effekt",     "System",     "Sonstiges"};
    std::map<std::string, Texts> thousandMakers, tooManyMakers;
    for (int i = 0; i < 1000; ++i)
        thousandMakers["Maker " + std::to_string(i)] = {"EQ"};
    // The extra maker has an empty category list, so it adds nothing but one to the count: 1000
    // entries pass and 1001 fail.
    tooManyMakers = thousandMakers;
    tooManyMakers["One more"] = {};

    struct Case {
        const char* label;
        PluginSearchCriteria criteria;
        bool valid;
    };
    // The limits are tried on both sides: 1000 and 1001 for the query, 200 and 201 for a maker, 15
    // and 16 for categories, 1000 and 1001 for the maker entries. Changing a limit means changing
    // both of its cases.
    const Case cases[] = {
        {"neutral", {}, true},
        {"query of 1000", criteria([](auto& c) { c.query = std::string(1000, 'x'); }), true},
        {"query of 1001", criteria([](auto& c) { c.query = std::string(1001, 'x'); }), false},
        {"query of 1000 two-byte characters", criteria([](auto& c) {
             // Each of these characters takes two bytes in UTF-8, so the query is 2000 bytes long
             // and still valid. The limit counts characters, and measuring the string's size()
             // would refuse this case.
             for (int i = 0; i < 1000; ++i)
                 c.query += "ä";
         }),
         true},
        {"maker of 200", criteria([](auto& c) { c.manufacturer = std::string(200, 'm'); }), true},
        {"maker of 201", criteria([](auto& c) { c.manufacturer = std::string(201, 'm'); }), false},
        {"all fifteen categories", criteria([&](auto& c) { c.categories = fifteen; }), true},
        {"sixteen categories", criteria([&](auto& c) {
             // The sixteenth entry repeats a known name, so the refusal cannot come from an
             // unknown category.
             c.categories = fifteen;
             c.categories.push_back("EQ");
         }),
         false},
        {"category in lower case", criteria([](auto& c) { c.categories = {"eq"}; }), false},
        {"1000 makers", criteria([&](auto& c) { c.manufacturerCategories = thousandMakers; }), true},
        {"1001 makers", criteria([&](auto& c) { c.manufacturerCategories = tooManyMakers; }), false},
        {"maker key of 201",
         criteria([](auto& c) { c.manufacturerCategories[std::string(201, 'k')] = {"EQ"}; }), false},
        {"maker list with a title", criteria([](auto& c) { c.manufacturerCategories["A"] = {"Dynamics"}; }),
         false},
        {"maker list of sixteen", criteria([&](auto& c) {
             // The list of a single maker obeys the same rules as the main category list, both for
             // the number of entries and for the exact names.
             c.manufacturerCategories["A"] = fifteen;
             c.manufacturerCategories["A"].push_back("EQ");
         }),
         false},
        {"sub-type in lower case", criteria([](auto& c) {
             // Sub-types are checked more loosely than categories: lower case passes here, while
             // "eq" is refused as a category. An English search word such as "Compressor" is still
             // no sub-type name.
             c.subtypes = Texts{"kompressor", "gate expander"};
         }),
         true},
        {"sub-type search word", criteria([](auto& c) { c.subtypes = Texts{"Compressor"}; }), false},
        {"channels all", criteria([](auto& c) { c.channels = "all"; }), true},
        {"channels surround", criteria([](auto& c) { c.channels = "surround"; }), false},
        {"engine all", criteria([](auto& c) { c.engine = "all"; }), true},
        {"engine native", criteria([](auto& c) { c.engine = "native"; }), true},
        {"engine DSP", criteria([](auto& c) { c.engine = "DSP"; }), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.criteria.isValid(), c.valid) << c.label;
}

TEST(PluginSearchCriteria, SummaryChipsInOrder) {
    // Fills each field that has a chip. "Quatsch" is no known category and is shown as SONST, and
    // the constructor's sorting is what puts DYN before EQ and FET before Opto.
    PluginSearchCriteria full("comp", std::string("FabFilter"), {"EQ", "Quatsch", "Dynamik"}, F::vst3, F::au,
                              DAWTarget::logic, Formats{F::au}, PluginSearchScope::favorites, true,
                              {{"Acme", {"EQ"}}}, {"Opto", "FET"}, PluginChannels::Filter::stereo, "dsp");
    // The chips come in a fixed order that does not depend on how the criteria were set. Both
    // format filters share one chip, and the DAW's name takes the place of the chip for the user's
    // own DAWs.
    EXPECT_EQ(full.summary(),
              "«comp» · DYN + EQ + SONST · FET / Opto · FabFilter · Stereo · AAX mit DSP · "
              "AU + VST3 · Logic Pro · Favoriten · inkl. Systemkomponenten · Hersteller-Unterfilter");
    // Positions are bytes: each guillemet takes two and "comp" four, so the separator starts at
    // byte 8. It is four bytes long, since the middle dot takes two of them.
    EXPECT_EQ(full.summary().substr(8, 4), " \xC2\xB7 "); // U+00B7 between blanks

    struct Case {
        PluginSearchCriteria criteria;
        const char* summary;
    };
    // Each case changes as little as possible, so a wrong text points at one rule. When no field
    // yields a chip, the text for the neutral search is used instead of an empty string. A query
    // of two blanks still counts as a chip and keeps its blanks.
    const Case cases[] = {
        {{}, "Alle aktiven Plugins"},
        {criteria([](auto& c) { c.query = "  "; }), "«  »"},
        {criteria([](auto& c) {
             // The summary reads category names more freely than isValid() does: lower case and
             // the longer name for restoration both find their short label.
             c.categories = {"eq", "Audio-Restaurierung"};
         }),
         "EQ + REST"},
        {criteria([](auto& c) {
             // The same format in both filters is shown once, not as "AU + AU".
             c.format = F::au;
             c.sidebarFormat = F::au;
         }),
         "AU"},
        {criteria([](auto& c) { c.sidebarFormat = F::reaper; }), "REAPER"},
        {criteria([](auto& c) {
             // With a DAW chosen, the list of formats from the user's DAWs gets no chip of its
             // own.
             c.daw = DAWTarget::digitalPerformer;
             c.compatibleFormats = Formats{F::au};
         }),
         "Digital Performer"},
        {criteria([](auto& c) { c.compatibleFormats = Formats{F::vst}; }), "Meine DAWs"},
        {criteria([](auto& c) { c.compatibleFormats = Formats{}; }), "Alle aktiven Plugins"},
        {criteria([](auto& c) { c.scope = PluginSearchScope::missing; }), "Noch ergänzen"},
        {criteria([](auto& c) { c.scope = PluginSearchScope::rosetta; }), "Braucht Rosetta"},
        {criteria([](auto& c) {
             c.channels = "multichannel";
             c.engine = "native";
         }),
         "Mehrkanal · AAX ohne DSP"},
        {criteria([](auto& c) {
             // A stored "all" gives no chip, just like an unset field, although the two are not
             // equal as values.
             c.channels = "all";
             c.engine = "all";
         }),
         "Alle aktiven Plugins"},
        {criteria([](auto& c) {
             // Unknown channel and engine texts give no chip, in step with matching, where they
             // filter nothing.
             c.channels = "surround";
             c.engine = "hybrid";
         }),
         "Alle aktiven Plugins"},
        {criteria([](auto& c) { c.subtypes = Texts{}; }), "Alle aktiven Plugins"},
        {criteria([](auto& c) { c.subtypes = Texts{"kompressor"}; }), "kompressor"},
        {criteria([](auto& c) {
             // One entry is enough for the chip about makers' sub-filters, even when its category
             // list is empty.
             c.manufacturerCategories["A"] = {};
             c.manufacturer = "Valhalla DSP";
         }),
         "Valhalla DSP · Hersteller-Unterfilter"},
        // An empty maker name is still a chip.
        {criteria([](auto& c) {
             // The empty name still takes its place in the joined text, so the summary starts with
             // the separator.
             c.manufacturer = "";
             c.scope = PluginSearchScope::favorites;
         }),
         " · Favoriten"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.criteria.summary(), c.summary) << c.summary;
}

// ---- Matching against a library

namespace {

using IDs = std::set<std::string>;

// Builds a plug-in with one installation per format, whose path and bundle id are derived from its
// own id. Both architectures are the default, so a plug-in that needs Rosetta has to be asked for
// by passing "x86_64" alone.
Plugin plugin(std::string id, std::string name, std::string maker, Formats formats,
              Texts architectures = {"arm64", "x86_64"}) {
    Plugin p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    for (auto f : formats) {
        Installation i("/Library/Audio/Plug-Ins/" + rawValue(f) + "/" + p.id, f, "1.0", "com.example." + p.id,
                       architectures);
        i.setFormat(f);
        p.installations.push_back(std::move(i));
    }
    return p;
}

PluginDetails inCategories(Texts categories) {
    PluginDetails d;
    d.categories = std::move(categories);
    return d;
}

// GoogleTest creates a new fixture for each test, so libraries and host data never carry over.
// Both host collections are keyed by plug-in id and start empty, which stands for hosts that have
// reported nothing.
struct CriteriaLibrary : ::testing::Test {
    Library library;
    PluginSearchCriteria::HostLayouts hostLayouts;
    std::set<std::string> hostDSP;

    // The details are filed first because the second line moves the plug-in away, and its id could
    // not be relied on afterwards. Adding an id again replaces its details but appends a second
    // plug-in to the list.
    void add(Plugin p, PluginDetails details = {}) {
        library.details[p.id] = std::move(details);
        library.plugins.push_back(std::move(p));
    }

    // Also checks that the flags per position, made with the per-library lookup, mark exactly
    // the plug-ins whose ids match.
    IDs matching(const PluginSearchCriteria& c) const {
        // The index is a snapshot, so it is built here from the library as it stands at the time
        // of the call.
        PluginSearchIndex index(library);
        auto ids = PluginSearchMatch::matchingIDs(c, library, index, hostLayouts, hostDSP);
        const auto flags = PluginSearchMatch::matchingPositions(c, library, index, hostLayouts, hostDSP,
                                                                LibraryLookup(library));
        // A wrong size is reported without ending the function, which is why the loop below is
        // bounded by both sizes.
        EXPECT_EQ(flags.size(), library.plugins.size());
        for (std::size_t i = 0; i < flags.size() && i < library.plugins.size(); ++i)
            EXPECT_EQ(flags[i] != 0, ids.contains(library.plugins[i].id)) << "position " << i;
        // Criteria that read no index match the same without one.
        if (!PluginSearchMatch::needsIndex(c)) {
            // A default-made index holds no entries. If needsIndex() said no for criteria that do
            // read entries, the two results would differ here.
            const PluginSearchIndex none;
            EXPECT_EQ(PluginSearchMatch::matchingIDs(c, library, none, hostLayouts, hostDSP), ids);
            EXPECT_EQ(PluginSearchMatch::matchingPositions(c, library, none, hostLayouts, hostDSP,
                                                           LibraryLookup(library)),
                      flags);
        }
        // Copied into an ordered set, so that results compare with the IDs literals in the tests.
        return IDs(ids.begin(), ids.end());
    }
    IDs matching(std::function<void(PluginSearchCriteria&)> change) const {
        return matching(criteria(change));
    }
};

} // namespace

TEST_F(CriteriaLibrary, NeutralCriteriaKeepTheActivePluginsThatAreNoSystemComponents) {
    // The library has a plug-in for each reason to be kept or left out: ordinary, hidden,
    // archived, system component, system component with its own setting, and one without any
    // details.
    add(plugin("eq", "Pro-Q 3", "FabFilter", {F::au}), inCategories({"EQ"}));
    PluginDetails hidden, archived, shownSystem;
    hidden.visibility = LibraryVisibility::hidden;
    archived.visibility = LibraryVisibility::archived;
    shownSystem.visibility = LibraryVisibility::active;
    add(plugin("hidden", "Thing", "Acme", {F::au}), hidden);
    add(plugin("archived", "Old Thing", "Acme", {F::au}), archived);
    add(plugin("asaf", "ASAF Renderer", "Apple", {F::au}));
    add(plugin("asaf2", "ASAF Decoder", "Apple", {F::au}), shownSystem); // an own setting wins
    // Pushed straight into the list because add() would create a details entry. A plug-in without
    // one counts as active.
    Plugin bare = plugin("bare", "No Details", "Acme", {F::vst3});
    library.plugins.push_back(bare);

    EXPECT_EQ(criteria([](auto&) {}).summary(), "Alle aktiven Plugins");
    EXPECT_EQ(matching([](auto&) {}), (IDs{"eq", "asaf2", "bare"}));
    // The switch brings back "asaf" alone. Hidden and archived plug-ins stay out, since it
    // concerns system components and not visibility.
    EXPECT_EQ(matching([](auto& c) { c.includeSystemComponents = true; }),
              (IDs{"eq", "asaf", "asaf2", "bare"}));

    // A maker hidden as a whole takes its plug-ins along.
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"Acme", LibraryVisibility::hidden}};
    // "bare" has no setting of its own and now follows its maker, so it drops out.
    EXPECT_EQ(matching([](auto&) {}), (IDs{"eq", "asaf2"}));
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"Apple", LibraryVisibility::archived}};
    // The maker's setting outranks the plug-in's own here: "asaf2" is marked active and still goes
    // when Apple is archived. "bare" is back because the new map no longer names Acme.
    EXPECT_EQ(matching([](auto& c) { c.includeSystemComponents = true; }), (IDs{"eq", "bare"}));
    library.manufacturerVisibility.reset();

    // An empty library or a query without hits gives nothing.
    EXPECT_EQ(matching([](auto& c) { c.query = "zzz"; }), IDs{});
    PluginSearchIndex none(Library{});
    EXPECT_TRUE(PluginSearchMatch::matchingIDs(PluginSearchCriteria{}, Library{}, none, {}, {}).empty());
}

TEST_F(CriteriaLibrary, EveryPluginOfARepeatedIdIsTestedAndAnotherListIsMatchedById) {
    // The two plug-ins with the id "same" differ in format, and the matching one comes second. A
    // search that stopped at the first plug-in of an id would lose it.
    add(plugin("same", "Pro-Q 3", "FabFilter", {F::vst3}));
    add(plugin("other", "Pro-C 2", "FabFilter", {F::au}));
    add(plugin("same", "Pro-Q 3", "FabFilter", {F::au}));
    EXPECT_EQ(matching([](auto& c) { c.format = F::au; }), (IDs{"same", "other"}));

    // An index over the list in another order still finds the same plug-ins.
    Library reordered = library;
    // Reversing the list makes positions in the index useless for the original library, so
    // matching has to go by id.
    std::reverse(reordered.plugins.begin(), reordered.plugins.end());
    PluginSearchIndex index(reordered);
    PluginSearchCriteria c;
    c.query = "pro q";
    auto ids = PluginSearchMatch::matchingIDs(c, library, index, {}, {});
    EXPECT_EQ(IDs(ids.begin(), ids.end()), IDs{"same"});
}

TEST_F(CriteriaLibrary, FormatsAndDAWs) {
    // The ids name the formats, so the expected sets below read as a table of which DAW loads
    // what.
    add(plugin("aax", "A", "Acme", {F::aax}));
    add(plugin("au", "B", "Acme", {F::au}));
    add(plugin("logic", "C", "Acme", {F::logic}));
    add(plugin("vst3", "D", "Acme", {F::vst3}));
    add(plugin("both", "E", "Acme", {F::au, F::vst3}));
    add(plugin("reaper", "F", "Acme", {F::reaper}));

    EXPECT_EQ(matching([](auto& c) { c.daw = DAWTarget::proTools; }), IDs{"aax"});
    // Logic takes its own format besides AU, whereas LUNA and Digital Performer in the next checks
    // take AU alone.
    EXPECT_EQ(matching([](auto& c) { c.daw = DAWTarget::logic; }), (IDs{"au", "logic", "both"}));
    EXPECT_EQ(matching([](auto& c) { c.daw = DAWTarget::luna; }), (IDs{"au", "both"}));
    EXPECT_EQ(matching([](auto& c) { c.daw = DAWTarget::digitalPerformer; }), (IDs{"au", "both"}));
    // REAPER accepts AU, VST3 and its own format; the AAX and Logic plug-ins are left out.
    EXPECT_EQ(matching([](auto& c) { c.daw = DAWTarget::reaper; }), (IDs{"au", "vst3", "both", "reaper"}));
    // The DAW wins over the user's DAWs' formats.
    EXPECT_EQ(matching([](auto& c) {
                  c.daw = DAWTarget::proTools;
                  c.compatibleFormats = Formats{F::au};
              }),
              IDs{"aax"});
    EXPECT_EQ(matching([](auto& c) {
                  c.compatibleFormats = Formats{F::vst3, F::logic};
              }),
              (IDs{"logic", "vst3", "both"}));
    // An empty list is a filter that no plug-in passes, which is different from an unset one.
    EXPECT_EQ(matching([](auto& c) { c.compatibleFormats = Formats{}; }), IDs{});
    // Both format filters must hold.
    EXPECT_EQ(matching([](auto& c) {
                  // Different installations may satisfy the two filters: "both" passes with its
                  // VST3 copy for one and its AU copy for the other.
                  c.format = F::vst3;
                  c.sidebarFormat = F::au;
              }),
              IDs{"both"});
    EXPECT_EQ(matching([](auto& c) { c.sidebarFormat = F::reaper; }), IDs{"reaper"});
}

TEST_F(CriteriaLibrary, MakersAndPerMakerCategories) {
    add(plugin("a1", "One", "Acme Audio", {F::au}), inCategories({"EQ"}));
    add(plugin("a2", "Two", "Acme Audio", {F::au}), inCategories({"Reverb"}));
    // The maker is spelled differently from the other two on purpose. Case and punctuation do not
    // count when makers are compared, so the three form one maker.
    add(plugin("a3", "Three", "acme-audio", {F::au}), inCategories({"Reverb", "EQ"}));
    add(plugin("b1", "Four", "Beta", {F::au}), inCategories({"Reverb"}));
    // The alias is filed under its folded form, without blank or capitals, which is how "Acme Inc"
    // finds it below.
    library.manufacturerAliases = std::map<std::string, std::string>{{"acmeinc", "Acme Audio"}};

    EXPECT_EQ(matching([](auto& c) { c.manufacturer = "Acme Audio"; }), (IDs{"a1", "a2", "a3"}));
    // A maker spelled as one of the user's aliases finds the plug-ins stored under the maker.
    EXPECT_EQ(matching([](auto& c) { c.manufacturer = "Acme Inc"; }), (IDs{"a1", "a2", "a3"}));
    EXPECT_EQ(matching([](auto& c) { c.manufacturer = "Gamma"; }), IDs{});

    // Plug-ins of the maker must carry the listed categories; other makers are not affected.
    EXPECT_EQ(matching([](auto& c) {
                  // "a2" is dropped for lacking EQ, while "b1" stays although it lacks EQ too,
                  // because its maker has no entry.
                  c.manufacturerCategories = {{"Acme Audio", {"EQ"}}};
              }),
              (IDs{"a1", "a3", "b1"}));
    // Entries of one maker key are joined.
    EXPECT_EQ(matching([](auto& c) {
                  // Both names lead to the same maker, so its plug-ins need EQ and Reverb
                  // together. Just "a3" has both, and "b1" is again untouched.
                  c.manufacturerCategories = {{"Acme Audio", {"EQ"}}, {"Acme Inc", {"Reverb"}}};
              }),
              (IDs{"a3", "b1"}));
    EXPECT_EQ(matching([](auto& c) {
                  c.query = "acme";
                  c.categories = {"Reverb"};
              }),
              (IDs{"a2", "a3"}));
}

TEST_F(CriteriaLibrary, SubTypesScopesChannelsAndEngine) {
    // The names, formats and architectures are chosen for the checks below: "comp" alone has AAX,
    // "verb" is Intel only, and "verb" and "manual" carry a channel layout in their names.
    add(plugin("comp", "Pro-C 2", "FabFilter", {F::au, F::aax}), inCategories({"Dynamik"}));
    add(plugin("la", "LA-2A", "Acme", {F::au}), inCategories({"Dynamik"}));
    add(plugin("verb", "Old Verb Mono", "Acme", {F::vst}, {"x86_64"}), inCategories({"Reverb"}));
    PluginDetails manual = inCategories({"Reverb"});
    manual.manualDSP = true;
    manual.favorite = true;
    add(plugin("manual", "Hall Stereo", "Acme", {F::vst}), manual);

    EXPECT_EQ(matching([](auto& c) { c.subtypes = Texts{"kompressor"}; }), (IDs{"comp", "la"}));
    // Several sub-types must hold together: both dynamics plug-ins are compressors, but just the
    // LA-2A is also an Opto.
    EXPECT_EQ(matching([](auto& c) { c.subtypes = Texts{"Kompressor", "Opto"}; }), IDs{"la"});
    // Names that are no sub-type are ignored rather than matching nothing.
    EXPECT_EQ(matching([](auto& c) { c.subtypes = Texts{"Compressor"}; }).size(), 4u);

    EXPECT_EQ(matching([](auto& c) { c.scope = PluginSearchScope::favorites; }), IDs{"manual"});
    EXPECT_EQ(matching([](auto& c) { c.scope = PluginSearchScope::rosetta; }), IDs{"verb"});

    // "comp" and "la" have no known layout and pass both the mono and the stereo filter. A layout
    // in the name rules out the other one.
    EXPECT_EQ(matching([](auto& c) { c.channels = "mono"; }), (IDs{"comp", "la", "verb"}));
    EXPECT_EQ(matching([](auto& c) { c.channels = "stereo"; }), (IDs{"comp", "la", "manual"}));
    // Once a host reports a layout for "la", the plug-in no longer passes as unknown and leaves
    // the mono result.
    hostLayouts["la"] = {"Stereo"};
    EXPECT_EQ(matching([](auto& c) { c.channels = "mono"; }), (IDs{"comp", "verb"}));
    EXPECT_EQ(matching([](auto& c) { c.channels = "surround"; }).size(), 4u);

    // Native means having no DSP, not being AAX, so plug-ins without an AAX copy are found as
    // well.
    EXPECT_EQ(matching([](auto& c) { c.engine = "native"; }), (IDs{"comp", "la", "verb"}));
    // The user's own DSP mark is enough, even though "manual" is installed as VST only.
    EXPECT_EQ(matching([](auto& c) { c.engine = "dsp"; }), IDs{"manual"});
    hostDSP = {"comp", "la"}; // "la" has no AAX format, so the host list alone does not count
    EXPECT_EQ(matching([](auto& c) { c.engine = "dsp"; }), (IDs{"comp", "manual"}));
    EXPECT_EQ(matching([](auto& c) { c.engine = "hybrid"; }).size(), 4u);
}

TEST_F(CriteriaLibrary, MissingScopeKeepsRecordsStillToComplete) {
    // Makes details with a cover image, so that a lack of artwork cannot be the reason why a
    // record counts as incomplete.
    auto withCover = [](std::optional<std::string> warning = std::nullopt) {
        PluginDetails d;
        PluginImage cover("cover.png", std::string("capture"));
        cover.reviewWarning = std::move(warning);
        d.addImage(cover);
        return d;
    };
    PluginDetails priced = withCover();
    // A free offer settles the question of price, so with its cover this record is complete and is
    // not listed.
    priced.freeOffer = FreeOffer{"https://acme.example/free", Date{}};
    add(plugin("priced", "A", "Acme", {F::au}), priced);
    // A copy of the complete record that differs in the warning alone, which shows that an image
    // still to be checked is enough to list it.
    PluginDetails toReview = priced;
    toReview.images->front().reviewWarning = "Bild prüfen";
    add(plugin("review", "B", "Acme", {F::au}), toReview);
    add(plugin("plain", "C", "Acme", {F::au}), withCover());
    Plugin stock = plugin("stock", "D", "Acme", {F::au});
    // Being included in another product takes the place of a price, so the stock plug-in is
    // complete without an offer. "plain" has the same cover but neither, and is listed.
    stock.includedIn = "Logic Pro";
    add(stock, withCover());
    add(plugin("bare", "E", "Acme", {F::au}));

    EXPECT_EQ(matching([](auto& c) { c.scope = PluginSearchScope::missing; }),
              (IDs{"review", "plain", "bare"}));
}

TEST_F(CriteriaLibrary, OnlyQueryWordsCategoriesAndSubtypesNeedTheIndex) {
    // A query of blanks has no words, and an unknown sub-type name is ignored, so neither calls
    // for an index. A wrong "no" here would make callers that skip building an index lose results.
    const std::vector<std::pair<std::function<void(PluginSearchCriteria&)>, bool>> cases = {
        {[](auto&) {}, false},
        {[](auto& c) { c.query = " \t "; }, false},
        {[](auto& c) { c.manufacturer = "FabFilter"; }, false},
        {[](auto& c) { c.scope = PluginSearchScope::favorites; }, false},
        {[](auto& c) { c.subtypes = std::vector<std::string>{"no such sub-type"}; }, false},
        {[](auto& c) { c.query = "pro"; }, true},
        {[](auto& c) { c.categories = {"EQ"}; }, true},
        {[](auto& c) { c.manufacturerCategories["FabFilter"] = {"EQ"}; }, true},
    };
    // The cases hold functions and no text, so the position is what identifies a failing one.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(PluginSearchMatch::needsIndex(criteria(cases[i].first)), cases[i].second) << "case " << i;
}

TEST_F(CriteriaLibrary, WithoutAnIndexAnIDHeldTwiceMatchesAtEveryPositionOnceOneOfItsPluginsPasses) {
    PluginDetails hidden;
    // The hidden plug-in stands between the two copies, so the expected flags show that marking
    // goes by id and not by a range of positions.
    hidden.visibility = LibraryVisibility::hidden;
    add(plugin("twice", "Pro-Q 3", "FabFilter", {F::au}));
    add(plugin("other", "Saturn", "FabFilter", {F::au}), hidden);
    // Pushed directly, so the details stored for the first copy stay in place for both.
    library.plugins.push_back(plugin("twice", "Pro-Q 3", "FabFilter", {F::vst3}));

    // Only the second "twice" passes the format, and the first is marked with it.
    EXPECT_EQ(matching([](auto& c) { c.format = PluginFormat::vst3; }), IDs{"twice"});
    // matching() returns ids, in which two copies look like one. The flags are therefore read
    // directly, with an empty index, because a format filter needs none.
    const auto flags = PluginSearchMatch::matchingPositions(
        criteria([](auto& c) { c.format = PluginFormat::vst3; }), library, PluginSearchIndex{}, hostLayouts,
        hostDSP, LibraryLookup(library));
    // Position 0 holds an AU copy that fails the filter itself and is marked through its id.
    // Position 1 is hidden, and position 2 passes.
    EXPECT_EQ(flags, (std::vector<char>{1, 0, 1}));
}
