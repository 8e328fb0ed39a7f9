#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioAppearanceModifier.h"
#include "StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"
#include "support/TempDir.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

using namespace qel;
using qel::test::SimulatedSystemAppearance;

namespace {

class StudioAppearanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::styleKitApplication();
        test::userDefaults().remove(StudioAppearance::key);
    }
    void TearDown() override { test::userDefaults().remove(StudioAppearance::key); }
};

} // namespace

TEST_F(StudioAppearanceTest, OnlyExactLightAndDarkForceAScheme) {
    struct Case {
        const char* setting;
        ColorScheme system;
        ColorScheme expected;
    };
    const Case cases[] = {
        {"light", ColorScheme::dark, ColorScheme::light}, {"dark", ColorScheme::light, ColorScheme::dark},
        {"system", ColorScheme::dark, ColorScheme::dark}, {"system", ColorScheme::light, ColorScheme::light},
        {"Dark", ColorScheme::light, ColorScheme::light}, {"DARK", ColorScheme::light, ColorScheme::light},
        {"Light", ColorScheme::dark, ColorScheme::dark},  {"sepia", ColorScheme::dark, ColorScheme::dark},
        {"", ColorScheme::light, ColorScheme::light},     {" dark", ColorScheme::light, ColorScheme::light},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StudioAppearance::resolve(QString::fromUtf8(c.setting), c.system), c.expected) << c.setting;
}

TEST_F(StudioAppearanceTest, TheSettingDefaultsToSystemAndIsReadFromTheUserDefaults) {
    EXPECT_EQ(StudioAppearance::setting(), QStringLiteral("system"));
    test::userDefaults().setValue(QStringLiteral("studioAppearance"), QStringLiteral("dark"));
    EXPECT_EQ(StudioAppearance::setting(), QStringLiteral("dark"));
}

TEST_F(StudioAppearanceTest, ARootFollowsTheDesktopWhileSetToSystem) {
    SimulatedSystemAppearance desktop(ColorScheme::light);
    QWidget root;
    auto* child = new QLabel(QStringLiteral("Text"), &root);
    auto* modifier = StudioAppearance::apply(&root, desktop);
    EXPECT_EQ(modifier->resolvedScheme(), ColorScheme::light);
    EXPECT_EQ(StudioAppearance::scheme(child), ColorScheme::light);

    desktop.set(ColorScheme::dark);
    EXPECT_EQ(modifier->systemScheme(), ColorScheme::dark);
    EXPECT_EQ(StudioAppearance::scheme(child), ColorScheme::dark);
    EXPECT_EQ(child->palette().color(QPalette::Window), Studio::canvas.resolve(ColorScheme::dark));
    EXPECT_EQ(root.palette().color(QPalette::Highlight).rgb(), QColor(0xA2, 0x5D, 0x00).rgb());
}

TEST_F(StudioAppearanceTest, AForcedSettingWinsOverTheDesktopAndReachesEveryLiveRoot) {
    SimulatedSystemAppearance desktop(ColorScheme::dark);
    QWidget first;
    QWidget second;
    auto* a = StudioAppearance::apply(&first, desktop);
    auto* b = StudioAppearance::apply(&second, desktop);
    EXPECT_EQ(a->resolvedScheme(), ColorScheme::dark);

    StudioAppearance::setSetting(QStringLiteral("light"));
    EXPECT_EQ(a->resolvedScheme(), ColorScheme::light);
    EXPECT_EQ(b->resolvedScheme(), ColorScheme::light);
    EXPECT_EQ(test::userDefaults().value(QStringLiteral("studioAppearance")).toString(),
              QStringLiteral("light"));
    // The desktop keeps being observed but changes nothing.
    desktop.set(ColorScheme::light);
    desktop.set(ColorScheme::dark);
    EXPECT_EQ(StudioAppearance::scheme(&first), ColorScheme::light);
    // Tint of the system controls in a light window.
    EXPECT_EQ(first.palette().color(QPalette::Highlight).rgb(), QColor(0xA2, 0x5D, 0x00).rgb());

    StudioAppearance::setSetting(QStringLiteral("system"));
    EXPECT_EQ(StudioAppearance::scheme(&second), ColorScheme::dark);
}

TEST_F(StudioAppearanceTest, AGoneRootEndsItsObservation) {
    SimulatedSystemAppearance desktop;
    {
        QWidget root;
        StudioAppearance::apply(&root, desktop);
        EXPECT_EQ(desktop.observerCount(), 1u);
    }
    EXPECT_EQ(desktop.observerCount(), 0u);
    desktop.set(ColorScheme::dark);
}

TEST_F(StudioAppearanceTest, WidgetsOutsideAnyRootAreLight) {
    QWidget loose;
    EXPECT_EQ(StudioAppearance::scheme(&loose), ColorScheme::light);
    EXPECT_EQ(StudioAppearance::scheme(nullptr), ColorScheme::light);
}

TEST(StudioPalette, ColoursResolvePerScheme) {
    EXPECT_EQ(test::rgbText(Studio::accent.resolve(ColorScheme::dark)),
              test::rgbText(Studio::brandOrange.resolve(ColorScheme::dark)));
    EXPECT_EQ(Studio::accent.resolve(ColorScheme::light).rgb(), QColor(0x96, 0x53, 0x00).rgb());
    EXPECT_EQ(Studio::canvas.resolve(ColorScheme::light).rgb(), QColor(0xF4, 0xF4, 0xF2).rgb());
    EXPECT_EQ(Studio::canvas.resolve(ColorScheme::dark).rgb(), QColor(0x13, 0x0B, 0x19).rgb());
    // The brand colours do not change with the appearance.
    for (const auto& fixed : {Studio::brandOrange, Studio::onBrand, Studio::controlAccent})
        EXPECT_EQ(fixed.resolve(ColorScheme::light), fixed.resolve(ColorScheme::dark));
    EXPECT_EQ(Studio::onBrand.resolve(ColorScheme::dark).rgb(), QColor(36, 23, 8).rgb());
    // The top byte of a value plays no part.
    EXPECT_EQ(studioColor(0xFF123456).rgb(), QColor(0x12, 0x34, 0x56).rgb());
    EXPECT_NEAR(studioColor(0x123456, 0.5).alphaF(), 0.5, 0.002);
}

TEST(StudioPalette, TheLogoIsReadFromTheBundleFolderOrIsAbsent) {
    test::styleKitApplication();
    test::TempDir folder;
    const auto path = QString::fromStdString(folder.path().string());
    EXPECT_FALSE(Studio::loadBrandLogo(path).has_value());
    folder.write("QELAppIcon.png", "not a picture");
    EXPECT_FALSE(Studio::loadBrandLogo(path).has_value());
    QImage icon(8, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    ASSERT_TRUE(icon.save(QString::fromStdString((folder / "QELAppIcon.png").string())));
    auto logo = Studio::loadBrandLogo(path);
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(8, 4));
    // The test program has the shipped bundle beside it, found through the application's lookup.
    ASSERT_TRUE(Studio::brandLogo().has_value());
    EXPECT_FALSE(Studio::brandLogo()->isNull());
}
