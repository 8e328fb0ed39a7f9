// The Mac comparison in the library window as `main` assembles it: the tool shows this computer
// beside an imported inventory at a narrow and a wide width, Ctrl+F searches its rows, and each
// state is saved as a screenshot for review ("screenshots" beside the test binary).

#include "Orrelin/App/AppTesting.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/ComparisonReport/ComparisonSearchField.h"
#include "Orrelin/MacInventoryView/MacInventoryExportButton.h"
#include "Orrelin/MacInventoryView/MacInventorySourcePane.h"
#include "Orrelin/MacInventoryView/MacInventoryView.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "PluginCore/Model/LibraryFile.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using Side = MacInventorySide;

namespace {

// Builds a plug-in with a single installation. Its id is derived from name and maker alone, so an
// entry built with the same two strings in studio() and laptop() gets the same id, whatever its
// format, version or architectures.
Plugin plugin(const std::string& name, const std::string& maker, PluginFormat format,
              const std::string& version, std::vector<std::string> architectures) {
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    p.id = Plugin::identity(name, maker);
    // The path is just the folder plus the name, without an extension, and the bundle identifier
    // joins the normalized maker and name as "com.maker.name". Nothing has to exist at that path
    // for the tests to run.
    p.installations.emplace_back("/Library/Audio/Plug-Ins/" + name, format, version,
                                 "com." + Plugin::normalized(maker) + "." + Plugin::normalized(name),
                                 std::move(architectures));
    return p;
}

// This computer's side of the comparison. Against laptop(), the first entry differs in version and
// architectures, the second is identical, the fourth has no architectures here but one there, and
// the third and fifth exist on this side only. Changing an entry here can change the hit count the
// narrow test expects.
std::vector<Plugin> studio() {
    return {plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3, "3.2", {"arm64", "x86_64"}),
            plugin("Timeless 3", "FabFilter", PluginFormat::au, "3.0", {"x86_64"}),
            plugin("Echo Boy", "Soundtoys", PluginFormat::aax, "5.4", {"arm64"}),
            plugin("Decapitator", "Soundtoys", PluginFormat::vst3, "5.4", {}),
            plugin("Valhalla Room", "Valhalla DSP", PluginFormat::au, "2.0", {"arm64"})};
}

// The imported side. Its last entry has no counterpart in studio(), so the comparison has entries
// found on one Mac only in both directions.
std::vector<Plugin> laptop() {
    return {plugin("Pro-Q 3", "FabFilter", PluginFormat::vst3, "3.1", {"arm64"}),
            plugin("Timeless 3", "FabFilter", PluginFormat::au, "3.0", {"x86_64"}),
            plugin("Decapitator", "Soundtoys", PluginFormat::vst3, "5.4", {"arm64"}),
            plugin("Serum", "Xfer Records", PluginFormat::vst3, "1.36", {"arm64", "x86_64"})};
}

class MacInventoryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The library reaches the app through the file at env.library(), since assemble() receives
        // that path and not this object. It therefore has to be saved before the app is assembled.
        Library library;
        library.plugins = studio();
        library.lastScan = Date::fromSecondsSince1970(1798466700);
        LibraryFile::save(env.library(), library);
        app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(
            env.simulated.platform(), env.scheduler, LibraryWriter::shared(), env.settings, env.library()));
        app->openWindow(AppWindows::mainID);
        window = app->libraryWindow();
        // The cast gives null when the window's content is of another type. A fatal failure in
        // SetUp keeps the test body from running, so the tests can use content without checking
        // it.
        content = qobject_cast<ContentView*>(window->content());
        ASSERT_TRUE(content);
    }
    void TearDown() override {
        // The app goes first, so that anything it still hands to the shared writer while closing
        // is covered by the flush. env is a member and is destroyed after TearDown, so its files
        // outlive both steps. window and content dangle from here on.
        app.reset();
        LibraryWriter::shared().flush();
    }

    // Switches the tool through the store's request, as the app itself would, instead of showing
    // the view directly. The events have to be processed before the view is looked at, and the
    // returned reference belongs to content.
    MacInventoryView& openTool(int width) {
        window->resize(width, 820);
        app->store().requests().setWorkspaceTool(WorkspaceTool::compare);
        QCoreApplication::processEvents();
        auto& view = content->macInventory();
        EXPECT_TRUE(view.isVisible());
        return view;
    }

    // Encodes laptop() as an inventory file and loads it through the model's import, so the test
    // covers writing and reading the format together. It fills side b and leaves side a to this
    // computer.
    void importLaptop(MacInventoryView& view) {
        const auto file = env.home.write(
            "Vellumo – Inventar – Laptop.json",
            MacInventory::encode(MacInventory::snapshot("Laptop", Date{800'000'000}, laptop())));
        view.model().importFiles({file}, Side::b);
        QCoreApplication::processEvents();
    }

    QString file(const char* name) const {
        return screenshotFolder() + QStringLiteral("/mac-comparison-%1.png").arg(QString::fromUtf8(name));
    }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
    LibraryWindow* window = nullptr;
    ContentView* content = nullptr;
};

} // namespace

TEST_F(MacInventoryWindow, WideTheSidesStandSideBySideAndTheFilterIsSegmented) {
    auto& view = openTool(1500);
    // The thresholds apply to the view's own width, not to the 1500 given to the window. Stopping
    // here shows that the precondition failed, before the layout checks do.
    ASSERT_GE(view.width(), MacInventoryViewModel::segmentedWidth);
    EXPECT_EQ(view.pane(Side::a).y(), view.pane(Side::b).y());
    EXPECT_GT(view.pane(Side::b).x(), view.pane(Side::a).x());
    EXPECT_TRUE(saveScreenshot(
        window, file("wide-before"),
        {QStringLiteral("Mac A"), QStringLiteral("Mac B"), QStringLiteral("Inventar exportieren …"),
         QStringLiteral("Inventardatei hier ablegen"),
         QStringLiteral("Die JSON-Datei enthält installierte Plugin-Formate, keine Lizenzen, "
                        "Pfade oder Projekte.")}));
    // Showing the tool is not enough for the search action: without an imported file there are no
    // rows to search. The same check turns true after importLaptop().
    EXPECT_FALSE(app->commands().hasComparisonSearchAction());

    importLaptop(view);
    ASSERT_TRUE(view.model().session().comparison());
    EXPECT_TRUE(view.filterSegments());
    EXPECT_TRUE(app->commands().hasComparisonSearchAction()); // Ctrl+F searches the rows now
    EXPECT_TRUE(view.focusSearch());
    EXPECT_TRUE(saveScreenshot(window, file("wide-result"),
                               {QStringLiteral("Mac B · Laptop"), QStringLiteral("Ergebnis exportieren"),
                                QStringLiteral("Inventar importieren …")}));

    // Leaving the tool and coming back keeps the comparison.
    app->store().requests().setWorkspaceTool(WorkspaceTool::project);
    QCoreApplication::processEvents();
    // The action follows the tool on screen, so it goes away here although the comparison itself
    // is kept.
    EXPECT_FALSE(app->commands().hasComparisonSearchAction());
    app->store().requests().setWorkspaceTool(WorkspaceTool::compare);
    QCoreApplication::processEvents();
    // The view is fetched from content again instead of through the earlier reference, so the
    // check applies to whatever view shows the tool now.
    EXPECT_TRUE(content->macInventory().model().session().comparison());

    // The general settings offer the same export in their library section.
    app->store().requests().setWorkspaceTool(WorkspaceTool::settings);
    QCoreApplication::processEvents();
    auto* button = content->preferences().findChild<MacInventoryExportButton*>();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(MacInventoryWindow, NarrowTheSidesStackAndTheFilterIsAMenu) {
    auto& view = openTool(540);
    ASSERT_LT(view.width(), MacInventoryViewModel::wideWidth);
    EXPECT_EQ(view.pane(Side::a).x(), view.pane(Side::b).x());
    EXPECT_GT(view.pane(Side::b).y(), view.pane(Side::a).y());
    EXPECT_EQ(view.layout()->contentsMargins().left(), 12);
    EXPECT_TRUE(saveScreenshot(
        window, file("narrow-before"),
        {QStringLiteral("Mac A"), QStringLiteral("Mac B"), QStringLiteral("Inventar exportieren …")}));

    importLaptop(view);
    // The text matches a maker's name. That maker has two plug-ins, each on both Macs, and a pair
    // counts as one hit, hence "Treffer: 2" below and not 4.
    view.searchField()->field()->setText(QStringLiteral("fab"));
    QCoreApplication::processEvents();
    // Menu and segments are alternatives for the same filter: the menu has to be visible while
    // filterSegments() yields nothing, the reverse of the wide layout.
    ASSERT_TRUE(view.filterMenu()->isVisible());
    EXPECT_FALSE(view.filterSegments());
    EXPECT_TRUE(saveScreenshot(window, file("narrow-result"),
                               {QStringLiteral("Ergebnis filtern"), QStringLiteral("Treffer: 2")}));
}
