#include "Orrelin/ComparisonReport/ComparisonExportMenu.h"
#include "Orrelin/ComparisonReport/ProjectReportPDF.h"
#include "Orrelin/Store/StoreAwait.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Support/BoundedProcess.h"
#include "support/TempDir.h"

#include <QMenu>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using PPI = ProjectPluginInventory;

namespace {

process::Result run(const std::string& program, const std::vector<std::string>& arguments) {
    process::Options options;
    options.outputLimit = 1 << 24;
    return process::run(program, arguments, std::nullopt, options);
}

// A project check with enough rows for five pages, one note long enough to wrap.
ComparisonReport longReport() {
    std::vector<PPI::Reference> references;
    for (int i = 0; i < 90; ++i)
        references.push_back({"Plugin " + std::to_string(i), i % 3 ? PPI::Format::vst3 : PPI::Format::au,
                              std::nullopt, std::nullopt, i % 4, false});
    const PPI::Project project("Song", "REAPER", references, 0, std::nullopt);
    PPI::Report report{project, {}};
    for (std::size_t i = 0; i < project.references.size(); ++i)
        report.entries.push_back({project.references[i],
                                  i % 2 ? PPI::Status::installed : PPI::Status::missing,
                                  i == 0 ? std::string(600, 'w') + " Ende" : "Acme · Plugin (Kennung)"});
    return ComparisonReport::project(report, report.entries, std::nullopt);
}

} // namespace

TEST(ProjectReportPDF, PassesThePopplerToolsAndKeepsItsFirstPage) {
    styleKitApplication();
    TempDir folder;
    const auto bytes = ProjectReportPDF::render(longReport());
    const auto file =
        folder.write("report.pdf", std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!std::filesystem::exists("/usr/bin/pdfinfo"))
        GTEST_SKIP() << "poppler-utils is not installed";
    const auto info = run("/usr/bin/pdfinfo", {file.string()});
    ASSERT_EQ(info.exitStatus, 0);
    EXPECT_NE(info.output.find("Title:           Projektcheck"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Creator:         Vellumo"), std::string::npos) << info.output;
    // Qt writes the media box in whole points.
    EXPECT_NE(info.output.find("595 x 842 pts (A4)"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Pages:           5"), std::string::npos) << info.output;

    const auto text = run("/usr/bin/pdftotext", {"-layout", file.string(), "-"});
    ASSERT_EQ(text.exitStatus, 0);
    for (const char* part : {"Vellumo", "Projektcheck", "Fehlt im Inventar · 45", "Vorhanden · 45", "Seite 1",
                             "Seite 5", "Hinweis · Acme · Plugin (Kennung)", "Ende"})
        EXPECT_NE(text.output.find(part), std::string::npos) << part;
    EXPECT_EQ(text.output.find("Zu prüfen ·"), std::string::npos); // empty groups have no section

    // The first page as a picture, kept beside the test binary for a look.
    const auto artefacts = std::filesystem::current_path() / "artifacts";
    std::filesystem::create_directories(artefacts);
    const auto page =
        run("/usr/bin/pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", file.string(),
                                  (artefacts / "project-report-page1").string()});
    EXPECT_EQ(page.exitStatus, 0);
    EXPECT_GT(std::filesystem::file_size(artefacts / "project-report-page1.png"), 10'000u);

    ComparisonReport empty = longReport();
    for (auto& g : empty.groups)
        g.rows.clear();
    const auto none = ProjectReportPDF::render(empty);
    const auto emptyFile =
        folder.write("empty.pdf", std::string(none.constData(), static_cast<std::size_t>(none.size())));
    EXPECT_NE(run("/usr/bin/pdfinfo", {emptyFile.string()}).output.find("Pages:           1"),
              std::string::npos);
    EXPECT_NE(run("/usr/bin/pdftotext", {emptyFile.string(), "-"}).output.find("Keine Einträge"),
              std::string::npos);
}

TEST(ComparisonExportMenu, SavesTheChosenFormatAndReportsFailures) {
    styleKitApplication();
    TempDir folder;
    auto report = longReport();
    report.filename = "Vellumo – " + std::string(70, 'x') + "/a";
    EXPECT_EQ(ComparisonExportMenu::proposedName(report, ComparisonExportMenu::Format::pdf).size(), 64 + 4);
    report.filename = "Vellumo – A/B";
    EXPECT_EQ(ComparisonExportMenu::proposedName(report, ComparisonExportMenu::Format::xlsx),
              QStringLiteral("Vellumo – A-B.xlsx"));

    ComparisonExportMenu menu([&] { return report; }, std::nullopt);
    EXPECT_EQ(menu.menu()->actions().size(), 3);
    EXPECT_EQ(menu.menu()->actions().at(2)->text(), QStringLiteral("Textdatei (.txt) …"));
    const auto target = folder / "out.txt";
    menu.setChooser([&](const QString&, ComparisonExportMenu::Format) {
        return QString::fromStdString(target.string());
    });
    menu.save(report, ComparisonExportMenu::Format::txt);
    EXPECT_TRUE(menu.saving());
    EXPECT_EQ(menu.text(), QStringLiteral("Export läuft …"));
    ASSERT_TRUE(settleUntil([&] { return !menu.saving(); }));
    EXPECT_EQ(readFile(target), report.text());
    EXPECT_FALSE(menu.failure());

    menu.setChooser([&](const QString&, ComparisonExportMenu::Format) {
        return QString::fromStdString((folder / "missing" / "out.pdf").string());
    });
    menu.save(report, ComparisonExportMenu::Format::pdf);
    ASSERT_TRUE(settleUntil([&] { return !menu.saving(); }));
    EXPECT_TRUE(menu.failure());
    EXPECT_TRUE(menu.isEnabled());

    ComparisonExportMenu twoMenus([&] { return report; }, [&] { return report; });
    ASSERT_EQ(twoMenus.menu()->actions().size(), 2);
    EXPECT_EQ(twoMenus.menu()->actions().at(1)->text(), QStringLiteral("Aktuelle Auswahl"));
}
