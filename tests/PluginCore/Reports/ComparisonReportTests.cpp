#include "PluginCore/Reports/ComparisonReport.h"
#include "PluginCore/Reports/ComparisonSearch.h"

#include <gtest/gtest.h>

using namespace qel;
using PPI = ProjectPluginInventory;

namespace {

PPI::Report sample(int unreadable = 0) {
    const PPI::Project project(
        "Song/Mix", "REAPER",
        {PPI::Reference{"Pro-Q 3", PPI::Format::vst3, std::nullopt, std::nullopt, 2, false},
         PPI::Reference{"AUDelay", PPI::Format::au, std::nullopt, std::nullopt, 1, false}},
        unreadable, std::nullopt);
    PPI::Report report{project, {}};
    // Sorted by name: AUDelay, then Pro-Q 3.
    report.entries.push_back(
        {project.references[1], PPI::Status::installed, "Apple · AUDelay (Namensabgleich)"});
    report.entries.push_back({project.references[0], PPI::Status::missing, "Note\r\nwith\ttab"});
    return report;
}

} // namespace

TEST(ComparisonReport, ProjectCheckReportAndText) {
    const auto report = sample();
    const auto table = ComparisonReport::project(report, report.entries, std::nullopt);
    EXPECT_EQ(table.filename, "Vellumo – Song/Mix");
    ASSERT_EQ(table.groups.size(), 4u);
    EXPECT_EQ(table.groups[0].heading, "Fehlt im Inventar");
    EXPECT_EQ(table.groups[3].heading, "Vorhanden");
    EXPECT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(
        table.details,
        (std::vector<std::string>{
            "Song/Mix", "REAPER", "2 Plugins · 1 vorhanden · 1 fehlend", "3 Plugin-Instanzen im Projekt",
            "Abgleich mit dem lokalen Inventar. Lizenz, Ladbarkeit, Medien und verschachtelte "
            "Plugins in Wrappern werden im Host geprüft."}));
    EXPECT_EQ(table.text(),
              "Projektcheck\nSong/Mix\nREAPER\n2 Plugins · 1 vorhanden · 1 fehlend\n3 Plugin-Instanzen im "
              "Projekt\nAbgleich mit dem lokalen Inventar. Lizenz, Ladbarkeit, Medien und verschachtelte "
              "Plugins in Wrappern werden im Host geprüft.\n\nStatus\tPlugin\tFormat\tInstanzen\tHinweis\n"
              "Fehlt im Inventar\tAUDelay\tAU\t1\tNote  with tab\n"
              "Vorhanden\tPro-Q 3\tVST3\t2\tApple · AUDelay (Namensabgleich)\n");

    const auto partial = ComparisonReport::project(sample(1), {}, "Suche · eq");
    EXPECT_EQ(partial.rowCount(), 0u);
    EXPECT_EQ(partial.details[3], "Suche · eq");
    EXPECT_EQ(partial.details[4], "1 Einträge konnten nicht gelesen werden.");
    EXPECT_TRUE(partial.text().ends_with("Status\tPlugin\tFormat\tInstanzen\tHinweis\n"));
}

TEST(ComparisonReport, TextKeepsHeaderTabsAndDefusesFormulas) {
    ComparisonReport r{"A\tB",
                       "f",
                       {"=HYPERLINK(\"x\")"},
                       {"Plugin"},
                       {{"Zu prüfen", {{"@SUM(1)"}, {"+1"}, {"-x"}, {"Fine"}}}}};
    const auto text = r.text();
    EXPECT_TRUE(text.starts_with("A\tB\n'=HYPERLINK(\"x\")\n"));
    EXPECT_NE(text.find("Zu prüfen\t'@SUM(1)\n"), std::string::npos);
    EXPECT_NE(text.find("Zu prüfen\t'+1\nZu prüfen\t'-x\nZu prüfen\tFine\n"), std::string::npos);
}

TEST(ComparisonSearch, EveryTermInSomeCell) {
    EXPECT_TRUE(ComparisonSearch("   ").terms.empty());
    EXPECT_TRUE(ComparisonSearch("").matches({}));
    EXPECT_FALSE(ComparisonSearch("x").matches({}));
    const std::vector<std::string> row{"Pro-Q 3", "VST3", "Vorhanden", "FabFilter EQ"};
    EXPECT_TRUE(ComparisonSearch("eq pro").matches(row));
    EXPECT_TRUE(ComparisonSearch("pro eq").matches(row));
    EXPECT_FALSE(ComparisonSearch("eq reverb").matches(row));
    EXPECT_TRUE(ComparisonSearch("Équal").matches({"equalizer"}));
    EXPECT_TRUE(ComparisonSearch("prüfen").matches({"Zu prufen"}));
}
