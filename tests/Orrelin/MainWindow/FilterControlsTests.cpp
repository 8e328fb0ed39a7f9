// The browser controls' edits of the filter state, the category and filter summaries, the
// sub-type chip row and the search fields' focus requests.

#include "LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Search/FilterBindings.h"
#include "Orrelin/MainWindow/Search/FilterSummaries.h"
#include "Orrelin/MainWindow/Search/SearchInputModel.h"
#include "Orrelin/MainWindow/Search/SubtypeChipRow.h"
#include "PluginCore/Classification/PluginChannels.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

using S = PluginSubtype;
using Subtypes = std::vector<PluginSubtype>;
// Filled on purpose: only a map that had an entry can show that a write emptied it.
const std::map<std::string, std::set<std::string>> someMakerCategories{{"Acme", {"EQ"}}};

} // namespace

TEST(FilterBindings, EveryWriteEmptiesTheMakerCategoriesAndMovesTheSelectionAsTheControlAsks) {
    // Each row gives the section before the write, the write itself, the section afterwards and
    // whether the selected categories survive. Only the maker writes drop the categories, even
    // where the section stays, as with "folder:F". A search or a maker moves the section in some
    // cases only: "maker:Acme" becomes "maker:Beta" when Beta is chosen, but "cleanup" stays for a
    // maker and gives way to "all" for a search, even an empty one.
    struct Case {
        const char* why;
        const char* section;
        std::function<void(ContentViewState&)> write;
        const char* sectionAfter;
        bool categoriesKept;
    } cases[] = {
        {"empty search leaves a panel", "cleanup", [](auto& s) { filters::writeSearch(s, ""); }, "all", true},
        {"search leaves the hidden-plug-ins panel", "hiddenPlugins",
         [](auto& s) { filters::writeSearch(s, "comp"); }, "all", true},
        {"search keeps a maker", "maker:Acme", [](auto& s) { filters::writeSearch(s, "comp"); }, "maker:Acme",
         true},
        {"maker follows in the sidebar", "maker:Acme", [](auto& s) { filters::writeManufacturer(s, "Beta"); },
         "maker:Beta", false},
        {"all makers selects everything", "maker:Acme",
         [](auto& s) { filters::writeManufacturer(s, "Alle Hersteller"); }, "all", false},
        {"a folder stays", "folder:F", [](auto& s) { filters::writeManufacturer(s, "Beta"); }, "folder:F",
         false},
        {"a panel stays for a maker", "cleanup", [](auto& s) { filters::writeManufacturer(s, "Beta"); },
         "cleanup", false},
        {"format", "cleanup", [](auto& s) { filters::writeFormat(s, "VST3"); }, "cleanup", true},
        {"channels", "backup", [](auto& s) { filters::writeChannels(s, PluginChannels::Filter::mono); },
         "backup", true},
        {"engine", "maker:Acme", [](auto& s) { filters::writeEngine(s, ProToolsDSP::Filter::native); },
         "maker:Acme", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh state for each row, with all the selections filled, so nothing carries over from
        // the write before.
        ContentViewState state;
        state.section = c.section;
        state.makerCategories = someMakerCategories;
        state.selectedCategories = {"EQ"};
        state.selectedSubtypes = {S::parametric};
        c.write(state);
        EXPECT_EQ(state.section, c.sectionAfter);
        EXPECT_TRUE(state.makerCategories.empty());
        // The two sides are opposites: a selection that was kept must not be empty.
        EXPECT_EQ(state.selectedCategories.empty(), !c.categoriesKept);
        // The sub-types survive all of these writes, even the maker change that drops the
        // categories.
        EXPECT_EQ(state.selectedSubtypes, std::set<PluginSubtype>{S::parametric});
    }

    // All five writes go to one state in turn, so a write that reset another control's field would
    // be caught. The section stays "all" although a maker is written, because the section moves to
    // a maker only when the sidebar already shows one.
    ContentViewState state;
    filters::writeSearch(state, "verb");
    filters::writeManufacturer(state, "Beta");
    filters::writeFormat(state, "AAX");
    filters::writeChannels(state, PluginChannels::Filter::stereo);
    filters::writeEngine(state, ProToolsDSP::Filter::dsp);
    EXPECT_EQ(state.search, "verb");
    EXPECT_EQ(state.manufacturer, "Beta");
    EXPECT_EQ(state.format, "AAX");
    EXPECT_EQ(state.channels, PluginChannels::Filter::stereo);
    EXPECT_EQ(state.engine, ProToolsDSP::Filter::dsp);
    EXPECT_EQ(state.section, "all");
}

TEST(FilterBindings, TogglingACategoryOrSubtypeKeepsTheOtherSelection) {
    ContentViewState state;
    state.selectedSubtypes = {S::compressor};
    state.makerCategories = someMakerCategories;
    // The first call selects the category, the second removes it again. The compressor sub-type is
    // held apart from the categories, so it outlasts both.
    filters::toggleCategory(state, "Dynamik");
    EXPECT_EQ(state.selectedCategories, std::set<std::string>{"Dynamik"});
    EXPECT_TRUE(state.makerCategories.empty());
    filters::toggleCategory(state, "Dynamik");
    EXPECT_TRUE(state.selectedCategories.empty());
    EXPECT_EQ(state.selectedSubtypes, std::set<PluginSubtype>{S::compressor})
        << "deselecting Dynamik keeps it";

    // Filled again because the category toggles emptied it; otherwise the check below would prove
    // nothing about the sub-type toggles.
    state.makerCategories = someMakerCategories;
    // Starting from the compressor alone, the first toggle adds fet and the second takes the
    // compressor away, which leaves fet.
    filters::toggleSubtype(state, S::fet);
    filters::toggleSubtype(state, S::compressor);
    EXPECT_EQ(state.selectedSubtypes, std::set<PluginSubtype>{S::fet});
    EXPECT_TRUE(state.makerCategories.empty());
    filters::resetSubtypes(state);
    EXPECT_TRUE(state.selectedSubtypes.empty());
}

TEST(FilterSummaries, CategoriesShowAsAbbreviationsInCategoryOrder) {
    // The selection is a sorted set, so the expected order cannot come from it: "Delay", "EQ",
    // "Reverb" reads as EQ + REV + DLY. Names that are no known category are left out, and the
    // match is case-sensitive, so "reverb" vanishes beside "Monitoring" and "Vintage" alone gives
    // an empty text.
    struct Case {
        std::set<std::string> selected;
        const char* summary;
    } cases[] = {
        {{}, ""},
        {{"Dynamik", "EQ"}, "EQ + DYN"},
        {{"Reverb", "EQ", "Delay"}, "EQ + REV + DLY"},
        {{"Sonstiges", "Restaurierung", "Analyse"}, "REST + ANL + SONST"},
        {{"Vintage", "reverb", "Monitoring"}, "MON"},
        {{"Vintage"}, ""},
    };
    for (const auto& c : cases) {
        ContentViewState state;
        state.selectedCategories = c.selected;
        EXPECT_EQ(filters::categorySummary(state), c.summary);
    }
}

TEST(FilterSummaries, TheFilterLineNamesFormatChannelsAndEngineWhenSet) {
    // "Alle Formate" and the two "all" values count as not set and add nothing. What remains is
    // joined in the fixed order format, channels, engine, without a stray separator when a part is
    // absent.
    struct Case {
        const char* format;
        PluginChannels::Filter channels;
        ProToolsDSP::Filter engine;
        const char* summary;
    } cases[] = {
        {"Alle Formate", PluginChannels::Filter::all, ProToolsDSP::Filter::all, ""},
        {"Alle Formate", PluginChannels::Filter::all, ProToolsDSP::Filter::native, "AAX ohne DSP"},
        {"VST3", PluginChannels::Filter::stereo, ProToolsDSP::Filter::dsp, "VST3 · Stereo · AAX mit DSP"},
        {"AU", PluginChannels::Filter::multichannel, ProToolsDSP::Filter::all, "AU · Mehrkanal"},
        {"Alle Formate", PluginChannels::Filter::mono, ProToolsDSP::Filter::all, "Mono"},
    };
    for (const auto& c : cases) {
        ContentViewState state;
        state.format = c.format;
        state.channels = c.channels;
        state.engine = c.engine;
        EXPECT_EQ(filters::filterSummary(state), c.summary);
    }
}

class SubtypesInScope : public LibraryWindowTest {
protected:
    // Works the row out anew from the query at each call, so the tests can change the state
    // between calls and compare directly.
    Subtypes offered() { return subtypesInScope(query()); }
};

TEST_F(SubtypesInScope, TheRowOffersTheSubtypesInViewAndKeepsSelectedOnes) {
    openWith(library());
    EXPECT_EQ(offered(), Subtypes{}) << "neither Dynamik nor EQ";

    // Selecting a category with sub-types brings up the row, with the sub-types of the plug-ins in
    // view.
    state.selectedCategories = {"Dynamik"};
    EXPECT_EQ(offered(), (Subtypes{S::compressor, S::limiter}));
    state.format = "VST3";
    EXPECT_EQ(offered(), (Subtypes{S::compressor})) << "only the plug-ins passing the other filters count";
    // The format has to be released again, or the limiter would stay missing from the next
    // expectations.
    state.format = "Alle Formate";

    // No plug-in in view offered opto before; it appears only because it is selected, so its chip
    // can still be switched off. The limiter stays although it is not selected.
    state.selectedSubtypes = {S::compressor, S::opto};
    EXPECT_EQ(offered(), (Subtypes{S::compressor, S::limiter, S::opto}))
        << "the sub-type filter is not applied";

    // The compressor and opto remain as selected ones and parametric comes from the plug-ins in
    // view. Selected sub-types are sorted in among the others, not put in front.
    state.selectedCategories = {"EQ"};
    EXPECT_EQ(offered(), (Subtypes{S::compressor, S::opto, S::parametric}));
    state.selectedCategories = {"Reverb"};
    EXPECT_EQ(offered(), Subtypes{}) << "selected sub-types alone do not show the row";
}

TEST_F(SubtypesInScope, OnlyPluginsOfTheScopeCount) {
    Library l = library();
    // The folder holds the limiter and a plug-in outside Dynamik, so the folder and the category
    // together leave just the limiter.
    l.folders = std::vector<PluginFolder>{PluginFolder("F", "Mix", {limiter.id, parametric.id})};
    openWith(l);
    state.section = "folder:F";
    state.selectedCategories = {"Dynamik"};
    EXPECT_EQ(offered(), Subtypes{S::limiter}) << "the compressor is outside the folder";
    // The row follows the filteredSearch text. The limiter does not match this one, and with
    // nothing selected no sub-type is left to offer.
    state.filteredSearch = "Smooth";
    EXPECT_EQ(offered(), Subtypes{});
}

TEST(SubtypeChipRowModel, SeparatorsFallWhereFacetOrCategoryChanges) {
    ContentViewState state;
    // Opto is among the offered sub-types and gate is not, so only one chip can come out selected.
    state.selectedSubtypes = {S::opto, S::gate};
    const auto row =
        SubtypeChipRow::make({S::compressor, S::limiter, S::fet, S::opto, S::parametric, S::match}, state);
    ASSERT_TRUE(row.visible());
    // The flags are selected and separator before. Fet opens a new facet after the limiter and
    // parametric opens another category, so these two carry a separator; the compressor starts the
    // row without one.
    const std::vector<SubtypeChipRow::Chip> expected{
        {S::compressor, false, false}, {S::limiter, false, false},   {S::fet, false, true},
        {S::opto, true, false},        {S::parametric, false, true}, {S::match, false, false}};
    EXPECT_EQ(row.chips, expected);
    EXPECT_TRUE(row.showsReset);

    // With nothing selected there is nothing to reset.
    EXPECT_FALSE(SubtypeChipRow::make({S::compressor}, ContentViewState()).showsReset);
    // An empty row hides the reset too, although the state still has two sub-types selected.
    const auto hidden = SubtypeChipRow::make({}, state);
    EXPECT_FALSE(hidden.visible());
    EXPECT_FALSE(hidden.showsReset);
    // Parametric had a separator behind opto in the longer row; as the first chip it has none,
    // since there is nothing to separate it from.
    EXPECT_FALSE(SubtypeChipRow::make({S::parametric}, state).chips.front().separatorBefore);
}

class SearchFields : public LibraryWindowTest {};

TEST_F(SearchFields, AFocusRequestReachesOnlyTheNamedFieldAndIsUsedOnce) {
    openWith(Library());
    const Uuid request = Uuid::random();
    // A request has two halves: the id is in the store and the field's name in the window state. A
    // field receives the id only when both are there and the name is its own.
    store->requests().setSearchFocusRequest(request);
    state.requestedSearchField = "sidebar";

    const auto main = SearchInputModel::make(state, *store, "main", SearchInputModel::mainPlaceholder);
    const auto side = SearchInputModel::make(state, *store, "sidebar", "Hersteller suchen");
    EXPECT_EQ(main.identifier, "plugin-search-main");
    EXPECT_EQ(main.placeholder, "Plugins, Hersteller oder Kategorien suchen");
    EXPECT_FALSE(main.focusRequest);
    EXPECT_EQ(side.identifier, "plugin-search-sidebar");
    EXPECT_EQ(side.focusRequest, request);

    // Clears both halves, so building the same field again does not take the focus a second time.
    SearchInputModel::focusHandled(state, *store);
    EXPECT_FALSE(state.requestedSearchField);
    EXPECT_FALSE(store->requests().searchFocusRequest());
    EXPECT_FALSE(SearchInputModel::make(state, *store, "sidebar", "").focusRequest);

    // The reverse half: a named field without an id in the store gets no focus request.
    state.requestedSearchField = "main";
    EXPECT_FALSE(SearchInputModel::make(state, *store, "main", "").focusRequest) << "no request pending";
}
