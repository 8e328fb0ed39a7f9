// The library window's sub-type chip row over a real store with sub-typed plug-ins: the chips it
// offers and their states as the categories change, clicks that narrow the results, the row in
// the detail list following the same state, sideways scrolling, and screenshots in light and dark.

#include "LibraryWindowFixture.h"
#include "Orrelin/MainWindow/Browser/BrowserControlsView.h"
#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Results/BrowserResultsView.h"
#include "Orrelin/MainWindow/Results/DetailListView.h"
#include "Orrelin/MainWindow/Search/SubtypeChipRowView.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/Store/StoreArtworkSource.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "Orrelin/StyleKit/SubtypeChip.h"
#include "support/SimulatedSystemAppearance.h"
#include "tests/Orrelin/MainWindow/Cards/CardsFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

using S = PluginSubtype;

// Sends a press and a release at the widget's centre straight to the widget, so a chip scrolled
// out of view can be clicked too. On the release the held buttons are already empty.
void click(QWidget* target) {
    const QPointF at = QRectF(target->rect()).center();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

// What a row shows: chip titles, "|" for a separator, "*" after an active chip, "reset" last.
std::vector<std::string> shown(const SubtypeChipRowView& row) {
    std::vector<std::string> out;
    // separators() runs parallel to chips(): entry i tells whether a bar stands before chip i. In
    // \"Kompressor, Limiter, |, Opto*\" it is entry 2 that is set, and the bar is no chip itself.
    for (std::size_t i = 0; i < row.chips().size(); ++i) {
        if (row.separators()[i])
            out.push_back("|");
        const auto& chip = row.chips()[i]->chip();
        out.push_back(chip.title().toStdString() + (chip.active() ? "*" : ""));
    }
    // The row has a reset button only while a sub-type is selected; otherwise the pointer is null.
    if (row.resetButton())
        out.push_back("reset");
    return out;
}

// Puts the whole content view over an opened store. Tests change the model's state or click chips,
// let the window settle, and then read the row and the results.
class SubtypeChipRowViewTest : public LibraryWindowTest {
protected:
    void SetUp() override {
        styleKitApplication();
        openWith(library());
        // Built after openWith, because it needs the open store.
        content = std::make_unique<ContentView>(ContentViewContext{
            *store, settings, scheduler, QStringLiteral("QELOrrelin"), nullptr, nullptr, nullptr, {}, {}});
        content->resize(1320, 800);
        content->show();
        settleWindow();
    }
    void TearDown() override {
        // The view goes first, then whatever was handed to deleteLater. Such objects otherwise
        // wait for an event loop to return to, and could outlive the store and reach into the next
        // test.
        content.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ContentViewModel& model() const { return content->model(); }
    SubtypeChipRowView& row() const { return content->subtypeChips(); }

    void settleWindow() {
        // Time comes before events: delayed work that falls due on the test's scheduler runs
        // first, and processEvents then delivers what it posted.
        scheduler.advance(std::chrono::milliseconds(400));
        QCoreApplication::processEvents();
    }
    void chooseCategories(std::set<std::string> categories) {
        // Writes the state directly, without a click, so update is needed to make the views
        // follow. Tests also use this call to bring across a sub-type selection they have just
        // written into the state.
        model().state.selectedCategories = std::move(categories);
        model().update();
        settleWindow();
    }
    // Clicks the row's chip with this title as the user does.
    void clickChip(const SubtypeChipRowView& r, const QString& title) {
        for (auto* chip : r.chips())
            if (chip->chip().title() == title) {
                click(chip);
                settleWindow();
                // Leaves at once, because the click can change the very chips the loop runs over:
                // a selected sub-type that no plug-in has disappears when it is turned off.
                return;
            }
        ADD_FAILURE() << "no chip " << title.toStdString();
    }

    // Turns the row ids of the results back into plug-in names. A row whose id belongs to no
    // plug-in adds nothing.
    std::vector<std::string> resultNames() const {
        std::vector<std::string> names;
        auto& results = content->results().model();
        for (int i = 0; i < results.rowCount(); ++i)
            for (const auto& plugin : store->document().library().plugins)
                if (plugin.id == results.rowID(i))
                    names.push_back(plugin.name);
        // Sorted, so the expected lists do not depend on the order in which the browser shows its
        // results.
        std::sort(names.begin(), names.end());
        return names;
    }

    using Texts = std::vector<std::string>;
    std::unique_ptr<ContentView> content;
};

// Row and slot are checked together, since a slot left visible around a hidden row could still
// take up room. isVisibleTo asks about visibility inside the content view and does not depend on
// the state of the window itself.
TEST_F(SubtypeChipRowViewTest, ShowsTheSubtypesOfTheChosenCategoriesAndHidesWithoutThem) {
    auto& slot = content->browserControls().subtypeChips();
    EXPECT_FALSE(row().isVisibleTo(content.get())) << "no Dynamik or EQ chosen";
    EXPECT_FALSE(slot.isVisibleTo(content.get()));

    chooseCategories({"Dynamik"});
    EXPECT_TRUE(row().isVisibleTo(content.get()));
    EXPECT_TRUE(slot.isVisibleTo(content.get()));
    EXPECT_EQ(shown(row()), (Texts{"Kompressor", "Limiter"}));
    // The row's height includes its padding at the top, so the slot needs no spacing of its own
    // for it.
    EXPECT_EQ(row().height(), SubtypeChipRow::topPadding + SubtypeChipRow::height);

    // A selected sub-type that no plug-in in view has stays, behind the bar between the facets.
    model().state.selectedSubtypes = {S::opto};
    // The category stays the same; the call is here for its update, which carries the selection
    // written above to the row.
    chooseCategories({"Dynamik"});
    EXPECT_EQ(shown(row()), (Texts{"Kompressor", "Limiter", "|", "Opto*", "reset"}));
    // Five texts but three chips, as the bar and the reset are not counted. The check also guards
    // the index 2 used for \"Opto\" below.
    ASSERT_EQ(row().chips().size(), 3u);
    EXPECT_TRUE(row().chips()[2]->chip().showsCircuitSymbol());
    EXPECT_EQ(row().chips()[0]->toolTip().toStdString(), subtype::explanation(S::compressor));

    // Both categories: no plug-in is in both, so only the selected ones show, a bar between them.
    model().state.selectedSubtypes = {S::opto, S::parametric};
    // With both categories required, Kompressor and Limiter lose the plug-ins that had offered
    // them. Opto and Parametrisch stay only because they are selected.
    chooseCategories({"Dynamik", "EQ"});
    EXPECT_EQ(shown(row()), (Texts{"Opto*", "|", "Parametrisch*", "reset"}));

    chooseCategories({"Reverb"});
    EXPECT_FALSE(row().isVisibleTo(content.get())) << "the row goes with the categories";
    EXPECT_FALSE(slot.isVisibleTo(content.get()));
}

// Follows one selection through state, row and results: Kompressor on, Limiter added, Kompressor
// off, then the reset. After each check the row and the result names must agree with the set in
// the state.
TEST_F(SubtypeChipRowViewTest, ClickingChipsNarrowsTheResultsAndTheResetBringsThemBack) {
    chooseCategories({"Dynamik"});
    ASSERT_EQ(resultNames(), (Texts{"Brick Limiter", "Smooth Compressor"}));
    // Put there only so that the chip click below has something to clear: choosing a sub-type
    // empties the categories picked per maker.
    model().state.makerCategories = {{"Acme", {"Dynamik"}}};

    clickChip(row(), "Kompressor");
    EXPECT_EQ(model().state.selectedSubtypes, std::set<PluginSubtype>{S::compressor});
    EXPECT_TRUE(model().state.makerCategories.empty());
    EXPECT_EQ(shown(row()), (Texts{"Kompressor*", "Limiter", "reset"}));
    EXPECT_EQ(resultNames(), Texts{"Smooth Compressor"});

    // Limiter joins the selected Kompressor, then the second click on Kompressor removes it, which
    // leaves Limiter alone.
    clickChip(row(), "Limiter");
    clickChip(row(), "Kompressor");
    EXPECT_EQ(model().state.selectedSubtypes, std::set<PluginSubtype>{S::limiter})
        << "a second click turns it off";
    EXPECT_EQ(shown(row()), (Texts{"Kompressor", "Limiter*", "reset"}));
    EXPECT_EQ(resultNames(), Texts{"Brick Limiter"});

    ASSERT_NE(row().resetButton(), nullptr);
    EXPECT_EQ(row().resetButton()->text(), QStringLiteral("Typen zurücksetzen"));
    // The button is gone after this click, as the row offers no reset without a selection, so it
    // must be fetched anew and not kept in a variable.
    row().resetButton()->click();
    settleWindow();
    EXPECT_TRUE(model().state.selectedSubtypes.empty());
    EXPECT_EQ(shown(row()), (Texts{"Kompressor", "Limiter"}));
    EXPECT_EQ(resultNames(), (Texts{"Brick Limiter", "Smooth Compressor"}));
}

// Two rows show one state: the browser's own and a second one placed in the detail list. The test
// lets them show the same chips, scrolls the second, and clicks there to see the first follow.
TEST_F(SubtypeChipRowViewTest, TheDetailListsRowFollowsTheSameStateAndScrollsWhenItDoesNotFit) {
    StoreArtworkSource artworkSource(*store);
    CardArtworkLoader loader(artworkSource);
    MemoryPasteboard pasteboard;
    QWidget window;
    // Declared ahead of the context because its callback captures the pointer by reference. It is
    // null until the list is made, so the callback must not run before that.
    DetailListView* list = nullptr;
    BrowserContext context{model().state, model().settings(), *store, [&] {
                               model().update();
                               list->refresh();
                           }};
    // The window owns the list and deletes it. The artwork source, the loader and the pasteboard
    // are declared before the window, so they are still there when that happens.
    list = new DetailListView(context, DetailListServices{scheduler, loader, pasteboard, {}, {}, {}, {}},
                              &window);
    // Narrow enough that the full set of dynamics chips cannot fit, which the scrolling part
    // relies on.
    list->setFixedWidth(344);
    auto& detailRow = content->fillSubtypeChips(list->subtypeChips());
    window.resize(380, 800);
    window.show();
    settleWindow();
    EXPECT_FALSE(list->subtypeChips().isVisibleTo(&window)) << "an empty slot takes no room in the list";

    // Every dynamics sub-type selected: far wider than the list.
    for (auto s : subtype::allCases)
        if (subtype::parent(s) == PluginCategory::dynamics)
            model().state.selectedSubtypes.insert(s);
    chooseCategories({"Dynamik"});
    // The list stands in a window of its own, and the state was changed here and not by the list,
    // so it is refreshed by hand.
    list->refresh();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->subtypeChips().isVisibleTo(&window));
    EXPECT_EQ(shown(detailRow), shown(row()));
    QScrollBar* bar = detailRow.scroller().horizontalScrollBar();
    // Without an overflow there would be nothing to scroll, and the checks on the bar's position
    // would say nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);

    // A wheel turn moves the strip sideways; a click there keeps the place.
    QWidget* viewport = detailRow.scroller().viewport();
    const QPointF at(40, 10);
    // A purely vertical turn: the angle is (0, -480), four notches of 120, with no pixel distance.
    // The horizontal bar can move only if the row turns vertical wheel movement into sideways
    // scrolling.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -480), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    const int scrolled = bar->value();
    EXPECT_GT(scrolled, 0);

    // Limiter was selected with the other dynamics sub-types above, so this click turns it off.
    // Its chip stays in the row because plug-ins in view have that sub-type.
    clickChip(detailRow, "Limiter");
    EXPECT_FALSE(model().state.selectedSubtypes.contains(S::limiter));
    EXPECT_EQ(detailRow.scroller().horizontalScrollBar()->value(), scrolled);
    EXPECT_EQ(shown(row()), shown(detailRow)) << "the browser's row follows a click in the list's";
}

// The base fixture has no parameter, so the colour scheme comes in through WithParamInterface
// beside it.
class SubtypeChipRowScreenshot : public SubtypeChipRowViewTest,
                                 public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(SubtypeChipRowScreenshot, SavesTheBrowserControlsWithTheRow) {
    // A stored choice of appearance could override the system's scheme. Without one, the simulated
    // desktop decides whether the picture is light or dark.
    userDefaults().remove(StudioAppearance::key);
    SimulatedSystemAppearance desktop(GetParam());
    StudioAppearance::apply(content.get(), desktop);
    model().state.selectedSubtypes = {S::compressor, S::opto, S::parametric};
    chooseCategories({"Dynamik"});
    ASSERT_TRUE(row().isVisibleTo(content.get()));
    // The scheme is part of the file name, so the dark run does not overwrite the light picture.
    const QString file =
        screenshotFolder() +
        QStringLiteral("/subtype-chips-%1.png").arg(GetParam() == ColorScheme::dark ? "dark" : "light");
    EXPECT_TRUE(saveScreenshot(content->browserControls(), file,
                               {QString::fromUtf8("Plugins"), QString::fromUtf8("0 Produkte"),
                                QString::fromUtf8("Typen zurücksetzen")}))
        << file.toStdString();
}

// gtest accepts only letters, digits and underscores in these names, and each must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Schemes, SubtypeChipRowScreenshot,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return std::string(testInfo.param == ColorScheme::dark ? "dark" : "light");
                         });

} // namespace
} // namespace qel::test
