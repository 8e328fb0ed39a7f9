// The inspector's section navigation, header, installations block and notes block as models over
// a real store in virtual time.

#include "Orrelin/PluginInspector/InspectorHeader.h"
#include "Orrelin/PluginInspector/InspectorSections.h"
#include "Orrelin/PluginInspector/InspectorTesting.h"
#include "Orrelin/PluginInspector/InstallationBlock.h"
#include "Orrelin/PluginInspector/LinksBlock.h"
#include "PluginCore/Health/MacInventory.h"

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Pro Tools runs and takes every plug-in with an AAX installation.
class ScriptedInsertController final : public InsertController {
public:
    using InsertController::insert;
    // Drops the callback, so a test sees no use reported by this controller.
    void setOnUse(UseCallback) override {}
    bool busy() const override { return busyNow; }
    // An empty result means the plug-in can be inserted. One AAX format is enough while running is
    // set; otherwise the base class gives the answer.
    std::optional<std::string> unavailableReason(const Plugin& plugin,
                                                 const std::vector<std::string>& categories,
                                                 DAWTarget target) const override {
        if (running)
            for (const PluginFormat format : plugin.formats())
                if (format == PluginFormat::aax)
                    return std::nullopt;
        return InsertController::unavailableReason(plugin, categories, target);
    }
    // Only records the request, so tests can check what would have been inserted and where. An
    // override hides the base class's other insert overloads, which the using declaration above
    // brings back.
    void insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                std::optional<ProToolsInsertSlot> slot) override {
        inserts.push_back({plugin.id, categories, target, slot});
    }
    struct Insert {
        std::string pluginID;
        std::vector<std::string> categories;
        DAWTarget target;
        std::optional<ProToolsInsertSlot> slot;
    };
    // Clearing this sends every plug-in, even one with AAX, to the base class's answer.
    bool running = true;
    bool busyNow = false;
    std::vector<Insert> inserts;
};

// Appends the AAX installation to the one makePlugin supplies, so the plug-in has the formats AU
// and AAX, in that order.
Plugin aaxPlugin(const std::string& name) {
    Plugin plugin = makePlugin(name);
    plugin.installations.emplace_back(
        "/Library/Application Support/Avid/Audio/Plug-Ins/" + name + ".aaxplugin", PluginFormat::aax, "2.1",
        "com.acme.aax", std::vector<std::string>{"arm64"});
    return plugin;
}

class InspectorLayoutTest : public InspectorTest {
protected:
    // The factory is set in the constructor, before a test opens its store. Comp has no AAX
    // installation and Verb has one, which gives each test a plug-in on either side of the Pro
    // Tools rules.
    InspectorLayoutTest() : comp(makePlugin("Comp")), verb(aaxPlugin("Verb")) {
        services.makeInsertController = [this] {
            auto controller = std::make_unique<ScriptedInsertController>();
            // Ownership leaves with the return value. The raw pointer is for inspection only and
            // is valid as long as the new owner keeps the controller; a further call points it at
            // the newer one.
            insertion = controller.get();
            return controller;
        };
    }

    // The details are keyed by plug-in ID and are in the library before the store opens, so they
    // count as stored values rather than as edits.
    Store& openWithPlugins(std::map<std::string, PluginDetails> details = {}) {
        Library library = libraryWith({comp, verb});
        library.details = std::move(details);
        return openWith(library);
    }

    Plugin comp;
    Plugin verb;
    ScriptedInsertController* insertion = nullptr;
};

} // namespace

// A section has passed the line when its position is 48 or less, and the highest-numbered such
// section wins. With section 1 at 400 and section 2 at 48 the tab is 2; at 49 section 2 has not
// passed yet and section 1 at 10 is chosen. With no section past the line, or no positions at all,
// the tab is 0.
TEST(InspectorSections, TheTabFollowsTheLastSectionPastTheLine) {
    struct Case {
        InspectorSectionPositions::Value positions;
        int tab;
    } cases[] = {
        {{}, 0},
        {{{0, 300}, {1, 900}}, 0},
        {{{0, -200}, {1, 400}, {2, 48}}, 2},
        {{{0, -200}, {1, 10}, {2, 49}}, 1},
        {{{1, -600}, {2, -20}, {3, 700}}, 2},
        {{{2, 30}, {3, 48}}, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InspectorSections::followedTab(c.positions), c.tab);
}

TEST(InspectorSections, AnchorsHeightsAndTabBarVariants) {
    // A jump to section 0 aims at the top of the whole page, not at the section's own anchor
    // detail-0.
    EXPECT_EQ(InspectorSections::jumpAnchor(0), "detail-top");
    EXPECT_EQ(InspectorSections::jumpAnchor(2), "detail-2");
    EXPECT_EQ(InspectorSections::anchor(0), "detail-0");
    // Sections 0 and below need no initial scroll, since the page already starts at the top.
    EXPECT_EQ(InspectorSections::initialAnchor(0), std::nullopt);
    EXPECT_EQ(InspectorSections::initialAnchor(-1), std::nullopt);
    EXPECT_EQ(InspectorSections::initialAnchor(3), "detail-3");
    // 440 gives 740, which is 300 more, but 20 gives 330 instead of 320, so small heights meet a
    // lower limit.
    EXPECT_EQ(InspectorSections::lastSectionMinimumHeight(440), 740);
    EXPECT_EQ(InspectorSections::lastSectionMinimumHeight(20), 330);
    using Bar = InspectorSections::TabBar;
    // Both limits are inclusive: 400 against 400 still gets icon tabs, 399 falls back to text
    // tabs, and 299 is below the second limit of 300 and gets the picker.
    EXPECT_EQ(InspectorSections::tabBar(400, 400, 300), Bar::iconTabs);
    EXPECT_EQ(InspectorSections::tabBar(399, 400, 300), Bar::textTabs);
    EXPECT_EQ(InspectorSections::tabBar(299, 400, 300), Bar::picker);
}

TEST_F(InspectorLayoutTest, JumpsDropTheUnlockRequestAndGlideUnlessMotionIsReduced) {
    openWithPlugins();
    show(PluginInspectorInputs::fromDetailBrowser(comp, 800, 0));
    // Both rounds share one inspector, but each has its own navigation and list of scrolls, so the
    // second comparison does not see the first round's entries.
    for (const bool reduceMotion : {false, true}) {
        std::vector<std::pair<std::string, std::chrono::milliseconds>> scrolls;
        InspectorNavigation navigation(
            *inspector,
            [&](const std::string& anchor, std::chrono::milliseconds time) {
                scrolls.emplace_back(anchor, time);
            },
            [this] { vault->setVaultUnlock(std::nullopt); }, reduceMotion);
        // Sets a request anew in each round; without it the check that the jump dropped one would
        // pass trivially.
        vault->setVaultUnlock(VaultUnlock{});
        navigation.jump(3);
        EXPECT_FALSE(vault->vaultUnlock());
        EXPECT_EQ(inspector->tab(), 3);
        navigation.jump(0);
        const auto glide = reduceMotion ? 0ms : 200ms;
        // The anchors are the same in both rounds and just the duration differs, so reduced motion
        // still scrolls, but in 0 ms.
        EXPECT_EQ(scrolls, (decltype(scrolls){{"detail-3", glide}, {"detail-top", glide}}));
    }
}

// Opening differs from a jump in three ways: the scroll takes no time, section 0 causes no scroll,
// and the unlock callback must not run.
TEST_F(InspectorLayoutTest, OpeningAtASectionScrollsThereAtOnceAndLeavesTheTab) {
    openWithPlugins();
    for (const auto& [section, expected] : std::vector<std::pair<int, std::vector<std::string>>>{
             {2, {"detail-2"}}, {0, {}}, {5, {"detail-5"}}}) {
        show(PluginInspectorInputs::fromDetailBrowser(comp, 800, section));
        std::vector<std::string> scrolls;
        bool dropped = false;
        InspectorNavigation navigation(
            *inspector,
            [&](const std::string& anchor, std::chrono::milliseconds time) {
                EXPECT_EQ(time, 0ms);
                scrolls.push_back(anchor);
            },
            [&] { dropped = true; }, false);
        navigation.opened();
        EXPECT_EQ(scrolls, expected);
        EXPECT_EQ(inspector->tab(), section);
        EXPECT_FALSE(dropped);
        // Past the last section the next report picks the tab.
        navigation.positionsChanged({{0, -100}, {1, 20}});
        EXPECT_EQ(inspector->tab(), 1);
    }
}

TEST_F(InspectorLayoutTest, TheRatingTogglesClampsAndIsLockedWhileSavingIsRefused) {
    PluginDetails rated;
    rated.rating = 3;
    openWithPlugins({{comp.id, rated}});
    // Each case starts from the rating the one before it left, so their order matters. From 3, a
    // click on 3 clears it, 4 sets 4, 9 is clamped to 5, a click on 5 then clears it again, and -2
    // is clamped to 1.
    struct Case {
        int click;
        std::optional<std::int64_t> stored;
    } cases[] = {{3, std::nullopt}, {4, 4}, {9, 5}, {5, std::nullopt}, {-2, 1}};
    for (const auto& c : cases) {
        InspectorHeading::setRating(*store, comp, c.click);
        EXPECT_EQ(store->document().details(comp.id).rating, c.stored) << c.click;
    }
    EXPECT_TRUE(InspectorHeading::of(*store, comp).ratingEditable);
    EXPECT_EQ(InspectorHeading::of(*store, comp).manufacturer, "Acme");

    // Reopens the library with the second argument set, the state in which the heading must no
    // longer offer the rating for editing.
    openWith(libraryWith({comp}), true);
    EXPECT_FALSE(InspectorHeading::of(*store, comp).ratingEditable);
}

TEST_F(InspectorLayoutTest, TheManagementRowFollowsWhereTheInspectorWasOpenedFrom) {
    openWithPlugins();
    using M = InspectorHeader::Management;
    // The first case has both flags set and expects activation, so deactivated takes precedence
    // over hidden. The slot menu, the manage menu and insertion are offered in the active state
    // alone.
    struct Case {
        bool deactivated, hidden;
        M management;
        const char* placement;
        bool insertion;
    } cases[] = {{true, true, M::activate, "Aktivieren", false},
                 {false, true, M::reveal, "Deaktivieren", false},
                 {false, false, M::active, "", true}};
    for (const auto& c : cases) {
        // Uses Verb because its AAX installation lets the slot menu exist; with Comp it would be
        // missing even in the active case.
        show(PluginInspectorInputs::fromPluginList(verb, c.deactivated, c.hidden));
        const InspectorHeader header = InspectorHeader::of(*store, *inspector);
        EXPECT_EQ(header.management, c.management);
        EXPECT_EQ(header.placementLabel, c.placement);
        EXPECT_EQ(header.allowsInsertion, c.insertion);
        EXPECT_EQ(header.slotMenu.has_value(), c.management == M::active);
        EXPECT_EQ(header.manageMenu.has_value(), c.management == M::active);
        if (c.management == M::reveal) {
            EXPECT_EQ(header.revealTitle, "Einblenden");
        }
    }
    // The inspector is still the one from the last case, and the formats appear in the order of
    // the installations.
    EXPECT_EQ(InspectorHeader::of(*store, *inspector).formats, (std::vector<std::string>{"AU", "AAX"}));

    // Hiding goes straight to the store; revealing brings the plug-in back.
    PluginManageMenu::hideInLibrary(*store, verb);
    EXPECT_EQ(store->document().details(verb.id).visibility, LibraryVisibility::hidden);
    InspectorHeader::reveal(*store, verb);
    // Asks the library for the effective visibility, where the check after hiding reads the value
    // in the stored details.
    EXPECT_EQ(store->document().library().visibility(verb), LibraryVisibility::active);
}

TEST_F(InspectorLayoutTest, TheSlotMenuInsertsIntoTheChosenSlotAndWaitsForBusyWork) {
    openWithPlugins();
    const auto categories = store->queries().categories(verb);
    auto menu = ProToolsSlotMenu::of(*store, verb, categories);
    // The menu is optional, so the test stops here rather than dereference an empty one.
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->enabled);
    ASSERT_EQ(menu->items.size(), 10u);
    EXPECT_EQ(menu->items.front().title, "Insert A");
    EXPECT_EQ(menu->items.back().title, "Insert J");

    // Item 2 is the third entry, which is why the recorded slot must be c.
    ProToolsSlotMenu::choose(*store, verb, categories, menu->items[2].slot);
    ASSERT_EQ(insertion->inserts.size(), 1u);
    EXPECT_EQ(insertion->inserts[0].pluginID, verb.id);
    EXPECT_EQ(insertion->inserts[0].target, DAWTarget::proTools);
    EXPECT_EQ(insertion->inserts[0].slot, ProToolsInsertSlot::c);
    EXPECT_EQ(insertion->inserts[0].categories, categories);

    // Busy insertion and a running scan are tested one at a time, so each must disable the menu
    // alone. The menu stays present but disabled, unlike the cases below, where it is absent.
    insertion->busyNow = true;
    EXPECT_FALSE(ProToolsSlotMenu::of(*store, verb, categories)->enabled);
    EXPECT_FALSE(PluginManageMenu::of(*store, verb, categories).refreshEnabled);
    insertion->busyNow = false;
    store->scans().setScanning(true);
    EXPECT_FALSE(ProToolsSlotMenu::of(*store, verb, categories)->enabled);
    store->scans().setScanning(false);

    // No AAX installation, or no Pro Tools: no menu at all.
    EXPECT_FALSE(ProToolsSlotMenu::of(*store, comp, store->queries().categories(comp)));
    insertion->running = false;
    EXPECT_FALSE(ProToolsSlotMenu::of(*store, verb, categories));
}

TEST_F(InspectorLayoutTest, DescriptionAndPriceLinesTakeTheFirstCaseThatApplies) {
    openWithPlugins();
    show(comp);
    using D = InspectorHeader::Description;
    using P = InspectorHeader::PriceLine;
    // Applies a change to the draft and builds the header anew. Changes add up across the calls,
    // so each step starts from the fields the earlier ones set.
    auto header = [&](const std::function<void(PluginDetails&)>& change) {
        edit(change);
        return InspectorHeader::of(*store, *inspector);
    };

    // A summary of two blanks is not empty and still counts as one. The link is missing because
    // its source uses http; the next step changes just the scheme to https and gets it.
    auto h = header([](PluginDetails& d) {
        d.productSummary = "  ";
        d.summarySource = "http://acme.example/comp";
    });
    EXPECT_EQ(h.description, D::summary);
    EXPECT_EQ(h.summary, "  ");
    EXPECT_FALSE(h.summaryLink);

    h = header([](PluginDetails& d) { d.summarySource = "https://acme.example/comp"; });
    ASSERT_TRUE(h.summaryLink);
    EXPECT_EQ(h.summaryLink->title, "Beschreibung vom Hersteller");

    // With the summary empty, an overview request for this plug-in shows as loading. Once the set
    // of IDs is empty again, nothing is left to show until a website is stored.
    store->research().setOverviewPluginIDs({comp.id});
    h = header([](PluginDetails& d) { d.productSummary = ""; });
    EXPECT_EQ(h.description, D::loading);
    store->research().setOverviewPluginIDs({});
    EXPECT_EQ(InspectorHeader::of(*store, *inspector).description, D::none);
    // The maker link comes from the stored website.
    storeChanges(comp.id, [](PluginDetails& d) { d.website = "https://acme.example/comp"; });
    h = InspectorHeader::of(*store, *inspector);
    ASSERT_EQ(h.description, D::makerLink);
    EXPECT_EQ(h.makerLink->url, "https://acme.example/comp");

    // Sets a quote and a free offer together to show that the free offer wins. The seconds stand
    // for noon UTC on 12 March 2024, the date expected in the price detail below.
    h = header([](PluginDetails& d) {
        d.quote = MarketQuote(Money(Decimal::parse("49").value(), "CHF"), "", "Comp",
                              Date::fromSecondsSince1970(1710244800));
        d.freeOffer = FreeOffer{"https://acme.example/free", Date{}};
    });
    EXPECT_EQ(h.priceLine, P::free);
    EXPECT_EQ(h.priceText, "Kostenlos");
    EXPECT_EQ(h.priceLink->title, "Beim Hersteller bestätigt");

    // Removing the offer uncovers the quote that was in the draft all along.
    h = header([](PluginDetails& d) { d.freeOffer.reset(); });
    EXPECT_EQ(h.priceLine, P::quote);
    EXPECT_EQ(h.priceDetail, "Öffentlicher Preis · 12. März 2024");
}

TEST_F(InspectorLayoutTest, APartOfAnotherProductShowsNeitherPriceNorOffer) {
    // Must be set before the library is built, because openWithPlugins copies comp into it.
    comp.includedIn = "Acme Bundle";
    PluginDetails details;
    // An offer that would otherwise make the price line free, so the result proves that belonging
    // to another product comes first.
    details.freeOffer = FreeOffer{"https://acme.example/free", Date{}};
    openWithPlugins({{comp.id, details}});
    show(comp);
    const InspectorHeader header = InspectorHeader::of(*store, *inspector);
    EXPECT_EQ(header.priceLine, InspectorHeader::PriceLine::partOf);
    EXPECT_EQ(header.priceText, "Teil von Acme Bundle");
}

// Mono and Stereo are kept, and a short list of multichannel formats is written out. Five are
// shortened: 5.1 and 7.1 stand for the list when present, otherwise the first three do, followed
// by the last format. So 5.0, 5.1, 6.1, 7.1, 9.1.6 becomes 5.1, 7.1 … bis 9.1.6. With an empty
// list the flag decides between the two fallback texts.
TEST(TrackLayoutSummary, ShortensLongMultichannelLists) {
    struct Case {
        std::vector<std::string> layouts;
        bool multichannel;
        const char* summary;
    } cases[] = {
        {{}, false, "Spurformate unbekannt"},
        {{}, true, "Mehrkanal laut Name"},
        {{"Mono", "Stereo"}, false, "Mono · Stereo"},
        {{"Mono", "Stereo", "5.1", "7.1"}, true, "Mono · Stereo · 5.1 · 7.1"},
        {{"Stereo", "5.0", "5.1", "6.1", "7.1", "9.1.6"}, true, "Stereo · 5.1, 7.1 … bis 9.1.6"},
        {{"6.0", "6.1", "7.0", "8.0", "9.0"}, true, "6.0, 6.1, 7.0 … bis 9.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackLayoutRow::summary(c.layouts, c.multichannel), c.summary);
}

// ARM and Intel together make a universal binary, and arm64e beside arm64 adds no further name.
// Intel alone gets the Rosetta remark, with 32 bit named first whatever the input order.
TEST(MacInventoryLabel, NamesArchitecturesPlainly) {
    EXPECT_EQ(MacInventory::architectureLabel({}), "Architektur unbekannt");
    EXPECT_EQ(MacInventory::architectureLabel({"x86_64", "arm64", "arm64e"}),
              "Universal · Apple Silicon + Intel 64 Bit");
    EXPECT_EQ(MacInventory::architectureLabel({"x86_64", "i386"}),
              "Intel 32 Bit + Intel 64 Bit · Rosetta auf Apple Silicon");
    EXPECT_EQ(MacInventory::architectureLabel({"arm64"}), "Apple Silicon");
}

TEST_F(InspectorLayoutTest, TheInstallationBlockListsRowsNotesAndDividers) {
    Plugin empty = makePlugin("Nothing");
    empty.installations.clear();
    Plugin logic = makePlugin("Chroma Verb");
    // Replaces the default installation, so the Logic row is the only one. Its empty architecture
    // list leads to the unknown label and to no architecture names.
    logic.installations = {
        Installation("/Applications/Logic Pro.app", PluginFormat::logic, "11", "com.apple.logic", {})};
    // The suffix in the name is the source of the channel variant expected below. The rows come
    // out as AU, AAX and VST3, and the last carries the WaveShell note as its warning.
    Plugin three = aaxPlugin("Trio (Mono)");
    three.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Trio.vst3", PluginFormat::vst3, "1.0", "x",
                                     std::vector<std::string>{}, "WaveShell-Zuordnung: WaveShell1-AAX 14.0");
    openWith(libraryWith({empty, logic, three}));

    InstallationBlock block = InstallationBlock::of(*store, empty);
    EXPECT_TRUE(block.noInstallations);
    EXPECT_FALSE(block.dsp);
    EXPECT_FALSE(block.showsLogicNote);
    EXPECT_TRUE(block.rows.empty());

    block = InstallationBlock::of(*store, logic);
    EXPECT_TRUE(block.showsLogicNote);
    EXPECT_FALSE(block.dsp);
    EXPECT_EQ(block.rows.at(0).architecture, "Architektur unbekannt");
    EXPECT_FALSE(block.rows.at(0).architectureNames);

    block = InstallationBlock::of(*store, three);
    ASSERT_EQ(block.rows.size(), 3u);
    EXPECT_TRUE(block.dsp);
    // Dividers separate rows, so the last row has none.
    EXPECT_EQ((std::vector<bool>{block.rows[0].divider, block.rows[1].divider, block.rows[2].divider}),
              (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(block.rows[0].waveShell);
    EXPECT_TRUE(block.rows[2].waveShell);
    EXPECT_EQ(block.rows[2].warning, "WaveShell-Zuordnung: WaveShell1-AAX 14.0");
    EXPECT_EQ(block.rows[0].channelVariant, "Kanalvariante · Mono");
    EXPECT_EQ(block.rows[0].architectureNames, "arm64");
}

TEST_F(InspectorLayoutTest, TheProToolsOverridesGoStraightToTheStoreAndOutliveTheDraft) {
    openWithPlugins();
    // Fills the host data for Verb alone. Comp stays without an entry and serves as the uncached
    // case at the end.
    store->hosts().setHostLayouts(HostData::HostLayouts{{verb.id, {"Mono", "Stereo", "5.1"}}});
    store->hosts().setHostDSP({verb.id});
    show(verb);
    // Leaves an unsaved note in the draft while the override below is written directly to the
    // store.
    edit([](PluginDetails& d) { d.notes = "draft"; });

    TrackLayoutRow track = TrackLayoutRow::of(*store, verb);
    EXPECT_TRUE(track.fromCache);
    EXPECT_EQ(track.help, TrackLayoutRow::cacheHelp);
    EXPECT_TRUE(track.multichannel);

    EXPECT_EQ(ProToolsDSPRow::of(*store, verb).text, "AAX mit DSP");
    ProToolsDSPRow::choose(*store, verb, false);
    ProToolsDSPRow row = ProToolsDSPRow::of(*store, verb);
    EXPECT_EQ(row.text, "AAX ohne DSP");
    EXPECT_EQ(row.symbol, "cpu");
    EXPECT_EQ(row.help, "Von dir festgelegt.");

    inspector->setTab(2);
    // Closing saves the draft. Both values must survive: the save may not put back the DSP setting
    // the draft was opened with, and the override may not lose the note.
    inspector->disappeared();
    EXPECT_EQ(store->document().details(verb.id).manualDSP, false);
    EXPECT_EQ(store->document().details(verb.id).notes, "draft");

    // An empty choice withdraws the user's decision, so the value from the host data applies
    // again.
    ProToolsDSPRow::choose(*store, verb, std::nullopt);
    row = ProToolsDSPRow::of(*store, verb);
    EXPECT_EQ(row.text, "AAX mit DSP");
    EXPECT_EQ(row.help, ProToolsDSPRow::cacheHelp);

    // Not in the cache: the menu, and the user's own word counts.
    EXPECT_FALSE(TrackLayoutRow::of(*store, comp).fromCache);
    TrackLayoutRow::choose(*store, comp, true);
    track = TrackLayoutRow::of(*store, comp);
    EXPECT_TRUE(track.multichannel);
    EXPECT_EQ(track.symbol, "hifispeaker.2.fill");
    EXPECT_EQ(track.help, TrackLayoutRow::manualHelp);
}

TEST_F(InspectorLayoutTest, CategoryClicksTurnTheAutomaticListIntoTheOwnOne) {
    // A click adds or removes a category. Removing the last one leaves Sonstiges, and adding EQ to
    // Effekt and Sonstiges drops both general entries. Adding Effekt to Reverb, however, keeps the
    // two side by side.
    PluginDetails details;
    details.categories = std::vector<std::string>{"Reverb"};
    openWithPlugins({{comp.id, details}});
    show(comp);
    auto categories = [&] { return inspector->draft().categories; };
    using List = std::vector<std::string>;
    struct Case {
        std::optional<List> before;
        const char* click;
        List after;
    } cases[] = {
        {List{"Reverb"}, "Delay", {"Reverb", "Delay"}},
        {List{"Reverb"}, "Reverb", {"Sonstiges"}},
        {List{"Effekt", "Sonstiges"}, "EQ", {"EQ"}},
        {List{"Reverb"}, "Effekt", {"Reverb", "Effekt"}},
    };
    for (const auto& c : cases) {
        edit([&](PluginDetails& d) {
            d.categories = c.before;
            // Fills the single category as well, so the check below shows that each click clears
            // it and the list alone decides.
            d.category = "Dynamik";
        });
        LinksBlock::toggleCategory(*inspector, c.click);
        EXPECT_EQ(categories(), c.after) << c.click;
        EXPECT_FALSE(inspector->draft().category);
    }
    LinksBlock block = LinksBlock::of(*inspector);
    EXPECT_EQ(block.assignmentText, "Eigene Zuordnung");
    EXPECT_TRUE(block.offersAutomatic);
    // Going back to automatic removes the list itself instead of leaving it empty, which is how
    // the block tells the two kinds of assignment apart.
    LinksBlock::assignAutomatically(*inspector);
    block = LinksBlock::of(*inspector);
    EXPECT_FALSE(categories());
    EXPECT_EQ(block.assignmentText, "Automatische Zuordnung");
    EXPECT_FALSE(block.offersAutomatic);
    ASSERT_EQ(block.categories.size(), 15u);
    EXPECT_EQ(block.categories[4].name, "Reverb");
}

TEST_F(InspectorLayoutTest, LinksAppearOnlyForPublicAddresses) {
    openWithPlugins();
    show(comp);
    // One address for each reason to refuse a link: no scheme, http instead of https, localhost, a
    // .local name and a private IP address.
    for (const char* text : {"acme.example/comp", "http://acme.example", "https://localhost/x",
                             "https://studio.local/x", "https://192.168.1.2/x"}) {
        LinksBlock::setWebsite(*inspector, text);
        EXPECT_FALSE(LinksBlock::of(*inspector).websiteLink) << text;
    }
    // Blanks around the address are trimmed for the link alone; the draft keeps them, so the field
    // does not change under the user's cursor.
    LinksBlock::setWebsite(*inspector, "  https://acme.example/comp ");
    LinksBlock::setUpdateURL(*inspector, "ftp://acme.example");
    EXPECT_EQ(LinksBlock::of(*inspector).websiteLink, "https://acme.example/comp");
    EXPECT_FALSE(LinksBlock::of(*inspector).updateLink);
    // Stored as typed.
    EXPECT_EQ(inspector->draft().website, "  https://acme.example/comp ");
}

TEST_F(InspectorLayoutTest, NotesTagsAndLinksReachTheStoreAfterTheQuietPeriod) {
    openWithPlugins();
    show(comp);
    LinksBlock::setNotes(*inspector, "Bus");
    // The text is split at commas, each part is trimmed and empty parts are dropped, which leaves
    // Vocals and Mixbus.
    inspector->setTagText("Vocals ,, Mixbus,  ");
    LinksBlock::setLicenseReference(*inspector, "iLok 7");
    // All three edits are still in the draft here, so the block reports pending work and offers to
    // save at once.
    EXPECT_EQ(LinksBlock::of(*inspector).notes.text, "Wird gespeichert …");
    EXPECT_TRUE(LinksBlock::of(*inspector).notes.offersSave);
    // The quiet period is 650 ms: after 640 the store is unchanged, and the next 10 bring the
    // save. Because time is virtual, the limit can be tested this exactly.
    wait(640ms);
    EXPECT_EQ(store->document().details(comp.id).notes, "");
    wait(10ms);
    const PluginDetails stored = store->document().details(comp.id);
    EXPECT_EQ(stored.notes, "Bus");
    EXPECT_EQ(stored.tags, (std::vector<std::string>{"Vocals", "Mixbus"}));
    EXPECT_EQ(stored.licenseReference, "iLok 7");
    EXPECT_EQ(LinksBlock::of(*inspector).notes.text, "Gespeichert");
    EXPECT_FALSE(LinksBlock::of(*inspector).notes.offersSave);
}
