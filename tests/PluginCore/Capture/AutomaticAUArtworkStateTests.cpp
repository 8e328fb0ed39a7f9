// The stored form of the automatic captures' progress: which keys are always there, the dates as
// seconds since 2001, and the files that count as unreadable.

#include "PluginCore/Capture/AutomaticAUArtworkState.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(AutomaticAUArtworkState, WritesFallbackKeysOnlyWhenSetAndReadsItsOwnForm) {
    const json::Value fresh = AutomaticAUArtworkState().toJson();
    EXPECT_TRUE(fresh.find("attempts"));
    EXPECT_TRUE(fresh.find("paused"));
    EXPECT_FALSE(fresh.find("fallbackAttempts"));
    EXPECT_FALSE(fresh.find("fallbackRevision"));

    AutomaticAUArtworkState state;
    state.attempts = {{"a", std::string(64, 'f')}};
    state.paused = true;
    state.fallbackAttempts = std::map<std::string, Date>{{"b", Date{819'000'000.5}}};
    state.fallbackRevision = 4;
    const std::string text = json::write(state.toJson(), json::Style::compact);
    EXPECT_NE(text.find("\"b\":819000000.5"), std::string::npos) << text;
    EXPECT_EQ(AutomaticAUArtworkState::fromJson(json::parse(text)), state);
}

TEST(AutomaticAUArtworkState, RefusesFilesWithoutItsKeysOrWithDatesAsText) {
    const char* unreadable[] = {
        R"({"paused":false})",
        R"({"attempts":{}})",
        R"({"attempts":{},"paused":"no"})",
        R"({"attempts":{"a":1},"paused":false})",
        R"({"attempts":{},"paused":false,"fallbackAttempts":{"b":"2026-11-20T10:00:00Z"}})",
        R"([])",
    };
    for (const char* text : unreadable)
        EXPECT_THROW(AutomaticAUArtworkState::fromJson(json::parse(text)), json::JsonError) << text;
    EXPECT_EQ(AutomaticAUArtworkState::fromJson(json::parse(R"({"attempts":{},"paused":false,"extra":1})")),
              AutomaticAUArtworkState());
}

} // namespace
} // namespace qel
