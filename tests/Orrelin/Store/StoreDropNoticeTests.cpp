// The drop notice's life in virtual time: 2.6 s each, a newer one keeps its own time, the same text
// twice lives from the first call.

#include "Orrelin/Store/StoreFixture.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

class StoreDropNotice : public StoreTest {};

} // namespace

TEST_F(StoreDropNotice, ANewerNoticeLivesItsFullTime) {
    auto& s = open();
    s.notices().showDropNotice("1 Plugin in «Vocals» gelegt");
    EXPECT_EQ(s.notices().dropNotice(), "1 Plugin in «Vocals» gelegt");
    scheduler.advance(1s);
    s.notices().showDropNotice("Schon in «Vocals»");
    // The first notice's time runs out here; it leaves the second alone.
    scheduler.advance(1600ms);
    EXPECT_EQ(s.notices().dropNotice(), "Schon in «Vocals»");
    scheduler.advance(999ms);
    EXPECT_EQ(s.notices().dropNotice(), "Schon in «Vocals»");
    scheduler.advance(1ms);
    EXPECT_EQ(s.notices().dropNotice(), std::nullopt);
}

TEST_F(StoreDropNotice, TheSameTextTwiceEndsWithTheFirstCall) {
    auto& s = open();
    s.notices().showDropNotice("Schon in «Vocals»");
    scheduler.advance(2s);
    s.notices().showDropNotice("Schon in «Vocals»");
    scheduler.advance(600ms);
    EXPECT_EQ(s.notices().dropNotice(), std::nullopt);
}

TEST_F(StoreDropNotice, AStoreThatIsGoneIsLeftAlone) {
    open().notices().showDropNotice("Schon in «Vocals»");
    store.reset();
    scheduler.advance(3s); // the pending clear finds no store; ASan would catch a use after free
    SUCCEED();
}
