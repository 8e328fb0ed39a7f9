#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"

#include <gtest/gtest.h>

using namespace qel;
namespace Menu = ProToolsMenuIdentity;
using Strings = std::vector<std::string>;
using V = DAWInsertVariant;
using Row = Menu::InsertSearchRow;

namespace {

DAWInsertPlan plan(const std::string& name, const std::string& maker, DAWChannel channel) {
    DAWInsertPlan p;
    p.menuName = p.pluginName = name;
    p.manufacturer = maker;
    p.snapshot.channel = std::move(channel);
    return p;
}

Menu::InsertSearchResults results(int count, int matching, Strings labels = {}, bool visible = false) {
    Menu::InsertSearchResults r;
    r.count = count;
    r.matchingRowCount = matching;
    r.matchingLabels = {labels.begin(), labels.end()};
    r.queryProductVisible = visible;
    return r;
}

// Runs the refinement against scripted results and records what was typed.
struct Field {
    std::map<std::string, Menu::InsertSearchResults> answers;
    std::string text;
    Strings typed;
    std::optional<std::string> refine(const Strings& terms) {
        return Menu::refineInsertSearch(
            terms,
            [&](const std::string& old, const std::string& replacement) {
                if (old != text)
                    return false;
                text = replacement;
                typed.push_back(replacement);
                return true;
            },
            [&](const std::string& term) -> std::optional<Menu::InsertSearchResults> {
                const auto it = answers.find(term);
                if (it == answers.end())
                    return std::nullopt;
                return it->second;
            });
    }
};

} // namespace

TEST(ProToolsInsertSearch, Terms) {
    EXPECT_EQ(Menu::insertSearchTerms("FabFilter Pro-Q 3", "FabFilter"),
              (Strings{"Pro", "Pro-Q", "Pro-Q 3"}));
    EXPECT_EQ(Menu::insertSearchTerms("Acme X", "Acme"), (Strings{"Acme", "Acme X"})); // only maker words
    EXPECT_EQ(Menu::insertSearchTerms("C4 (m)", "Waves"), (Strings{"C4"}));
    EXPECT_EQ(Menu::insertSearchTerms("Blue Cat's Gain 3", "Blue Cat Audio"), (Strings{"Gain", "Gain 3"}));
    EXPECT_EQ(Menu::insertSearchTerms("a b c d e f g h i j", "Acme"),
              (Strings{"a", "a b", "a b c", "a b c d", "a b c d e", "a b c d e f", "a b c d e f g",
                       "a b c d e f g h"}));
    EXPECT_EQ(Menu::insertSearchTerms("---", "Acme"), Strings{});
}

TEST(ProToolsInsertSearch, RowsAndResults) {
    for (const std::string label : {"Track Presets", " spur-preset ", "Track Preset: Vox",
                                    "Vox (Track Preset)", "DSP Plug-Ins", "Comp (DSP)"})
        EXPECT_TRUE(Row::isNonEffectLabel(label)) << label;
    EXPECT_FALSE(Row::isNonEffectLabel("Comp (stereo)"));

    const auto p = plan("Pro-Q 3", "FabFilter", DAWChannel::mono());
    const std::vector<Row> rows{{{"Pro-Q 3 (mono)"}, false}, {{"FabFilter Pro-Q 3 (mono/stereo)"}, false},
                                {{"Pro-Q 3"}, false},                      // no channel suffix
                                {{"Pro-Q 3 (mono)"}, true},                // a track preset row
                                {{"Pro-MB (mono)"}, false},  {{}, false}}; // no labels: not counted
    const Menu::InsertSearchResults r(rows, {{V::native, {"Pro-Q 3"}}, {V::monoToStereo, {"Pro-Q 3"}}}, p,
                                      "Pro-MB");
    EXPECT_EQ(r.count, 5);
    EXPECT_EQ(r.matchingLabels, (std::set<std::string>{"Pro-Q 3 (mono)", "FabFilter Pro-Q 3 (mono/stereo)"}));
    EXPECT_EQ(r.matchingRowCount, 2); // the preset row shares a label but is no plug-in
    EXPECT_TRUE(r.queryProductVisible);

    const auto waves = plan("C4", "Waves", DAWChannel::stereo());
    const Menu::InsertSearchResults w({{{"C4 Stereo"}, false}, {{"C4 Mono"}, false}, {{"C4"}, false}},
                                      {{V::native, {"C4"}}}, waves, std::nullopt);
    EXPECT_EQ(w.matchingLabels, (std::set<std::string>{"C4 Stereo"}));
}

TEST(ProToolsInsertSearch, Refinement) {
    const Strings terms{"Pro", "Pro-Q", "Pro-Q 3"};
    {
        Field f; // too many rows, then isolated
        f.answers = {{"Pro", results(25, 1, {"Pro-Q 3 (mono)"})},
                     {"Pro-Q", results(1, 1, {"Pro-Q 3 (mono)"})}};
        EXPECT_EQ(f.refine(terms), "Pro-Q");
        EXPECT_EQ(f.typed, (Strings{"Pro", "Pro-Q"}));
    }
    {
        Field f; // one row already
        f.answers = {{"Pro", results(1, 1, {"Pro-Q 3 (mono)"})}};
        EXPECT_EQ(f.refine(terms), "Pro");
        EXPECT_EQ(f.typed, (Strings{"Pro"}));
    }
    {
        Field f; // five rows, none of whose matching labels contains the next term
        f.answers = {{"Pro", results(5, 1, {"Other (mono)"})}};
        EXPECT_EQ(f.refine(terms), "Pro");
    }
    {
        Field f; // a listed other product: jump to the longest term, then back
        f.answers = {{"Pro", results(3, 0, {}, true)}, {"Pro-Q 3", results(3, 0)}};
        EXPECT_EQ(f.refine(terms), "Pro");
        EXPECT_EQ(f.typed, (Strings{"Pro", "Pro-Q 3", "Pro"}));
    }
    {
        Field f; // the field refuses the text
        f.text = "stale";
        EXPECT_EQ(f.refine(terms), std::nullopt);
    }
    EXPECT_EQ(Field{}.refine({}), std::nullopt);
    Field failing;
    EXPECT_THROW(Menu::refineInsertSearch(
                     terms,
                     [](const std::string&, const std::string&) -> bool { throw std::runtime_error("gone"); },
                     [](const std::string&) { return std::optional<Menu::InsertSearchResults>(); }),
                 std::runtime_error);
}
