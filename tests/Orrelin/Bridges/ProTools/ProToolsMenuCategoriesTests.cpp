// The categories Pro Tools shows in its insert menu, read from the simulated Pro Tools: the menu
// of a free slot is walked and closed again, nothing is chosen and the track stays as it was.

#include "ProToolsHarness.h"

namespace qel::test::protools {
namespace {

using Kind = DAWInsertError::Kind;
using Categories = ProToolsInsertBridge::MenuCategories;

class ProToolsMenuCategoriesTest : public ::testing::Test {
protected:
    ProToolsMenuCategoriesTest() { h.proTools.withdrawOffers(); }

    Categories read(const std::vector<Plugin>& plugins) {
        return h.run([&] { return h.bridge.readMenuCategories(plugins, h.proTools.pid()); });
    }

    // The failure's kind and text.
    std::pair<Kind, std::string> failure(const std::vector<Plugin>& plugins) {
        try {
            read(plugins);
        } catch (const DAWInsertError& error) {
            return {error.kind(), error.what()};
        }
        ADD_FAILURE() << "the categories were read";
        return {Kind::unavailable, ""};
    }

    ProToolsHarness h;
    Plugin proQ = aaxPlugin("Pro-Q 3", "FabFilter");
    Plugin comp = aaxPlugin("Comp X", "Acme");
    Plugin verb = aaxPlugin("Room Verb", "Acme");
    Plugin missing = aaxPlugin("Not Offered", "Acme");
};

TEST_F(ProToolsMenuCategoriesTest, TheCategoryFoldersOfAFewPlugInsAreReadAndTheMenuClosedUntouched) {
    h.proTools.offer("Pro-Q 3", "EQ");
    h.proTools.offer("Pro-Q 3", "Dynamics");
    h.proTools.offer("Comp X", "Dynamics");
    h.proTools.offer("Room Verb", "Reverb");
    // A maker folder beside the categories is not entered.
    h.proTools.offer("Not Offered", "Acme");
    const int track = h.proTools.addTrack("Bus", "Stereo");
    h.proTools.load(track, 0, "EQ3 7-Band");
    h.proTools.setView("Inserts A-E", false);
    h.proTools.build();
    const auto before = h.proTools.slotNames(track);

    EXPECT_EQ(read({proQ, comp, verb, missing}),
              (Categories{{proQ.id, {"EQ", "Dynamik"}}, {comp.id, {"Dynamik"}}, {verb.id, {"Reverb"}}}));
    EXPECT_EQ(h.proTools.presses(), 1);
    EXPECT_TRUE(h.proTools.pressedRows().empty());
    EXPECT_FALSE(h.proTools.menuOpen());
    EXPECT_EQ(h.proTools.slotNames(track), before);
    // The inserts shown for the reading are hidden again.
    EXPECT_FALSE(h.proTools.viewShown("Inserts A-E"));
}

// A menu that ignores the cancel is closed by the one Escape; one that stays open fails the reading.
TEST_F(ProToolsMenuCategoriesTest, AMenuIgnoringTheCancelIsClosedByOneEscapeOrTheReadingFails) {
    h.proTools.offer("Pro-Q 3", "EQ");
    const int track = h.proTools.addTrack("Bus", "Stereo");
    h.proTools.build();
    h.proTools.menuIgnoresCancel = true;
    EXPECT_EQ(read({proQ}), (Categories{{proQ.id, {"EQ"}}}));
    EXPECT_EQ(h.proTools.menuEscapes(), 1);
    EXPECT_FALSE(h.proTools.menuOpen());

    h.proTools.menuIgnoresEscape = true;
    EXPECT_EQ(failure({proQ}).first, Kind::changed);
    EXPECT_EQ(h.proTools.menuEscapes(), 2);
    EXPECT_TRUE(h.proTools.menuOpen());
    EXPECT_EQ(h.proTools.slotNames(track), (std::array<std::string, 10>{}));
}

TEST_F(ProToolsMenuCategoriesTest, AMenuWithoutCategoriesAndAFullTrackAreRefusedWithTheirTexts) {
    h.proTools.offer("Pro-Q 3", "FabFilter");
    const int track = h.proTools.addTrack("Bus", "Mono");
    h.proTools.build();
    EXPECT_EQ(failure({proQ}),
              std::make_pair(Kind::unavailable,
                             std::string("Keine Kategorien im Insert-Menü gefunden. Stelle in Pro Tools die "
                                         "Plug-in-Menüs auf «Category» oder «Category & Manufacturer».")));
    EXPECT_FALSE(h.proTools.menuOpen());
    EXPECT_EQ(h.proTools.presses(), 1);

    for (int slot = 0; slot < 10; ++slot)
        h.proTools.load(track, slot, "EQ3 7-Band");
    h.proTools.build();
    EXPECT_EQ(failure({proQ}).first, Kind::noFreeSlot);
    EXPECT_EQ(h.proTools.presses(), 1);
}

} // namespace
} // namespace qel::test::protools
