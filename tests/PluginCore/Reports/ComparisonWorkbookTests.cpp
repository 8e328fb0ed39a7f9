#include "PluginCore/Reports/ComparisonWorkbook.h"
#include "PluginCore/Support/BoundedProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

ComparisonReport report() {
    return ComparisonReport{"Projektcheck",
                            "Vellumo – Song",
                            {"Song", "REAPER"},
                            {"Plugin", "Format", "Instanzen", "Hinweis"},
                            {{"Fehlt im Inventar", {{"=1+1", "VST3", "12", "A & <b> _x0041_"}}},
                             {"Deaktiviert", {}},
                             {"Zu prüfen", {{"Odd\x0b", "AU", "+7", ""}, {"Minus", "AU", "-0", "3 "}}},
                             {"Vorhanden", {{"Pro-Q 3", "VST3", "", "x"}}}}};
}

process::Result run(const std::string& program, const std::vector<std::string>& arguments) {
    process::Options options;
    options.outputLimit = 1 << 24;
    return process::run(program, arguments, std::nullopt, options);
}

} // namespace

TEST(ComparisonWorkbook, CellsRowsAndEscapes) {
    EXPECT_EQ(ComparisonWorkbook::escape("a&b<c>d\x0b"
                                         "e_x0041_f_x004_"),
              "a&amp;b&lt;c&gt;de_x005F_x0041_f_x004_");
    EXPECT_EQ(ComparisonWorkbook::column(0), "A");
    EXPECT_EQ(ComparisonWorkbook::column(25), "Z");
    const auto sheet = ComparisonWorkbook::worksheet(report());
    // Two detail lines: S = 3, the header in row 5.
    EXPECT_NE(
        sheet.find("<pane ySplit=\"5\" topLeftCell=\"A6\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
        std::string::npos);
    EXPECT_NE(sheet.find("<row r=\"4\"></row>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"D6\"><v>12</v></c>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"D7\"><v>7</v></c>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"D8\"><v>0</v></c>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"D9\" t=\"inlineStr\"><is><t xml:space=\"preserve\"></t></is></c>"),
              std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"E8\" t=\"inlineStr\">"), std::string::npos);
    EXPECT_NE(sheet.find("<autoFilter ref=\"A5:E9\"/>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"A3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">REAPER</t>"),
              std::string::npos);

    ComparisonReport empty = report();
    for (auto& g : empty.groups)
        g.rows.clear();
    EXPECT_NE(ComparisonWorkbook::worksheet(empty).find("<autoFilter ref=\"A5:E5\"/>"), std::string::npos);
}

TEST(ComparisonWorkbook, OpensInSpreadsheetPrograms) {
    test::TempDir folder;
    const auto file = folder.write("report.xlsx", ComparisonWorkbook::render(report()));

    const auto listing = run("/usr/bin/unzip", {"-Z1", file.string()});
    EXPECT_EQ(listing.output,
              "[Content_Types].xml\n_rels/.rels\nxl/_rels/workbook.xml.rels\nxl/workbook.xml\n"
              "xl/worksheets/sheet1.xml\n");
    EXPECT_EQ(run("/usr/bin/unzip", {"-tq", file.string()}).exitStatus, 0);

    if (!std::filesystem::exists("/usr/lib/python3/dist-packages/openpyxl"))
        GTEST_SKIP() << "python3-openpyxl is not installed";
    // Failures are printed on standard output, the only stream the runner keeps.
    const std::string script =
        "import openpyxl, sys, traceback\n"
        "sys.stderr = sys.stdout\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb['Ergebnis']\n"
        "assert wb.sheetnames == ['Ergebnis'], wb.sheetnames\n"
        "assert ws.freeze_panes == 'A6', ws.freeze_panes\n"
        "assert ws.auto_filter.ref == 'A5:E9', ws.auto_filter.ref\n"
        "assert ws['A1'].value == 'Projektcheck'\n"
        "assert ws['D6'].value == 12 and ws['D6'].data_type == 'n'\n"
        "assert ws['B6'].value == '=1+1' and ws['B6'].data_type == 's', ws['B6'].data_type\n"
        // openpyxl leaves the escape as written; it must not read the letter A.
        "assert ws['E6'].value.startswith('A & <b> _x'), ws['E6'].value\n"
        "print('ok')\n";
    const auto script_file = folder.write("check.py", script);
    const auto checked = run("/usr/bin/python3", {script_file.string(), file.string()});
    EXPECT_EQ(checked.exitStatus, 0);
    EXPECT_EQ(checked.output, "ok\n");

    if (!std::filesystem::exists("/usr/bin/soffice"))
        GTEST_SKIP() << "LibreOffice is not installed";
    // LibreOffice headless converts it; its own profile folder, and a time limit of its own.
    const auto converted =
        run("/usr/bin/timeout",
            {"180", "/usr/bin/soffice", "-env:UserInstallation=file://" + (folder / "profile").string(),
             "--headless", "--convert-to", "csv", "--outdir", (folder / "out").string(), file.string()});
    EXPECT_EQ(converted.exitStatus, 0);
    const auto csv = test::readFile(folder / "out" / "report.csv");
    EXPECT_NE(csv.find("Projektcheck"), std::string::npos);
    EXPECT_NE(csv.find("Fehlt im Inventar,=1+1,VST3,12,A & <b> _x0041_"), std::string::npos) << csv;
}
