// The probe report's texts and the reading of its command line.

#include "PluginCore/Bridges/ProTools/ProToolsProbeReport.h"

#include <gtest/gtest.h>

using namespace qel;
namespace report = ProToolsProbeReport;
using platform::AXValue;
using Arguments = std::vector<std::string>;

// Checks the text side of the probe: how values, frames, attributes and lists are written into the
// report, and how the command line selects what to run. The two halves share no state. For the
// arguments, experiment() chooses a single branch, optionPairs() collects the options with their
// values, and pieces() splits texts at a separator.
TEST(ProToolsProbeReport, ValuesReadAsTextOrDecimalAndNothingElse) {
    // Whole doubles lose their decimals, and booleans become digits. Points, elements, arrays and
    // the null value all give an empty text, so the report cannot tell them apart.
    const struct {
        AXValue value;
        std::string text;
    } cases[] = {
        {AXValue("Edit: Song"), "Edit: Song"},
        {AXValue(platform::AttributedText{"fett"}), "fett"},
        {AXValue(true), "1"},
        {AXValue(false), "0"},
        {AXValue(std::int64_t(-42)), "-42"},
        {AXValue(3.0), "3"},
        {AXValue(0.25), "0.25"},
        {AXValue(platform::Point{1, 2}), ""},
        {AXValue(platform::Element{7}), ""},
        {AXValue(platform::AXArray{AXValue("a")}), ""},
        {AXValue(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::text(c.value), c.text) << c.text;
}

TEST(ProToolsProbeReport, FramesAreWholeNumbersTruncatedTowardZero) {
    EXPECT_EQ(report::frame({12, 40}, {800, 600}), "(12,40 800x600)");
    // Truncation differs from rounding down for negative numbers: -3.7 becomes -3, not -4. A width
    // of 0.5 shows as 0.
    EXPECT_EQ(report::frame({12.9, -3.7}, {0.5, 99.99}), "(12,-3 0x99)");
    EXPECT_EQ(report::frame({}, {}), "(0,0 0x0)");
}

TEST(ProToolsProbeReport, AnAttributeIsShownOnOneLineAndCutAt120Characters) {
    // The AX prefix is dropped from the name, and the value is put between guillemets.
    EXPECT_EQ(report::attributePart("AXMenuItemMarkChar", "\u2713"), "MenuItemMarkChar=\u00AB\u2713\u00BB");
    EXPECT_EQ(report::attributePart("AXTitle", "Audio Output Path selector\nOut 1-2 (Stereo)"),
              "Title=\u00ABAudio Output Path selector | Out 1-2 (Stereo)\u00BB");
    // The cut counts characters, not bytes, and comes after the line breaks are replaced.
    std::string long130;
    // This letter takes two bytes in UTF-8, so the text has 130 characters but 260 bytes. A cut at
    // 120 bytes would keep just 60 letters.
    for (int i = 0; i < 130; ++i)
        long130 += "\u00E4";
    std::string first120;
    for (int i = 0; i < 120; ++i)
        first120 += "\u00E4";
    EXPECT_EQ(report::attributePart("AXValue", long130), "Value=\u00AB" + first120 + "\u00BB");
    // The line break turns into three characters, giving 118 + 3 + 1 = 122. The cut at 120 then
    // falls inside the separator and removes its last space and the b.
    EXPECT_EQ(report::attributePart("AXValue", std::string(118, 'a') + "\nb"),
              "Value=\u00AB" + std::string(118, 'a') + " |\u00BB");
}

TEST(ProToolsProbeReport, ListsAreWrittenAsStringLiterals) {
    EXPECT_EQ(report::list({}), "[]");
    EXPECT_EQ(report::list({"View", "Inserts A\u2013E"}), "[\"View\", \"Inserts A\u2013E\"]");
    // Double quotes, backslashes, line breaks and apostrophes are escaped, so an entry stays on
    // one line and its end remains recognisable.
    EXPECT_EQ(report::list({"say \"hi\"", "a\\b", "two\nlines", "it's"}),
              "[\"say \\\"hi\\\"\", \"a\\\\b\", \"two\\nlines\", \"it\\'s\"]");
    EXPECT_EQ(report::list({""}), "[\"\"]");
}

TEST(ProToolsProbeReport, TheFileEndsWithOneLineBreak) {
    EXPECT_EQ(report::file({"AX trusted: false", "Pro Tools läuft nicht"}),
              "AX trusted: false\nPro Tools läuft nicht\n");
    // The final line break does not depend on there being lines.
    EXPECT_EQ(report::file({}), "\n");
}

TEST(ProToolsProbeReport, PiecesKeepEmptyOnes) {
    EXPECT_EQ(report::pieces("View>Other Displays>Track List", '>'),
              (Arguments{"View", "Other Displays", "Track List"}));
    // n separators give n + 1 pieces, and spaces are kept. Even an empty text therefore gives one
    // piece, so a caller can rely on a first element.
    EXPECT_EQ(report::pieces("View>>Track List", '>'), (Arguments{"View", "", "Track List"}));
    EXPECT_EQ(report::pieces(" View > Mix ", '>'), (Arguments{" View ", " Mix "}));
    EXPECT_EQ(report::pieces("", '>'), (Arguments{""}));
    EXPECT_EQ(report::pieces("Lead=", '='), (Arguments{"Lead", ""}));
}

TEST(ProToolsProbeReport, TheFirstExperimentInItsOrderWins) {
    using E = report::Experiment;
    // Precedence comes from the kind of option, not its position: dumping pop-ups beats menus and
    // heights, which beat actions. In the second case --menu stands first and still loses.
    const struct {
        Arguments arguments;
        E experiment;
    } cases[] = {
        {{"QELOrrelin", "--pt-probe", "out"}, E::standard},
        {{"QELOrrelin", "--pt-probe", "out", "--menu", "View>Mix", "--dump-popups"}, E::dumpPopups},
        {{"QELOrrelin", "--actions", "--height", "A=micro"}, E::menusAndHeights},
        // "--menu" without its value still picks the branch.
        {{"QELOrrelin", "--actions", "--menu"}, E::menusAndHeights},
        {{"QELOrrelin", "--actions"}, E::actions},
        // Whole words, case-sensitive.
        {{"QELOrrelin", "--Actions", "--menus", "-menu", "--dump-popups=1"}, E::standard},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::experiment(c.arguments), c.experiment) << c.arguments.back();
}

TEST(ProToolsProbeReport, OptionPairsRunInCommandLineOrderAndAValueIsAnArgumentToo) {
    using P = report::OptionPair;
    // Repeated options are kept and not merged, and the two kinds stay interleaved as typed.
    EXPECT_EQ(
        report::optionPairs({"x", "--menu", "View>Mix", "--height", "Lead=micro", "--menu", "Window>Edit"}),
        (std::vector<P>{
            {P::Kind::menu, "View>Mix"}, {P::Kind::height, "Lead=micro"}, {P::Kind::menu, "Window>Edit"}}));
    // The scan moves on by one argument, not past the value. So --height is the value of --menu
    // and then also opens a pair of its own.
    EXPECT_EQ(report::optionPairs({"x", "--menu", "--height", "Lead=micro"}),
              (std::vector<P>{{P::Kind::menu, "--height"}, {P::Kind::height, "Lead=micro"}}));
    // An option at the very end has no value and gives no pair, although experiment() would still
    // react to it.
    EXPECT_EQ(report::optionPairs({"x", "--height", "Lead=micro", "--menu"}),
              (std::vector<P>{{P::Kind::height, "Lead=micro"}}));
}
