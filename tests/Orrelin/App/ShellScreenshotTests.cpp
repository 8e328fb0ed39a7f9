// Renders the library window (with the library's content), the about box and the menus in light and
// dark, checks that each picture shows its texts whole and saves it for review under the build
// folder ("screenshots").

#include "AppTesting.h"
#include "Orrelin/App/AppMenuBar.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/App/SceneWindow.h"
#include "Orrelin/MainWindow/Window/MainWindowLayout.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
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
        app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(
            env.simulated.platform(), env.scheduler, LibraryWriter::shared(), env.settings, env.library()));
    }
    void TearDown() override {
        app.reset();
        LibraryWriter::shared().flush();
    }

    QString file(const char* name) const {
        return screenshotFolder() +
               QStringLiteral("/shell-%1-%2.png")
                   .arg(QString::fromUtf8(name), GetParam() == ColorScheme::dark ? "dark" : "light");
    }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
};

} // namespace

TEST_P(ShellScreenshots, LibraryWindow) {
    app->openWindow(AppWindows::mainID);
    auto* window = app->libraryWindow();
    // At its full size, whatever the test screen's (smaller) free area made of it.
    window->resize(LibraryWindow::defaultWidth, LibraryWindow::defaultHeight);
    QCoreApplication::processEvents();
    EXPECT_EQ(StudioAppearance::scheme(window), GetParam());
    EXPECT_EQ(StudioAppearance::scheme(window->content()), GetParam());
    EXPECT_TRUE(saveScreenshot(
        window, file("library-window"),
        {QString::fromUtf8("Vellumo"), QString::fromUtf8("Keine Plugins in dieser Auswahl"),
         QString::fromUtf8("Passe die Filter an oder scanne deine aktiven Plugin-Verzeichnisse."),
         QString::fromUtf8("0 Produkte")}));
    // In a window barely wide enough for sidebar and browser the empty page's lines wrap and still
    // show whole.
    window->resize(static_cast<int>(MainWindowLayout::wideThreshold), 600);
    QCoreApplication::processEvents();
    expectTextsShown(
        *window, {QString::fromUtf8("Keine Plugins in dieser Auswahl"),
                  QString::fromUtf8("Passe die Filter an oder scanne deine aktiven Plugin-Verzeichnisse.")});
    EXPECT_TRUE(window->grab().save(file("library-window-narrow")));
}

TEST_P(ShellScreenshots, AboutWindow) {
    app->openWindow(AppWindows::aboutID);
    auto* window = app->aboutWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(StudioAppearance::scheme(window->content()), GetParam());
    // The box is as large as its content.
    EXPECT_EQ(window->size(), window->content()->size());
    EXPECT_TRUE(saveScreenshot(window, file("about-window"),
                               {QStringLiteral("Vellumo"), QStringLiteral("Version 1.0")}));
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
        expectPictureOf(*menu, pictures.back());
        // Every item lies inside the menu, wide enough for its title.
        const QFontMetrics metrics(menu->font());
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QRect item = menu->actionGeometry(action);
            const QString title = QString(action->text()).remove(QLatin1Char('&'));
            EXPECT_TRUE(menu->rect().contains(item)) << title.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(title), item.width()) << title.toStdString();
        }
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
    EXPECT_TRUE(sheet.save(file("menus")));
}

INSTANTIATE_TEST_SUITE_P(Schemes, ShellScreenshots, ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "Dark" : "Light";
                         });
