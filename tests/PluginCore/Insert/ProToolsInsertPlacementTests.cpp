#include "InsertFixtures.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/ProToolsInsertPlacement.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::insertfixtures;
using P = ProToolsInsertPlacement;
using S = ProToolsInsertSlot;
using Kind = DAWInsertError::Kind;
using Options = std::vector<P>;

namespace {

P direct(S slot) {
    return {P::Kind::direct, slot, {}};
}
P end(S slot) {
    return {P::Kind::end, slot, {}};
}
P between(S slot, std::vector<P::Move> moves) {
    return {P::Kind::between, slot, std::move(moves)};
}

DAWInsertError thrown(const std::function<void()>& run) {
    try {
        run();
    } catch (const DAWInsertError& e) {
        return e;
    }
    ADD_FAILURE() << "nothing thrown";
    return DAWInsertError::unavailable("nothing thrown");
}

} // namespace

TEST(ProToolsInsertPlacement, GapBeforeTrailingEffects) {
    EXPECT_EQ(P::gapBeforeTrailingEffects(slots("xx..xxxxxx")), S::c);
    EXPECT_EQ(P::gapBeforeTrailingEffects(slots("...xxxxxxx")), S::a);
    EXPECT_EQ(P::gapBeforeTrailingEffects(slots(".x.x......")), S::e);
    EXPECT_EQ(P::gapBeforeTrailingEffects(slots("xxxxxxxxxx")), std::nullopt);
    EXPECT_EQ(P::gapBeforeTrailingEffects({}), std::nullopt);
    // Only A to J: a longer list whose last gap starts past J gives nothing.
    EXPECT_EQ(P::gapBeforeTrailingEffects(slots("xxxxxxxxxxx.")), std::nullopt);
}

TEST(ProToolsInsertPlacement, OneEffect) {
    EXPECT_EQ(P::options(track(".........."), std::nullopt), (Options{end(S::a)}));
    EXPECT_EQ(P::options(track("xx.x......"), std::nullopt), (Options{end(S::e)}));
    EXPECT_EQ(P::options(track("xxx.xxxxxx"), std::nullopt), (Options{direct(S::d)}));
    EXPECT_EQ(P::options(track("xxx.xxxxxx"), S::c), (Options{direct(S::d)}));
    // A marked insert with a taken follower: the end first, then "between" moving C to D, then B to C.
    const Options options = P::options(track("xxx.x....."), S::a);
    EXPECT_EQ(options, (Options{end(S::f), between(S::b, {{S::c, S::d}, {S::b, S::c}})}));
    EXPECT_FALSE(options[0].requiresChoice());
    EXPECT_TRUE(options[1].requiresChoice());
    // J taken: no end, only between.
    EXPECT_EQ(P::options(track("xxxx.xxxxx"), S::a),
              (Options{between(S::b, {{S::d, S::e}, {S::c, S::d}, {S::b, S::c}})}));
    // An empty marked slot or J: at the end.
    EXPECT_EQ(P::options(track("x.x......."), S::b), (Options{end(S::d)}));
    EXPECT_EQ(P::options(track("xxxxxxxxx."), S::j), (Options{end(S::j)}));
}

TEST(ProToolsInsertPlacement, OneEffectWithoutRoom) {
    EXPECT_EQ(thrown([] { P::options(track("........."), std::nullopt); }),
              DAWInsertError(Kind::unknownSlots));
    EXPECT_EQ(thrown([] { P::options(track("....?....."), std::nullopt); }),
              DAWInsertError(Kind::unknownSlots));
    EXPECT_EQ(thrown([] { P::options(track("xxxxxxxxxx"), std::nullopt); }),
              DAWInsertError(Kind::noFreeSlot));
    EXPECT_EQ(thrown([] { P::options(track("xxxxxxxxxx"), S::c); }), DAWInsertError(Kind::noFreeSlot));
    EXPECT_EQ(thrown([] { P::options(track(".xxxxxxxxx"), S::h); }),
              DAWInsertError::noRoom("hinter Insert H", {S::a}));
    EXPECT_EQ(thrown([] { P::options(track("..xxxxxxxx"), S::j); }),
              DAWInsertError::noRoom("hinter Insert J", {S::a, S::b}));
}

TEST(ProToolsInsertPlacement, ChainOptions) {
    EXPECT_EQ(P::chainOptions(track("xx........"), std::nullopt, 3), (Options{end(S::c)}));
    // Exactly filling I and J still fits; three effects from I do not.
    EXPECT_EQ(P::chainOptions(track("xxxxxxxx.."), std::nullopt, 2), (Options{end(S::i)}));
    EXPECT_EQ(thrown([] { P::chainOptions(track("xxxxxxxx.."), std::nullopt, 3); }),
              DAWInsertError(Kind::noFreeSlot));
    // Room right behind the marked insert: direct only.
    EXPECT_EQ(P::chainOptions(track("x..x......"), S::a, 2), (Options{direct(S::b)}));
    // Effects in the way: the end, then between with the moves from the last effect to the first.
    EXPECT_EQ(P::chainOptions(track("xxx.x....."), S::a, 2),
              (Options{end(S::f), between(S::b, {{S::e, S::f}, {S::c, S::e}, {S::b, S::d}})}));
    EXPECT_EQ(P::chainOptions(track("xxx.x....x"), S::a, 2),
              (Options{between(S::b, {{S::e, S::f}, {S::c, S::e}, {S::b, S::d}})}));

    EXPECT_EQ(thrown([] { P::chainOptions(track("x........."), S::b, 2); }), DAWInsertError(Kind::changed));
    auto blankName = track("x.........");
    blankName.slots[0] = DAWSlotState::occupied("  ");
    EXPECT_EQ(thrown([&] { P::chainOptions(blankName, S::a, 2); }), DAWInsertError(Kind::changed));
    EXPECT_EQ(thrown([] { P::chainOptions(track("........xx"), S::j, 2); }),
              DAWInsertError(Kind::noFreeSlot));
}

TEST(ProToolsInsertPlacement, ChainValidation) {
    auto twoTracks = track("..........");
    twoTracks.selectedTrackCount = 2;
    EXPECT_EQ(thrown([&] { P::chainOptions(twoTracks, std::nullopt, 2); }), DAWInsertError(Kind::selection));
    EXPECT_EQ(thrown([] { P::chainOptions(track(".........."), std::nullopt, 1); }),
              DAWInsertError(Kind::selection));
    EXPECT_EQ(thrown([] { P::chainOptions(track(".........."), std::nullopt, 11); }),
              DAWInsertError(Kind::selection));
    EXPECT_EQ(thrown([] { P::fixedChainPlacement(track("?........."), S::b, 2, true); }),
              DAWInsertError(Kind::unknownSlots));
}

TEST(ProToolsInsertPlacement, FixedChainPlacement) {
    EXPECT_EQ(thrown([] { P::fixedChainPlacement(track(".x..x....."), S::b, 2, false); }),
              DAWInsertError::occupiedSlot(S::b));
    EXPECT_EQ(P::fixedChainPlacement(track(".x..x....."), S::b, 2, true), between(S::b, {{S::b, S::d}}));
    EXPECT_EQ(P::fixedChainPlacement(track("x........."), S::b, 3, false), direct(S::b));
    // An empty start with an effect inside the range: it moves behind the chain.
    EXPECT_EQ(P::fixedChainPlacement(track("..x......."), S::b, 2, true), between(S::b, {{S::c, S::d}}));
    EXPECT_EQ(thrown([] { P::fixedChainPlacement(track("xxxxxxxx.x"), S::b, 2, true); }),
              DAWInsertError(Kind::noFreeSlot));
}
