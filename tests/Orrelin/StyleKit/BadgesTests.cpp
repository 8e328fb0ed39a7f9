/*
 * Exercises the small building blocks of the plug-in list: category colours and symbols, badges
 * and rows of them, subtype chips, the star rating, format labels and logos. Much of it asks plain
 * objects for computed texts, colours and positions, so little has to be shown on screen; widgets
 * wrap those objects where width or pointer position matters. A category name is first mapped to a
 * category, which then yields palette, text and symbol, and a row places the badges for an offered
 * width. Choices leave through callbacks, which the tests record in local vectors or counters.
 */
#include "Orrelin/StyleKit/BrandLogo.h"
#include "Orrelin/StyleKit/CategoryBadge.h"
#include "Orrelin/StyleKit/CategoryBadges.h"
#include "Orrelin/StyleKit/CategoryPalette.h"
#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/StarRating.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/SubtypeChip.h"
#include "StyleKitTesting.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qel;

namespace {

// Qt needs an application object before text is measured or a widget is built, so tests doing
// either belong on this fixture. The two plain TESTs below look up values only and run without it.
class Badges : public ::testing::Test {
protected:
    void SetUp() override { test::styleKitApplication(); }
};

// The place decides the chip's colours. The German help text built here is what chips later return
// as help and as the base of their accessibility label.
SubtypeChip::Subtype subtype(std::size_t place, const char* title, bool circuit = false) {
    return {place, QString::fromUtf8(title), circuit,
            QStringLiteral("Erklärung zu ") + QString::fromUtf8(title)};
}

} // namespace

TEST(CategoryPalette, EachSchemeHasItsPair) {
    // The second argument selects the dark scheme. In the light scheme the darker colour comes
    // first (0x795020, then 0xFCEDDA), while the dark scheme starts with the lighter one. The
    // parentheses around each braced pair stop the macro from splitting it at its comma.
    EXPECT_EQ(CategoryPalette::forCategory(PluginCategory::dynamics, false),
              (CategoryPalette{0x795020, 0xFCEDDA}));
    EXPECT_EQ(CategoryPalette::forCategory(PluginCategory::dynamics, true),
              (CategoryPalette{0xF2C18C, 0x3E2E21}));
    EXPECT_EQ(CategoryPalette::forCategory(PluginCategory::analysis, true),
              (CategoryPalette{0xB9D0E5, 0x293540}));
    // Effect, system and other share the neutral pair.
    for (bool dark : {false, true}) {
        EXPECT_EQ(CategoryPalette::forCategory(PluginCategory::effect, dark),
                  CategoryPalette::forCategory(PluginCategory::other, dark));
        EXPECT_EQ(CategoryPalette::forCategory(PluginCategory::system, dark),
                  CategoryPalette::forCategory(PluginCategory::other, dark));
    }
    EXPECT_EQ(CategoryPalette::forCategory(PluginCategory::other, false),
              (CategoryPalette{0x4A4F59, 0xE9EBEF}));
}

// This lookup takes the exact raw value, unlike the badge constructor tested below: "EQ" finds its
// sliders but "eq" falls back to the waveform, and so does the English "Dynamics", although
// "Dynamik" has a dial.
TEST(CategorySymbols, RawValuesHaveTheirOwnSymbolsAndEverythingElseIsAWaveform) {
    const std::pair<const char*, const char*> cases[] = {
        {"EQ", "slider.horizontal.3"},      {"Harmonics", "waveform.path"},
        {"Restaurierung", "waveform.path"}, {"System", "gearshape"},
        {"Analyse", "chart.bar.xaxis"},     {"Effekt", "waveform"},
        {"Sonstiges", "waveform"},          {"eq", "waveform"},
        {"Dynamics", "waveform"},           {"", "waveform"},
        {"Dynamik", "dial.medium"},         {"MIDI", "music.note.list"},
    };
    for (const auto& [raw, symbol] : cases)
        EXPECT_EQ(Studio::symbol(raw), symbol) << raw;
}

TEST_F(Badges, EveryFormOfACategoryNameGivesItsBadge) {
    // German name, English name, short code and lower case must all end in the same category, so
    // the text and help shown don't depend on which spelling came in.
    for (const char* name : {"Dynamik", "Dynamics", "DYN", "dynamics"}) {
        CategoryBadge badge(name);
        EXPECT_EQ(badge.category(), PluginCategory::dynamics) << name;
        EXPECT_EQ(badge.palette(ColorScheme::light), (CategoryPalette{0x795020, 0xFCEDDA}));
        EXPECT_EQ(badge.text(), QStringLiteral("DYN"));
        EXPECT_EQ(badge.symbol(), std::optional<std::string>("dial.medium"));
        EXPECT_EQ(badge.help(), QStringLiteral("Dynamics"));
    }
    // An unrecognised name isn't an error. It becomes the category "other", with that category's
    // text and symbol.
    CategoryBadge unknown("Granular");
    EXPECT_EQ(unknown.category(), PluginCategory::other);
    EXPECT_EQ(unknown.text(), QStringLiteral("SONST"));
    EXPECT_EQ(unknown.symbol(), std::optional<std::string>("waveform"));
    // The second argument switches from the short text to the long one.
    EXPECT_EQ(CategoryBadge("Restaurierung", true).text(), QStringLiteral("Audio-Restaurierung"));
}

// After the name, the flags are expanded, active and symbol hidden. The ring must not change the
// size, otherwise neighbouring badges would shift whenever a filter is switched.
TEST_F(Badges, ActiveBadgesOnlyGainARing) {
    CategoryBadge plain("Reverb");
    CategoryBadge active("Reverb", false, true);
    EXPECT_EQ(plain.size(), active.size());
    EXPECT_EQ(plain.ringOpacity(), 0.0);
    EXPECT_EQ(active.ringOpacity(), 0.7);
    CategoryBadge expanded("Reverb", true);
    EXPECT_EQ(expanded.padding(), QMarginsF(10, 7, 10, 7));
    EXPECT_EQ(plain.padding(), QMarginsF(8, 5, 8, 5));
    EXPECT_FALSE(CategoryBadge("Reverb", false, false, true).symbol().has_value());
    EXPECT_LT(CategoryBadge("Reverb", false, false, true).size().width(), plain.size().width());
    // A row has a fixed height, so a badge taller than that would not fit into it.
    EXPECT_LE(plain.size().height(), CategoryBadges::height);
}

// Tightening needs three things together: the compact flag (last argument), at least three badges
// and a width below 180. At 179 the gap is 3 and symbols are dropped; at 180 the gap is 5 and
// symbols return. The rows "two" and "wide" each miss one condition and stay loose even at 100.
TEST_F(Badges, ACompactRowTightensBelow180PointsWithThreeOrMoreBadges) {
    CategoryBadges three({"EQ", "Dynamik", "Reverb"}, Qt::AlignLeft, {}, true);
    EXPECT_TRUE(three.tight(179));
    EXPECT_EQ(three.spacing(179), 3);
    for (const auto& badge : three.badges(179))
        EXPECT_FALSE(badge.symbol().has_value());
    EXPECT_FALSE(three.tight(180));
    EXPECT_EQ(three.spacing(180), 5);
    EXPECT_TRUE(three.badges(180)[0].symbol().has_value());

    CategoryBadges two({"EQ", "Dynamik"}, Qt::AlignLeft, {}, true);
    EXPECT_FALSE(two.tight(100));
    CategoryBadges wide({"EQ", "Dynamik", "Reverb"}, Qt::AlignLeft, {}, false);
    EXPECT_FALSE(wide.tight(100));

    // The widget decides by the width it is offered.
    CategoryBadgesWidget row(three);
    row.resize(179, 24);
    row.show();
    EXPECT_EQ(row.height(), 24);
    auto layout = row.currentLayout();
    // ASSERT ends the test here on a wrong count, because the next line indexes the first two
    // badges.
    ASSERT_EQ(layout.badges.size(), 3u);
    EXPECT_NEAR(layout.badges[1].left() - layout.badges[0].right(), 3, 0.01);
}

// A row that fits reports the offered width as its content width and is aligned inside it: at 300
// a centred badge has its middle at 150. A row that doesn't fit reports its own width and starts
// at 0, so scrolling can reach the first badge.
TEST_F(Badges, RowsAlignWhenNarrowAndScrollWhenWide) {
    CategoryBadges centred({"EQ"}, Qt::AlignHCenter);
    auto narrow = centred.layout(300);
    EXPECT_NEAR(narrow.badges[0].center().x(), 150, 0.01);
    EXPECT_EQ(narrow.contentWidth, 300);
    CategoryBadges trailing({"EQ"}, Qt::AlignRight);
    EXPECT_NEAR(trailing.layout(300).badges[0].right(), 300, 0.01);

    CategoryBadges many({"EQ", "Dynamik", "Reverb", "Delay", "Modulation", "Instrument", "MIDI"});
    auto wide = many.layout(100);
    EXPECT_GT(wide.contentWidth, 100);
    EXPECT_EQ(wide.contentWidth, wide.rowWidth);
    EXPECT_EQ(wide.badges[0].left(), 0);
}

TEST_F(Badges, DetailAndSelectionOfABadgeRow) {
    std::vector<std::string> picked;
    CategoryBadges row(
        {"Dynamik", "Hall"}, Qt::AlignLeft, [&](const std::string& name) { picked.push_back(name); }, false,
        std::string());
    // A detail that is present but empty counts as no detail and takes no place in the layout.
    EXPECT_FALSE(row.detailText().has_value());
    EXPECT_FALSE(row.layout(400).detail.has_value());
    EXPECT_EQ(row.accessibilityLabel(0), QStringLiteral("Nach Dynamics filtern"));
    // The label speaks the category found for "Hall", here Sonstiges, but select hands the
    // callback the name as it was given. Filtering therefore must not rely on the spoken text.
    EXPECT_EQ(row.accessibilityLabel(1), QStringLiteral("Nach Sonstiges filtern"));
    row.select(1);
    EXPECT_EQ(picked, std::vector<std::string>{"Hall"});

    CategoryBadges withDetail({"EQ"}, Qt::AlignLeft, {}, false, std::string("+2"));
    EXPECT_EQ(withDetail.detailText(), std::optional<QString>(QStringLiteral("+2")));
    auto layout = withDetail.layout(400);
    ASSERT_TRUE(layout.detail.has_value());
    EXPECT_NEAR(layout.detail->left() - layout.badges[0].right(), 5, 0.01);
    // Without a callback there is nothing to filter, so the label is just the category name.
    EXPECT_EQ(withDetail.accessibilityLabel(0), QStringLiteral("EQ"));
}

// Places 0 and 10 take the dynamics colours, while 11, 14 and 18 take those of EQ, so 10 and 11
// pin the boundary. The circuit symbol follows the subtype's own flag.
TEST_F(Badges, SubtypeChipsTakeDynamicsOrEQColours) {
    SubtypeChip variMu(subtype(10, "Vari-Mu", true), false);
    EXPECT_EQ(variMu.paletteCategory(), PluginCategory::dynamics);
    EXPECT_TRUE(variMu.showsCircuitSymbol());
    SubtypeChip parametric(subtype(11, "Parametrisch"), false);
    EXPECT_EQ(parametric.paletteCategory(), PluginCategory::eq);
    EXPECT_FALSE(parametric.showsCircuitSymbol());
    SubtypeChip console(subtype(14, "Konsole"), false);
    EXPECT_EQ(console.paletteCategory(), PluginCategory::eq);
    EXPECT_EQ(SubtypeChip::paletteCategory(0), PluginCategory::dynamics);
    EXPECT_EQ(SubtypeChip::paletteCategory(18), PluginCategory::eq);

    const auto eq = CategoryPalette::forCategory(PluginCategory::eq, false);
    // An inactive chip writes in ink on a 45 percent tint with a 45 percent ink border. An active
    // one swaps ink and tint at full strength, and its border becomes fully transparent.
    auto off = parametric.colors(ColorScheme::light);
    EXPECT_EQ(test::rgbText(off.text), test::rgbText(eq.ink));
    EXPECT_EQ(test::rgbText(off.fill), test::rgbText(eq.tint, 0.45));
    EXPECT_EQ(test::rgbText(off.border), test::rgbText(eq.ink, 0.45));
    SubtypeChip on(subtype(11, "Parametrisch"), true, [] {});
    auto active = on.colors(ColorScheme::light);
    EXPECT_EQ(test::rgbText(active.text), test::rgbText(eq.tint));
    EXPECT_EQ(test::rgbText(active.fill), test::rgbText(eq.ink));
    EXPECT_EQ(active.border.alpha(), 0);
}

TEST_F(Badges, OnlyAnActiveChipButtonSaysItsFilterIsOn) {
    int presses = 0;
    SubtypeChip button(subtype(0, "Kompressor"), true, [&] { ++presses; });
    EXPECT_EQ(button.accessibilityLabel(), QStringLiteral("Erklärung zu Kompressor, Filter aktiv"));
    button.press();
    EXPECT_EQ(presses, 1);
    SubtypeChip offButton(subtype(0, "Kompressor"), false, [] {});
    EXPECT_EQ(offButton.accessibilityLabel(), QStringLiteral("Erklärung zu Kompressor"));
    // Without a callback the chip is a plain label, so even in the active state it must not
    // announce a filter.
    SubtypeChip label(subtype(0, "Kompressor"), true);
    EXPECT_FALSE(label.isButton());
    EXPECT_EQ(label.accessibilityLabel(), QStringLiteral("Erklärung zu Kompressor"));
    EXPECT_EQ(label.help(), QStringLiteral("Erklärung zu Kompressor"));
}

TEST_F(Badges, AReadOnlyRatingShowsItsValueAndIgnoresThePointer) {
    std::vector<int> sets;
    StarRating rating(3, 12, false, [&](int n) { sets.push_back(n); });
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(rating.star(n), (StarRating::Star{"star.fill", Studio::brandOrange, 1.0}));
    for (int n = 4; n <= 5; ++n)
        EXPECT_EQ(rating.star(n), (StarRating::Star{"star", Studio::muted, 0.6}));
    // With editing off, hovering, clicking and stepping all leave the shown value at 3 and never
    // reach the callback.
    rating.enter(5);
    rating.click(5);
    rating.increment();
    rating.decrement();
    EXPECT_EQ(rating.shownValue(), 3);
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(rating.help(), QStringLiteral("Eigene Bewertung"));
    EXPECT_NEAR(rating.spacing(), 12 * 0.18, 1e-9);
}

TEST_F(Badges, AnEditableRatingPreviewsAndReportsClicks) {
    std::vector<int> sets;
    StarRating rating(3, 14, true, [&](int n) { sets.push_back(n); });
    rating.enter(4);
    EXPECT_EQ(rating.shownValue(), 4);
    EXPECT_EQ(rating.star(4), (StarRating::Star{"star.fill", Studio::brandOrange, 0.75}));
    rating.enter(5); // the pointer is on star 5 before star 4 reports leaving
    // Leaving clears the preview only if the star being left is still the hovered one. Otherwise
    // this late report from star 4 would wipe out the preview of star 5.
    rating.leave(4);
    EXPECT_EQ(rating.hover(), std::optional<int>(5));
    rating.leave(5);
    EXPECT_EQ(rating.hover(), std::nullopt);
    // Clicking the star that equals the current value still reports 3, not a cleared value. The
    // owner has to recognise the repeat to carry out the removal that the help text promises.
    rating.click(3);
    rating.click(5);
    EXPECT_EQ(sets, (std::vector<int>{3, 5}));
    EXPECT_EQ(rating.value(), std::optional<int>(3)); // the owner stores it, not the row
    EXPECT_EQ(rating.help(), QStringLiteral("Eigene Bewertung \u00B7 erneut klicken entfernt sie"));
}

// Stepping up from no value or from zero gives 1, and stepping down from there reports nothing.
// The ends differ: at 5 an increment stays silent, whereas at 1 a decrement reports 1 again.
TEST_F(Badges, RatingAccessibilityAdjustsWithinOneToFive) {
    struct Case {
        std::optional<int> value;
        std::vector<int> increment;
        std::vector<int> decrement;
        const char* spoken;
    };
    const Case cases[] = {
        {std::nullopt, {1}, {}, "Nicht bewertet"}, {0, {1}, {}, "0 von 5 Sternen"},
        {1, {2}, {1}, "1 von 5 Sternen"},          {3, {4}, {2}, "3 von 5 Sternen"},
        {5, {}, {4}, "5 von 5 Sternen"},
    };
    for (const auto& c : cases) {
        std::vector<int> up;
        std::vector<int> down;
        StarRating(c.value, 12, true, [&](int n) { up.push_back(n); }).increment();
        StarRating(c.value, 12, true, [&](int n) { down.push_back(n); }).decrement();
        EXPECT_EQ(up, c.increment) << c.spoken;
        EXPECT_EQ(down, c.decrement) << c.spoken;
        StarRating rating(c.value, 12, true, {});
        EXPECT_EQ(rating.accessibilityValue(), QString::fromUtf8(c.spoken));
        EXPECT_EQ(rating.accessibilityLabel(), QStringLiteral("Bewertung"));
    }
    // A present zero shows five empty stars.
    StarRating zero(0, 12, false, {});
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(zero.star(n).symbol, "star");
}

TEST_F(Badges, TheRatingWidgetMapsThePointerToStars) {
    std::vector<int> sets;
    StarRatingWidget widget(StarRating(2, 10, true, [&](int n) { sets.push_back(n); }));
    // Taking the preferred size first gives the stars their natural positions, so a point near the
    // left edge falls on star 1 and the centre of star 5's rectangle maps back to 5.
    widget.resize(widget.sizeHint());
    EXPECT_EQ(widget.starAt(QPointF(1, 5)), std::optional<int>(1));
    EXPECT_EQ(widget.starAt(widget.starRect(5).center()), std::optional<int>(5));
    EXPECT_EQ(widget.accessibleDescription(), QStringLiteral("2 von 5 Sternen"));
    // Setting a value must refresh the accessible description too. No value reads differently from
    // a present zero, which is spoken as "0 von 5 Sternen".
    widget.setValue(std::nullopt);
    EXPECT_EQ(widget.accessibleDescription(), QStringLiteral("Nicht bewertet"));
}

TEST_F(Badges, FormatLabelsAndTheLogo) {
    FormatLabel label(QStringLiteral("VST3"));
    const auto size = FormatLabel::size(QStringLiteral("VST3"));
    // Text measures are fractional but QSize holds whole numbers, so the hint rounds up; rounding
    // down could clip the label.
    EXPECT_EQ(label.sizeHint(), QSize(qCeil(size.width()), qCeil(size.height())));
    EXPECT_GT(size.width(), 12);

    // Without a picture the logo asks for no space at all.
    BrandLogo none(std::nullopt, nullptr);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    QImage picture(40, 20, QImage::Format_ARGB32);
    // A QImage made from a size has uninitialised pixels until it is filled.
    picture.fill(Qt::blue);
    BrandLogo logo(picture, nullptr);
    EXPECT_FALSE(logo.isEmpty());
    // The height keeps the picture's proportions: 40 by 20 shown at width 80 gives 80 * 20 / 40 =
    // 40.
    EXPECT_EQ(logo.heightForWidth(80), 40);
}
