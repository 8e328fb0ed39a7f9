#include "PluginCore/Bridges/Cubase/SteinbergOffer.h"
#include "support/cubase/CubaseFixtures.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

TEST(SteinbergOffer, QuestionNamesTheFocusedInsertItsSuccessorAndTheEnd) {
    const auto snapshot = mixConsole({2, 3, 4}, 2);
    auto offer = SteinbergOffer::make(DAWTarget::cubase, 42, "inst", "tok", "pid", snapshot, 5);
    EXPECT_EQ(SteinbergOffer::before(offer), snapshot);
    EXPECT_EQ(SteinbergOffer::endSlot(offer), 5);
    EXPECT_EQ(offer.what(),
              std::string("Hinter «FX 2» (Insert 3) liegt bereits «FX 3» (Insert 4). Auf «Bass DI» "
                          "ist Insert 6 der erste freie Platz hinter dem letzten Effekt."));

    offer.betweenSlot = 2;
    offer.betweenGap = 5;
    SteinbergOffer::describe(offer);
    EXPECT_TRUE(std::string(offer.what())
                    .ends_with("\n\n«Dazwischen» verschiebt 3 Effekte von Insert 3\u20135 auf 4\u20136. Der "
                               "neue Effekt kommt auf Insert 3. "
                               "Vellumo prüft zuerst die Faderseite aller betroffenen Plätze."));

    auto single = SteinbergOffer::make(DAWTarget::nuendo, 42, "inst", "tok", "pid", mixConsole({2, 3}, 2), 4);
    single.betweenSlot = 3;
    single.betweenGap = 4;
    SteinbergOffer::describe(single);
    EXPECT_TRUE(std::string(single.what())
                    .ends_with("\n\n«Dazwischen» verschiebt «FX 3» auf Insert 5. Der neue "
                               "Effekt kommt auf Insert 4. Vellumo prüft zuerst, ob beide "
                               "Plätze auf derselben Faderseite liegen."));

    auto reason = SteinbergOffer::make(DAWTarget::cubase, 42, "inst", "tok", "pid", snapshot, 5);
    reason.betweenUnavailableReason = "Grund.";
    SteinbergOffer::describe(reason);
    EXPECT_TRUE(std::string(reason.what()).ends_with(" Effekt.\n\nGrund."));
}

TEST(SteinbergOffer, WithoutAnEndSlotTheFirstSentenceSaysSo) {
    std::initializer_list<int> full{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    auto offer = SteinbergOffer::make(DAWTarget::cubase, 1, "i", "t", "p", mixConsole(full, 2), 15);
    EXPECT_EQ(SteinbergOffer::endSlot(offer), std::nullopt);
    EXPECT_TRUE(std::string(offer.what()).ends_with("Der letzte Insert auf «Bass DI» ist bereits belegt."));
    auto unfocused = SteinbergOffer::make(DAWTarget::cubase, 1, "i", "t", "p", mixConsole({0}), 1);
    EXPECT_EQ(std::string(unfocused.what()), "Der letzte Insert auf «Bass DI» ist bereits belegt.");

    auto a = offer;
    a.insertBetween = true;
    EXPECT_FALSE(a == offer);
}
