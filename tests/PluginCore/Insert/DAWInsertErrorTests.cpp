#include "PluginCore/Insert/DAWInsertError.h"

#include <gtest/gtest.h>

using namespace qel;
using Kind = DAWInsertError::Kind;

TEST(DAWInsertError, CarriesItsGermanText) {
    EXPECT_STREQ(DAWInsertError(Kind::ambiguous).what(),
                 "Mehrere passende Plugin-Einträge gefunden. Es wurde keiner automatisch gewählt.");
    EXPECT_STREQ(DAWInsertError::unavailable("Öffne genau eine Instanz von REAPER und wähle eine Spur.").what(),
                 "Öffne genau eine Instanz von REAPER und wähle eine Spur.");
    EXPECT_STREQ(DAWInsertError::unavailable("").what(), "");
    // Every case without a value has a text of its own.
    for (int k = static_cast<int>(Kind::reaperSetup); k <= static_cast<int>(Kind::unconfirmed); ++k)
        EXPECT_FALSE(DAWInsertError::message(static_cast<Kind>(k)).empty()) << k;
}

TEST(DAWInsertError, EqualByCaseAndText) {
    EXPECT_EQ(DAWInsertError(Kind::changed), DAWInsertError(Kind::changed));
    EXPECT_FALSE(DAWInsertError(Kind::changed) == DAWInsertError(Kind::ambiguous));
    EXPECT_EQ(DAWInsertError::unavailable("a"), DAWInsertError::unavailable("a"));
    EXPECT_FALSE(DAWInsertError::unavailable("a") == DAWInsertError::unavailable("b"));
}
