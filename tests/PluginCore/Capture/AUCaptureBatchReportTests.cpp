// The batch report: its summary line and its strict JSON form.

#include "PluginCore/Capture/AUCaptureBatchReport.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

// Builds a report from pairs of state and count; every other entry field stays blank, as these
// tests look at states alone. The total stays 5 even if the pairs add up to more, as with the six
// entries of the last summary.
AUCaptureBatchReport withStates(std::initializer_list<std::pair<AUBatchState, int>> counts) {
    AUCaptureBatchReport report(5, Date{10});
    for (auto [state, n] : counts)
        for (int i = 0; i < n; ++i)
            report.entries.push_back(AUBatchEntry(Plugin{}, state, "", {}, {}));
    return report;
}

TEST(AUCaptureBatchReport, TheSummaryCountsWhatTheUserCaresAbout) {
    using S = AUBatchState;
    EXPECT_EQ(withStates({}).summary(), "0 gespeichert · 0 ohne neues Bild · 0 übersprungen");
    // Pending and cancelled entries go into none of the counts, so three of them read like an
    // empty report.
    EXPECT_EQ(withStates({{S::pending, 2}, {S::cancelled, 1}}).summary(),
              "0 gespeichert · 0 ohne neues Bild · 0 übersprungen");
    // Failed and noMatch share one count: 1 + 1 gives "2 ohne neues Bild". The part for kept
    // images appears because its count is not zero.
    EXPECT_EQ(withStates({{S::saved, 3}, {S::failed, 1}, {S::noMatch, 1}, {S::kept, 2}}).summary(),
              "3 gespeichert · 2 ohne neues Bild · 0 übersprungen · 2 vorhandene Bilder behalten");
    EXPECT_EQ(withStates({{S::deferred, 2}}).summary(),
              "0 gespeichert · 0 ohne neues Bild · 0 übersprungen · 2 zurückgestellt");
    // The extra parts have a fixed order, deferred before kept, although the kept entry comes
    // first in the report.
    EXPECT_EQ(withStates({{S::kept, 1}, {S::deferred, 1}, {S::skipped, 4}}).summary(),
              "0 gespeichert · 0 ohne neues Bild · 4 übersprungen · 1 zurückgestellt · 1 vorhandene Bilder "
              "behalten");
    EXPECT_EQ(title(AUBatchState::pending), "Aufgenommen · noch nicht gespeichert");
    EXPECT_EQ(title(AUBatchState::noMatch), "Noch ohne Bild");
    EXPECT_EQ(auBatchStateFromRaw("Saved"), std::nullopt);
}

TEST(AUCaptureBatchReport, ANewReportWritesOnlyItsRequiredKeys) {
    // Pins the exact text: keys in alphabetical order, the date as a plain number, and the unset
    // optional fields left out.
    EXPECT_EQ(json::write(AUCaptureBatchReport(5, Date{12.5}).toJson(), json::Style::compact),
              R"({"cancelled":false,"entries":[],"startedAt":12.5,"total":5})");
}

TEST(AUCaptureBatchReport, ReadsBackWhatItWroteAndNothingDamaged) {
    Plugin plugin;
    plugin.id = "id";
    plugin.name = "Pro-Q";
    plugin.manufacturer = "FabFilter";
    // 1.25 and 9.5 are exact in binary, so comparing the report after the trip through text meets
    // no rounding.
    AUCaptureBatchReport report(2, Date{1.25});
    report.completedAt = Date{9.5};
    report.cancelled = true;
    report.stopReason = "Pro Tools ist nicht bereit.";
    report.mode = ScanMode::plugins;
    report.hostAttempts = 3;
    report.entries.push_back(AUBatchEntry(plugin, AUBatchState::saved, "Gespeichert", "id-1.png", "Code 3"));
    // Leaves the last two fields empty, so the round trip covers entries with and without them.
    report.entries.push_back(AUBatchEntry(plugin, AUBatchState::noMatch, "Kein Bild", {}, {}));
    const std::string text = json::write(report.toJson(), json::Style::compact);
    EXPECT_EQ(AUCaptureBatchReport::fromJson(json::parse(text)), report);
    EXPECT_EQ(text.find("null"), std::string::npos);

    const auto read = [](const char* file) { return AUCaptureBatchReport::fromJson(json::parse(file)); };
    // A null mode reads as absent, and an unknown key is ignored.
    EXPECT_FALSE(
        read(R"({"startedAt":1,"cancelled":false,"total":0,"entries":[],"mode":null,"extra":1})").mode);
    EXPECT_THROW(read(R"({"startedAt":"2024-01-01","cancelled":false,"total":0,"entries":[]})"),
                 json::JsonError);
    EXPECT_THROW(read(R"({"startedAt":1,"total":0,"entries":[]})"), json::JsonError);
    EXPECT_THROW(read(R"({"startedAt":1,"cancelled":false,"total":0,"entries":[],"mode":"fast"})"),
                 json::JsonError);
    // The entry lacks nothing but a known state, and that alone makes the whole report fail to
    // read.
    EXPECT_THROW(read(R"({"startedAt":1,"cancelled":false,"total":1,"entries":[{"id":"a","name":"A",)"
                      R"("manufacturer":"M","state":"lost","message":""}]})"),
                 json::JsonError);
    EXPECT_NO_THROW(read(R"({"startedAt":1,"cancelled":false,"total":1,"entries":[{"id":"a","name":"A",)"
                         R"("manufacturer":"M","state":"kept","message":"","more":true}]})"));
}

} // namespace
} // namespace qel::test
