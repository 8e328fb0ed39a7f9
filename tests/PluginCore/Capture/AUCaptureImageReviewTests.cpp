// The phrases of the image review against recognised lines: case, spacing, accents and line
// breaks do not matter; the confidence threshold does.

#include "PluginCore/Capture/AUCaptureImageReview.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

using Lines = std::vector<platform::TextObservation>;

// The default confidence lies well above the threshold, so it matters just in the cases that pass
// their own.
platform::TextObservation line(std::string text, float confidence = 0.9f) {
    return {std::move(text), confidence, {}};
}

TEST(AUCaptureImageReview, FindsThePhrasesOfSignInAndUpdateScreens) {
    const std::string warning = AUCaptureImageReview::warningText;
    struct Case {
        const char* name;
        Lines lines;
        bool warns;
    };
    // The pair at 0.35 and 0.34 fixes the threshold: the same text counts at 0.35 and is ignored
    // below it. "Please" and "update" warn although they are separate lines, so the lines have to
    // be joined before the search.
    const Case cases[] = {
        {"sign in to continue", {line("Sign In to continue")}, true},
        {"capitals and a hyphen", {line("SIGN-IN FAILED")}, true},
        {"with the umlaut", {line("Neue Version verfügbar")}, true},
        {"without the umlaut", {line("Neue Version verfugbar")}, true},
        {"British", {line("Licence expired")}, true},
        {"American", {line("License expired")}, true},
        {"over two lines", {line("Please"), line("update")}, true},
        {"inside a longer word", {line("Welcome tour")}, true},
        {"punctuation", {line("Login-Failed!")}, true},
        {"a line at 0.35", {line("Please activate", 0.35f)}, true},
        {"a line at 0.34", {line("Please activate", 0.34f)}, false},
        {"an ordinary interface", {line("Cutoff"), line("Resonance"), line("Mix")}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No match has to give nullopt, not an empty text.
        EXPECT_EQ(AUCaptureImageReview::warning(c.lines), c.warns ? std::optional(warning) : std::nullopt);
    }
    // The phrases are stored in the form used for comparison: lower case, no blanks, no accents. A
    // phrase added to the list changes the count, and one inserted before index 10 also moves the
    // entry checked next.
    EXPECT_EQ(AUCaptureImageReview::blocked().size(), 38u);
    EXPECT_EQ(AUCaptureImageReview::blocked()[10], "neueversionverfugbar");
}

TEST(AUCaptureImageReview, AsksForAccurateEnglishAndGermanLines) {
    const auto request = AUCaptureImageReview::makeRequest();
    EXPECT_EQ(request.level, platform::TextRequest::Level::accurate);
    EXPECT_FALSE(request.languageCorrection);
    // Vectors compare in order, so English has to stay before German.
    EXPECT_EQ(request.languages, (std::vector<std::string>{"en-US", "de-DE"}));
    EXPECT_EQ(request.minimumTextHeight, 0.012);
}

} // namespace
} // namespace qel::test
