// Renders the library window (with the library's content), the about box and the menus in light and
// dark and saves them for review under the build folder ("screenshots"); nothing is compared.

#include "AppTesting.h"
#include "Orrelin/App/AppMenuBar.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/App/SceneWindow.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class ShellScreenshots : public ::testing::TestWithParam<ColorScheme> {
protected:
    void SetUp() override {
        userDefaults().remove(StudioAppearance::key);
        env.simulated.systemAppearance.set(GetParam());
        env.simulated.mainBundle.info["CFBundleShortVersionString"] = "1.0";
        app = std::make_unique<OrrelinApp>(OrrelinApp::Context{env.simulated.platform(),
                                                               env.scheduler,
                                                               LibraryWriter::shared(),
                                                               env.settings,
                                                               env.library(),
                                                               {},
                                                               nullptr});
    }
    void TearDown() override {
        app.reset();
        LibraryWriter::shared().flush();
    }

    QString save(const QPixmap& picture, const char* name) {
        const QString file =
            screenshotFolder() +
            QStringLiteral("/shell-%1-%2.png")
                .arg(QString::fromUtf8(name), GetParam() == ColorScheme::dark ? "dark" : "light");
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(file));
        return file;
    }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
};

} // namespace

TEST_P(ShellScreenshots, LibraryWindow) {
    app->openWindow(AppWindows::mainID);
    auto* window = app->libraryWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(StudioAppearance::scheme(window), GetParam());
    EXPECT_EQ(StudioAppearance::scheme(window->content()), GetParam());
    save(window->grab(), "library-window");
}

TEST_P(ShellScreenshots, AboutWindow) {
    app->openWindow(AppWindows::aboutID);
    auto* window = app->aboutWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(StudioAppearance::scheme(window->content()), GetParam());
    // The box is as large as its content.
    EXPECT_EQ(window->size(), window->content()->size());
    save(window->grab(), "about-window");
}

TEST_P(ShellScreenshots, Menus) {
    app->openWindow(AppWindows::mainID);
    auto* bar = app->menuBar();
    std::vector<QPixmap> pictures;
    for (QMenu* menu : bar->menus()) {
        menu->popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        EXPECT_EQ(StudioAppearance::scheme(menu), GetParam());
        EXPECT_EQ(menu->palette().color(QPalette::Window),
                  StudioAppearance::palette(GetParam()).color(QPalette::Window));
        pictures.push_back(menu->grab());
        menu->hide();
    }
    int width = 0, height = 0;
    for (const auto& p : pictures) {
        width += p.width() + 12;
        height = std::max(height, p.height());
    }
    const QPixmap barPicture = bar->menuBar()->grab();
    QPixmap sheet(std::max(width, barPicture.width()), height + barPicture.height() + 12);
    sheet.fill(StudioAppearance::palette(GetParam()).color(QPalette::Window));
    QPainter painter(&sheet);
    painter.drawPixmap(0, 0, barPicture);
    int x = 0;
    for (const auto& p : pictures) {
        painter.drawPixmap(x, barPicture.height() + 12, p);
        x += p.width() + 12;
    }
    painter.end();
    save(sheet, "menus");
}

INSTANTIATE_TEST_SUITE_P(Schemes, ShellScreenshots, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& testInfo) { return testInfo.param == ColorScheme::dark ? "Dark" : "Light"; });
