// The report of a Mac comparison: its details and tally, five groups in report order, the cells of
// each side, and its text file.

#include "PluginCore/Reports/ComparisonReport.h"

#include <gtest/gtest.h>

using namespace qel;
using Entry = MacInventory::Entry;
using Status = MacInventory::Status;

namespace {

Entry entry(std::string name, std::optional<std::string> identifier, std::vector<std::string> versions,
            std::vector<std::string> architectures) {
    Entry e;
    e.name = std::move(name);
    e.manufacturer = "Acme";
    e.fileFormat = PluginFormat::vst3;
    e.identifier = std::move(identifier);
    e.versions = std::move(versions);
    e.architectures = std::move(architectures);
    return e;
}

} // namespace

TEST(MacComparisonReport, GroupsCellsAndTallyFollowTheRowsPassedIn) {
    auto reaper = entry("ReaEQ", "reaper|reaeq|1", {"7"}, {"arm64"});
    reaper.fileFormat = PluginFormat::vst;
    reaper.hostFormat = "REAPER";
    const MacInventory::Snapshot a{
        1, "Studio", Date{0},
        MacInventory::merged({entry("echo", "cid|E", {"1.0"}, {"arm64"}),
                              entry("Tape", std::nullopt, {"2"}, {"x86_64"}), reaper})};
    const MacInventory::Snapshot b{1, "Laptop", Date{86400},
                                   MacInventory::merged({entry("Echo", "bundle|e|echo", {"1.0"}, {}),
                                                         entry("Tape", std::nullopt, {"2"}, {"x86_64"}),
                                                         entry("Zoom\tIn", "cid|Z", {}, {})})};
    const auto difference = MacInventory::compare(a, b);
    const auto report = ComparisonReport::mac(a, b, difference.rows, std::nullopt);
    EXPECT_EQ(report.title, "Mac-Inventarvergleich");
    EXPECT_EQ(report.filename, "Vellumo – Mac-Inventarvergleich");
    ASSERT_EQ(report.details.size(), 3u);
    EXPECT_EQ(report.details[0],
              "Mac A · Studio · " + ComparisonReport::scanTime(Date{0}) + " · 3 Plugin-Formate");
    EXPECT_EQ(report.details[1],
              "Mac B · Laptop · " + ComparisonReport::scanTime(Date{86400}) + " · 3 Plugin-Formate");
    EXPECT_EQ(report.details[2],
              "Fehlt auf Mac A 1 · Fehlt auf Mac B 1 · Unterschiedliche Version oder Architektur 0 · "
              "Gleiche Version und Architektur 1 · Auf beiden installiert · Angaben fehlen 1");
    ASSERT_EQ(report.groups.size(), 5u);
    EXPECT_EQ(report.rowCount(), 4u);
    // echo (A) paired by name with Echo (B): the B name differs in letter case.
    EXPECT_EQ(report.groups[4].rows[0],
              (std::vector<std::string>{"echo", "VST3", "Acme", "Echo", "1.0", "Apple Silicon", "1.0",
                                        "Architektur unbekannt", "Namensabgleich"}));
    EXPECT_EQ(report.groups[0].rows[0],
              (std::vector<std::string>{"Zoom\tIn", "VST3", "Acme", "", "", "", "Version unbekannt",
                                        "Architektur unbekannt", ""}));
    EXPECT_EQ(report.groups[1].rows[0][1], "REAPER");
    EXPECT_EQ(report.groups[3].rows[0][3], ""); // same name on both

    const std::string text = report.text();
    EXPECT_TRUE(text.starts_with("Mac-Inventarvergleich\nMac A · Studio · "));
    EXPECT_NE(text.find("\n\nStatus\tPlugin\tFormat\tHersteller\tAlternativer Name Mac B\tVersion A\t"
                        "Architektur A\tVersion B\tArchitektur B\tHinweis\nFehlt auf Mac A\tZoom In\tVST3\t"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("\tNamensabgleich\n"));

    // A narrowed report counts only its rows; every group is there, also empty.
    const std::vector<MacInventory::Difference::Row> onlyB{difference.rows.back()};
    const auto narrowed = ComparisonReport::mac(a, b, onlyB, "Fehlt auf Mac A · Suche · zoom");
    EXPECT_EQ(narrowed.details[2], "Fehlt auf Mac A · Suche · zoom");
    EXPECT_EQ(narrowed.details[3],
              "Fehlt auf Mac A 1 · Fehlt auf Mac B 0 · Unterschiedliche Version oder Architektur 0 · "
              "Gleiche Version und Architektur 0 · Auf beiden installiert · Angaben fehlen 0");
    EXPECT_EQ(narrowed.groups.size(), 5u);
    EXPECT_EQ(narrowed.rowCount(), 1u);
}

TEST(MacComparisonReport, ScanTimeUsesTheAbbreviatedDateAndShortTime) {
    // 2026-12-28 14:05 UTC.
    const Date date = Date::fromSecondsSince1970(1798466700);
    EXPECT_EQ(ComparisonReport::scanTime(date, "de_CH", "UTC"), "28. Dez. 2026, 14:05");
    EXPECT_EQ(ComparisonReport::scanTime(date, "en_US", "UTC"), "Dec 28, 2026, 2:05\u202FPM");
}
