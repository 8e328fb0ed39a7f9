#include "PluginCore/Bridges/Cubase/SteinbergMoveJournal.h"
#include "support/cubase/CubaseFixtures.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using K = DAWInsertError::Kind;

namespace {

// The plug-in of `from` moved into the empty `from + 1`, keeping the slots' identities.
CubaseSnapshot moved(CubaseSnapshot s, int from) {
    auto& a = s.slots[static_cast<std::size_t>(from)];
    auto& b = s.slots[static_cast<std::size_t>(from + 1)];
    b.state = a.state;
    b.name = a.name;
    b.effect = a.effect;
    b.children = {a.children[0] + "m"};
    a.state = "empty";
    a.name.clear();
    a.effect = 0;
    a.children.clear();
    return s;
}

CubaseSnapshot loaded(CubaseSnapshot s, int slot, const std::string& name) {
    auto& x = s.slots[static_cast<std::size_t>(slot)];
    x.state = "occupied";
    x.name = name;
    x.effect = 1;
    x.children = {"NEW"};
    return s;
}

} // namespace

TEST(SteinbergMoveJournal, WalksFromTheGapTowardsTheFocusedSlot) {
    const auto before = mixConsole({2, 3, 4}, 2);
    SteinbergMoveJournal journal(before, 3, 5);
    EXPECT_EQ(journal.nextSource(), 4);
    EXPECT_EQ(thrownKind([&] { journal.validateNext(moved(before, 3), 3); }), K::changed);

    const auto first = moved(before, 4);
    journal.record(first, 4);
    EXPECT_EQ(journal.nextSource(), 3);
    EXPECT_EQ(thrownKind([&] { journal.validateLoad(first, loaded(first, 3, "New"), 3, "New"); }),
              K::unconfirmed);
    const auto second = moved(first, 3);
    journal.record(second, 3);
    EXPECT_EQ(journal.nextSource(), std::nullopt);
    EXPECT_EQ(journal.confirmed.size(), 2u);
    EXPECT_EQ(journal.confirmed[0], (SteinbergMoveJournal::Move{4, "FX 4", {"I4"}, {"I4m"}}));
    EXPECT_EQ(thrownKind([&] { journal.validateNext(second, 3); }), K::changed);

    EXPECT_NO_THROW(journal.validateLoad(second, loaded(second, 3, "New"), 3, "New"));
    EXPECT_EQ(thrownKind([&] { journal.validateLoad(second, loaded(second, 3, "new"), 3, "New"); }),
              K::unconfirmed);
}

TEST(SteinbergMoveJournal, RefusesAMoveThatChangedMoreThanItself) {
    const auto before = mixConsole({2, 3}, 2);
    SteinbergMoveJournal journal(before, 3, 4);
    auto renamed = moved(before, 3);
    renamed.slots[2].name = "Other";
    EXPECT_EQ(thrownKind([&] { journal.validateNext(renamed, 3); }), K::unconfirmed);
    auto duplicated = moved(before, 3);
    duplicated.slots[4].children = {"I2"};
    EXPECT_EQ(thrownKind([&] { journal.validateNext(duplicated, 3); }), K::unconfirmed);
    EXPECT_NO_THROW(journal.validateNext(moved(before, 3), 3));
    EXPECT_TRUE(journal.confirmed.empty());
}

TEST(SteinbergMoveJournal, CreationChecksTheBlockedRun) {
    auto twoIds = mixConsole({2, 3}, 2);
    twoIds.slots[3].children = {"a", "b"};
    EXPECT_EQ(thrownKind([&] { SteinbergMoveJournal(twoIds, 3, 4); }), K::unknownSlots);
    EXPECT_EQ(thrownKind([&] { SteinbergMoveJournal(mixConsole({2, 3}, 2), 3, 5); }), K::changed);
    auto shared = mixConsole({2, 3, 7}, 2);
    shared.slots[7].children = {"I3"};
    EXPECT_EQ(thrownKind([&] { SteinbergMoveJournal(shared, 3, 4); }), K::unknownSlots);
}

TEST(CubaseProtocol, PlainInsertAndOneMoveShortcuts) {
    const auto before = mixConsole({0, 1});
    EXPECT_NO_THROW(CubaseProtocol::validateInsertion(before, loaded(before, 2, "Verb"), 2, "Verb", false));
    EXPECT_EQ(thrownKind([&] {
                  CubaseProtocol::validateInsertion(before, loaded(before, 3, "Verb"), 3, "Verb", false);
              }),
              K::unconfirmed);
    auto extra = loaded(before, 2, "Verb");
    extra.slots[0].name = "Changed";
    EXPECT_EQ(thrownKind([&] { CubaseProtocol::validateInsertion(before, extra, 2, "Verb", false); }),
              K::unconfirmed);
    // The focused editor with an occupied successor: insertionIndex's own error, not `unconfirmed`.
    const auto focused = mixConsole({2, 3}, 2);
    EXPECT_EQ(thrownKind([&] { CubaseProtocol::validateInsertion(focused, focused, 3, "Verb", false); }),
              K::unavailable);

    const auto one = mixConsole({2, 3}, 2);
    const auto after = moved(one, 3);
    EXPECT_NO_THROW(CubaseProtocol::validateMoveToEmpty(one, after, 3));
    EXPECT_EQ(thrownKind([&] { CubaseProtocol::validateMoveToEmpty(one, after, 2); }), K::unconfirmed);
    EXPECT_NO_THROW(
        CubaseProtocol::validateBetweenInsertion(one, after, loaded(after, 3, "Verb"), 3, "Verb"));
    auto reused = loaded(after, 3, "Verb");
    reused.slots[3].children = {"I3m"};
    reused.slots[4].children = {"I3x"};
    EXPECT_EQ(thrownKind([&] { CubaseProtocol::validateBetweenInsertion(one, after, reused, 3, "Verb"); }),
              K::unconfirmed);
}
