/*
 * Checks the record of one picture lookup run: its counts as a line of text, its JSON form and the
 * reading of that form. Reports are created with started, filled by appending entries, written
 * with toJson and read back with fromJson. The reader is lenient about optional and unknown fields
 * but strict about required ones, and one bad entry rejects the whole report. Everything happens
 * in memory.
 */
#include "PluginCore/Artwork/ImageLookupReport.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

Plugin plugin(std::string id, std::string name, std::string manufacturer) {
    Plugin p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.manufacturer = std::move(manufacturer);
    return p;
}

// Parsing the text and building the report are two steps, and either may throw. The texts used for
// the failure cases are all valid JSON, so there the second step has to object.
ImageLookupReport decode(std::string_view text) {
    return ImageLookupReport::fromJson(json::parse(text));
}

} // namespace

TEST(ImageLookupReport, SummaryCountsFiveStatesInFixedOrderAndSkipsNothingElse) {
    ImageLookupReport report = ImageLookupReport::started(Date{0}, 10, true);
    const std::string empty =
        "0 Bilder gespeichert · 0 zur Prüfung · 0 ohne Herstellerquelle · 0 ohne Treffer · 0 Fehler";
    EXPECT_EQ(report.summary(), empty);
    // Four skipped entries leave the line at zeros, although count still finds them at the end of
    // the test.
    for (int i = 0; i < 4; ++i)
        report.entries.emplace_back(plugin("s" + std::to_string(i), "S", "M"), ImageLookupState::skipped, "");
    EXPECT_EQ(report.summary(), empty) << "skipped entries count nowhere";

    const Plugin p = plugin("a", "A", "M");
    for (ImageLookupState state :
         {ImageLookupState::saved, ImageLookupState::saved, ImageLookupState::saved, ImageLookupState::review,
          ImageLookupState::noMatch, ImageLookupState::noMatch})
        report.entries.emplace_back(p, state, "");
    // The six entries give three saved, one for review and two without a match. The two states
    // without entries are still printed with a zero, so the line keeps its shape.
    EXPECT_EQ(report.summary(),
              "3 Bilder gespeichert · 1 zur Prüfung · 0 ohne Herstellerquelle · 2 ohne Treffer · 0 Fehler");
    EXPECT_EQ(report.count(ImageLookupState::skipped), 4);
}

// Unset optional fields are left out instead of being written as null, hence the check for the key
// itself. The version is set by started and is therefore present.
TEST(ImageLookupReport, ANewReportWritesOnlyItsSetKeys) {
    const ImageLookupReport report = ImageLookupReport::started(Date{789.125}, 7, false);
    const json::Value v = report.toJson();
    EXPECT_EQ(v.at("startedAt").asDouble(), 789.125);
    EXPECT_EQ(v.at("reportVersion").asInt64(), 1);
    EXPECT_EQ(v.at("total").asInt64(), 7);
    EXPECT_FALSE(v.at("automatic").asBool());
    EXPECT_TRUE(v.at("entries").asArray().empty());
    for (const char* key : {"completedAt", "parentBatchStartedAt", "cancelled"})
        EXPECT_FALSE(v.contains(key)) << key;
}

TEST(ImageLookupReport, RoundTripKeepsDatesExactlyAndLeavesAbsentSourcesOut) {
    // A double of this size has steps of roughly 0.00000012, so the writer must print enough
    // digits for the same value to be read back. A shortened number would fail the equality check
    // below.
    ImageLookupReport report = ImageLookupReport::started(Date{788'000'123.123456789}, 2, true);
    report.completedAt = Date{788'000'456.000000001};
    // Negative values are valid and lie before the reference point.
    report.parentBatchStartedAt = Date{-12.5};
    // Set to false on purpose: this is different from not set, and the round trip has to keep the
    // two apart.
    report.cancelled = false;
    report.entries.emplace_back(plugin("x", "Pro-Q 3", "FabFilter"), ImageLookupState::saved,
                                "Bild gespeichert.", "https://example.com/q3.png");
    report.entries.emplace_back(plugin("y", "Verb", "Acme"), ImageLookupState::failed,
                                "Recherche fehlgeschlagen.");

    const json::Value v = report.toJson();
    EXPECT_FALSE(v.at("entries").asArray()[1].contains("source"));
    EXPECT_EQ(v.at("entries").asArray()[0].at("state").asString(), "saved");
    const ImageLookupReport back = decode(json::write(v, json::Style::compact));
    EXPECT_EQ(back, report);
    EXPECT_EQ(back.startedAt.secondsSinceReference, 788'000'123.123456789);
    EXPECT_FALSE(back.entries[1].source.has_value());
}

// The text mixes null values with a key that is missing altogether, parentBatchStartedAt; both
// read as absent. Unknown keys are ignored in the report and in its entries.
TEST(ImageLookupReport, OlderFilesReadWithTheirOptionalFieldsAbsent) {
    const ImageLookupReport report = decode(
        R"({"startedAt":5,"total":3,"automatic":true,"reportVersion":null,"completedAt":null,"cancelled":null,)"
        R"("extra":{"ignored":[1]},"entries":[{"id":"a","name":"A","manufacturer":"M","state":"review",)"
        R"("message":"2 Vorschläge unter Wert & Bilder.","source":null,"more":1}]})");
    EXPECT_FALSE(report.reportVersion.has_value()) << "not defaulted to 1";
    EXPECT_FALSE(report.completedAt.has_value());
    EXPECT_FALSE(report.parentBatchStartedAt.has_value());
    EXPECT_FALSE(report.cancelled.has_value());
    ASSERT_EQ(report.entries.size(), 1u);
    EXPECT_EQ(report.entries[0].state, ImageLookupState::review);
    EXPECT_FALSE(report.entries[0].source.has_value());
}

TEST(ImageLookupReport, AFaultAnywhereMakesTheWholeFileUnreadable) {
    const std::string entry = R"({"id":"a","name":"A","manufacturer":"M","state":"saved","message":"m"})";
    // The head has to end with a comma, because the entries follow it directly.
    const auto file = [&](std::string head, std::string entries) {
        return "{" + head + R"("entries":[)" + entries + "]}";
    };
    const std::string good = R"("startedAt":1,"total":1,"automatic":false,)";
    // The control case: the unchanged text is readable, so each failure below comes from the one
    // thing altered in it.
    ASSERT_NO_THROW(decode(file(good, entry)));
    // In the first case a correct entry stands before the bad one and is not rescued. The others
    // show that a required field may not be missing or null, and that text is not converted to a
    // number or a date.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"unknown state",
         file(good, entry + R"(,{"id":"b","name":"B","manufacturer":"M","state":"lost","message":"m"})")},
        {"date as ISO text",
         file(R"("startedAt":"2026-11-20T10:00:00Z","total":1,"automatic":false,)", entry)},
        {"total missing", file(R"("startedAt":1,"automatic":false,)", entry)},
        {"automatic null", file(R"("startedAt":1,"total":1,"automatic":null,)", entry)},
        {"total as text", file(R"("startedAt":1,"total":"1","automatic":false,)", entry)},
        {"entry without message", file(good, R"({"id":"a","name":"A","manufacturer":"M","state":"saved"})")},
        {"entries missing", "{" + good.substr(0, good.size() - 1) + "}"},
        {"not an object", "[]"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_THROW(decode(text), json::JsonError) << name;
}
