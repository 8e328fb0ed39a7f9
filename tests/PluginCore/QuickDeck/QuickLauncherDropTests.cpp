// The launcher's drop target over the real facet lookup of a 100 × 100 area.
#include "PluginCore/QuickDeck/QuickLauncherDropDelegate.h"
#include "PluginCore/QuickDeck/QuickLauncherHexagon.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using platform::Point;

// Wires the delegate's three callbacks to the facet lookup at level 0 and to two recording lists,
// so a test can check which slots were reported, in what order, and what was finally performed.
// The point slot3 resolves to slot 3, while hub lies in the middle and resolves to no slot.
class QuickLauncherDropTest : public ::testing::Test {
protected:
    QuickLauncherDropTest() {
        drop.slotAt = [](Point p) { return quick_launcher::slotAt(p, {100, 100}, 0); };
        drop.target = [this](std::optional<int> slot) { targets.push_back(slot); };
        drop.perform = [this](const std::vector<std::string>& ids, int slot) {
            performed.push_back({ids, slot});
        };
    }
    QuickLauncherDropDelegate drop;
    std::vector<std::optional<int>> targets;
    std::vector<std::pair<std::vector<std::string>, int>> performed;
    const Point slot3{80, 70}, hub{50, 50};
};

// The expected list has four entries, one for each entered, updated or exited call, so the three
// validateDrop calls ahead of them must report nothing.
TEST_F(QuickLauncherDropTest, HoveringReportsTheSlotAndTheProposalFollowsIt) {
    EXPECT_TRUE(drop.validateDrop(slot3, true));
    EXPECT_FALSE(drop.validateDrop(slot3, false));
    EXPECT_FALSE(drop.validateDrop(hub, true));
    drop.dropEntered(slot3);
    EXPECT_EQ(drop.dropUpdated(hub), QuickLauncherDropDelegate::Proposal::forbidden);
    EXPECT_EQ(drop.dropUpdated(slot3), QuickLauncherDropDelegate::Proposal::copy);
    drop.dropExited();
    EXPECT_EQ(targets, (std::vector<std::optional<int>>{3, std::nullopt, 3, std::nullopt}));
    EXPECT_TRUE(performed.empty());
}

TEST_F(QuickLauncherDropTest, ADropJoinsItsTextsInArrivalOrderIntoOneCall) {
    std::shared_ptr<QuickLauncherDropDelegate::Collection> texts;
    // The 4 announces how many texts will arrive. A failed load and a foreign text count towards
    // it too, so the call goes out only with the fourth.
    ASSERT_TRUE(drop.performDrop(slot3, 4, texts));
    EXPECT_EQ(targets, (std::vector<std::optional<int>>{std::nullopt}));
    texts->loaded(std::string("vellumo-plugins:b\na"));
    texts->loaded(std::nullopt); // a failed load
    EXPECT_TRUE(performed.empty());
    texts->loaded(std::string("vellumo-plugins:a\nc"));
    texts->loaded(std::string("some other text"));
    ASSERT_EQ(performed.size(), 1u);
    // The id "a" arrives in two texts and is kept once, at its first place.
    EXPECT_EQ(performed[0], (std::pair<std::vector<std::string>, int>{{"b", "a", "c"}, 3}));
    texts->loaded(std::string("vellumo-plugins:late"));
    EXPECT_EQ(performed.size(), 1u);
}

TEST_F(QuickLauncherDropTest, DropsThatCarryNoIdsOrMissTheSlotsChangeNothing) {
    std::shared_ptr<QuickLauncherDropDelegate::Collection> texts;
    EXPECT_FALSE(drop.performDrop(hub, 1, texts));
    EXPECT_FALSE(drop.performDrop(slot3, 0, texts));
    // Every attempt clears the highlight first, also those that fail.
    EXPECT_EQ(targets, (std::vector<std::optional<int>>{std::nullopt, std::nullopt}));
    ASSERT_TRUE(drop.performDrop(slot3, 1, texts));
    // The only announced text arrives but holds no plug-in ids, so the collection completes
    // without a call.
    texts->loaded(std::string("vellumo-category:Reverb"));
    EXPECT_TRUE(performed.empty());
}

} // namespace
} // namespace qel
