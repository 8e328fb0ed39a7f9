// Pro Tools' own search as the hand-off of an insert the menu walk could not settle: the term is
// left typed, no result row is pressed, and a user typing meanwhile ends the refinement.

#include "ProToolsHarness.h"

namespace qel::test::protools {
namespace {

class ProToolsSearchHandoffTest : public ::testing::Test {
protected:
    ProToolsSearchHandoffTest() {
        h.proTools.offer("Twin", "Big Co");
        h.proTools.offer("Twin", "Other Co");
        track = h.proTools.addTrack("Keys", "Stereo");
        h.proTools.build();
    }

    ProToolsSearchHandoff handoff() {
        try {
            h.insert(aaxPlugin("Twin", "Tiny Co"));
        } catch (const ProToolsSearchHandoff& handoff) {
            return handoff;
        }
        ADD_FAILURE() << "no search hand-off";
        return ProToolsSearchHandoff("", std::nullopt, {});
    }

    ProToolsHarness h;
    int track = 0;
};

TEST_F(ProToolsSearchHandoffTest, TheUserTypingDuringTheRefinementEndsItAndTheChoiceIsLeftToThem) {
    h.proTools.afterSearchTyped = [](sim::SimulatedUiScene& scene, Element field) {
        scene.setValue(field, "AXValue", AXValue(std::string("Twin Delay")));
    };
    const auto result = handoff();
    EXPECT_EQ(result.term, std::nullopt);
    EXPECT_EQ(std::string(result.what()), "Die Spur, das Suchfeld oder die Eingabe in Pro Tools hat sich "
                                          "geändert. Die weitere Auswahl liegt bei dir.");
    EXPECT_EQ(h.proTools.searchText(), "Twin Delay");
    EXPECT_TRUE(h.proTools.pressedRows().empty());
    EXPECT_EQ(h.proTools.slotNames(track), (std::array<std::string, 10>{}));
}

TEST_F(ProToolsSearchHandoffTest, AMenuWithoutItsSearchRowEndsAsNotFoundWithNothingTyped) {
    h.proTools.offersSearch = false;
    try {
        h.insert(aaxPlugin("Twin", "Tiny Co"));
        ADD_FAILURE() << "an ambiguous plug-in was inserted";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(error.kind(), DAWInsertError::Kind::ambiguous);
    }
    EXPECT_FALSE(h.proTools.searchOpen());
    EXPECT_TRUE(h.proTools.pressedRows().empty());
}

} // namespace
} // namespace qel::test::protools
