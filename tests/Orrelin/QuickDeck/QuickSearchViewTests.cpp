// The quick search panel of the application's Quick Deck, driven with real key and mouse events
// offscreen over the scripted insert bridge: ranking as typed, the arrows and Return, the copy
// fall-back, dimmed rows, slot markers and the slot menu, the delayed audit, the docked layout,
// the REAPER preset dialog, and pictures of the panel in both schemes.

#include "Orrelin/QuickDeck/QuickSearch/QuickDeckView.h"
#include "Orrelin/QuickDeck/QuickSearch/QuickDeckViewModel.h"
#include "Orrelin/QuickDeck/QuickSearch/QuickSearchPreview.h"
#include "Orrelin/QuickDeck/QuickSearch/QuickSearchRows.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "support/SimulatedSystemAppearance.h"
#include "tests/Orrelin/QuickDeck/QuickDeckTesting.h"
#include "tests/Orrelin/StyleKit/ScreenshotChecks.h"
#include "tests/Orrelin/StyleKit/StyleKitTesting.h"

#include <QClipboard>
#include <QDialog>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <chrono>

namespace qel::test {
namespace {

using namespace std::chrono_literals;
using Outcome = DAWInsertFeedback::Outcome;

class QuickSearchViewTest : public QuickDeckTest {
protected:
    QuickSearchViewTest() { attach(); }

    std::unique_ptr<QuickDeckView> open(std::optional<DAWTarget> target, bool docked = false) {
        QuickDeckViewOptions options;
        options.target = target;
        options.docked = docked;
        options.width = docked ? QuickDeckViewModel::dockedWidth : QuickDeckViewModel::floatingWidth;
        auto view = std::make_unique<QuickDeckView>(store(), deck(), env.scheduler, options);
        view->resize(static_cast<int>(options.width), docked ? 560 : 460);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
    static std::vector<std::string> names(const QuickDeckView& view) {
        std::vector<std::string> out;
        for (const auto& row : view.rows().rows())
            out.push_back(row.name);
        return out;
    }
    static std::optional<std::string> highlighted(const QuickDeckView& view) {
        for (const auto& row : view.rows().rows())
            if (row.selected)
                return row.name;
        return std::nullopt;
    }
    Plugin addBy(std::vector<PluginFormat> formats, std::string name, std::string maker) {
        Plugin plugin = testPlugin(std::move(formats), std::move(name), std::move(maker));
        Library library = store().document().library();
        library.plugins.push_back(plugin);
        store().document().setLibrary(std::move(library));
        return plugin;
    }
    std::size_t records(Outcome outcome, const std::string& source) const {
        std::size_t n = 0;
        for (const auto& record : feedback.records)
            n += record.outcome == outcome && record.source == source;
        return n;
    }
};

TEST_F(QuickSearchViewTest, TypingRanksTheRowsAndTheKeysSelectAndInsert) {
    const Plugin gold = add({PluginFormat::au}, "Comp Gold");
    add({PluginFormat::au}, "Comp Blue");
    add({PluginFormat::au}, "Delay Air");
    run(DAWTarget::logic);
    deck().show("", false, false, std::nullopt);
    auto view = open(DAWTarget::logic);
    ASSERT_TRUE(view->searchField()->hasFocus());
    EXPECT_EQ(view->searchField()->placeholderText(), QString());
    EXPECT_TRUE(view->findChild<QLabel*>("placeholder")->isVisible());
    EXPECT_FALSE(view->clearButton()->isVisible());

    QTest::keyClicks(view->searchField(), "comp");
    EXPECT_EQ(deck().searchQuery(), "comp");
    // Equal relevance: by name.
    EXPECT_EQ(names(*view), (std::vector<std::string>{"Comp Blue", "Comp Gold"}));
    EXPECT_EQ(highlighted(*view), "Comp Blue");
    EXPECT_TRUE(view->clearButton()->isVisible());
    EXPECT_FALSE(view->findChild<QLabel*>("placeholder")->isVisible());

    // Down goes to the second row and stops there; Up comes back and stops at the first.
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    EXPECT_EQ(highlighted(*view), "Comp Gold");
    QTest::keyClick(view->searchField(), Qt::Key_Up);
    QTest::keyClick(view->searchField(), Qt::Key_Up);
    EXPECT_EQ(highlighted(*view), "Comp Blue");
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    EXPECT_EQ(view->footerHints(), (std::vector<std::pair<QString, QString>>{
                                       {"↑ ↓", "Auswählen"}, {"↵", "Einsetzen"}, {"esc", "Schliessen"}}));
    EXPECT_EQ(view->footerTarget()->text(), "Logic Pro");
    ASSERT_TRUE(view->placementHint()->isVisible());
    EXPECT_EQ(view->placementHint()->text().toStdString(), daw::insertPlacementHint(DAWTarget::logic));

    // Return inserts the highlighted plug-in into the target through the Quick Deck.
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    settle();
    ASSERT_FALSE(bridge->calls.empty());
    EXPECT_EQ(bridge->calls.back().pluginID, gold.id);
    EXPECT_EQ(bridge->calls.back().target, DAWTarget::logic);
    // The floating panel closed with the insert, and the next showing starts afresh.
    EXPECT_FALSE(deck().panelVisible());
    EXPECT_EQ(view->searchField()->text(), "");

    // The inserted plug-in now leads by recency; a keystroke goes back to the first row and
    // empties the message.
    deck().show("", false, false, std::nullopt);
    QTest::keyClicks(view->searchField(), "comp");
    EXPECT_EQ(names(*view), (std::vector<std::string>{"Comp Gold", "Comp Blue"}));
    QTest::keyClick(view->searchField(), Qt::Key_Down);
    deck().setMessage("Ein anderer Insert läuft noch. Klicke danach erneut.");
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    EXPECT_EQ(deck().message(), "");
    EXPECT_EQ(highlighted(*view), "Comp Gold");
}

// A key lends the plug-ins of a list nobody holds any more to the next one; a list still held
// must keep its own.
TEST_F(QuickSearchViewTest, EachListHoldsTheLibrarysPluginsWholeKeyByKey) {
    const Plugin gold = add({PluginFormat::au}, "Comp Gold");
    const Plugin blue = add({PluginFormat::vst3, PluginFormat::au}, "Comp Blue");
    const Plugin air = add({PluginFormat::au}, "Delay Air");
    deck().show("", false, false, std::nullopt);
    auto view = open(std::nullopt);
    const auto shows = [&](const std::vector<Plugin>& expected) {
        EXPECT_EQ(view->model().searchOutcome().plugins, expected) << deck().searchQuery();
    };
    QTest::keyClicks(view->searchField(), "comp");
    shows({blue, gold});
    const auto held = view->model().sharedOutcome();

    // Every key lists whole plug-ins, however many the list before it had and whichever they were.
    view->searchField()->clear();
    shows({blue, gold, air});
    QTest::keyClicks(view->searchField(), "del");
    shows({air});
    view->searchField()->clear();
    QTest::keyClicks(view->searchField(), "co");
    shows({blue, gold});
    QTest::keyClicks(view->searchField(), "mp gold");
    shows({gold});
    EXPECT_EQ(held->plugins, (std::vector<Plugin>{blue, gold}));
}

TEST_F(QuickSearchViewTest, WithoutATargetReturnCopiesTheNameAndEscapeCloses) {
    add({PluginFormat::au}, "Delay Air");
    deck().show("", false, false, std::nullopt);
    auto view = open(std::nullopt);
    QTest::keyClicks(view->searchField(), "delay");
    EXPECT_EQ(view->footerTarget()->text(), "Keine DAW gewählt");
    EXPECT_EQ(view->footerHints(), (std::vector<std::pair<QString, QString>>{
                                       {"↑ ↓", "Auswählen"}, {"↵", "Name kopieren"}, {"esc", "Schliessen"}}));
    EXPECT_EQ(view->preview()->mainButton()->text(), "Name kopieren");
    EXPECT_EQ(view->preview()->statusLabel(), nullptr);
    EXPECT_FALSE(view->placementHint()->isVisible());
    EXPECT_FALSE(view->rows().rows().front().unavailableHint);
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Delay Air");
    EXPECT_FALSE(deck().panelVisible());
    EXPECT_TRUE(bridge->calls.empty());

    deck().show("", false, false, std::nullopt);
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(deck().panelVisible());
}

TEST_F(QuickSearchViewTest, ATargetThatIsNotRunningDimsEveryOtherRowAndSaysWhy) {
    add({PluginFormat::aax}, "Tape A");
    add({PluginFormat::aax}, "Tape B");
    auto view = open(DAWTarget::proTools);
    ASSERT_EQ(view->rows().rows().size(), 2u);
    for (const auto& row : view->rows().rows())
        EXPECT_EQ(row.unavailableHint, "nicht in Pro Tools");
    ASSERT_TRUE(view->preview()->statusLabel());
    EXPECT_EQ(view->preview()->statusLabel()->text(), "Öffne Pro Tools, um dieses Plugin einzusetzen.");
    EXPECT_EQ(view->preview()->mainButton()->text(), "Name kopieren");
    EXPECT_FALSE(view->placementHint()->isVisible());
    // The deck's message takes the place of the reason.
    deck().setMessage("Platz 1: Tape A");
    EXPECT_EQ(view->preview()->statusLabel()->text(), "Platz 1: Tape A");
}

TEST_F(QuickSearchViewTest, SlotMarkersTheOccupiedLineAndTheSlotMenu) {
    const Plugin comp = add({PluginFormat::au}, "Comp");
    const Plugin other = add({PluginFormat::au}, "Other");
    const Plugin starred = add({PluginFormat::au}, "Starred");
    PluginDetails details = store().document().details(starred.id);
    details.favorite = true;
    store().document().update(starred.id, details);
    deck().setBinding(comp.id, 3);
    deck().setBinding(comp.id, 9);
    deck().setBinding(other.id, 1);
    deck().setChain(QuickDeckChain{"Mix", {other.id, comp.id}}, 8);
    deck().setBinding(std::string("gone"), 10);
    auto view = open(std::nullopt);
    QTest::keyClicks(view->searchField(), "comp");
    ASSERT_EQ(names(*view), std::vector<std::string>{"Comp"});
    EXPECT_EQ(view->rows().rows().front().slot, 3);
    const auto& model = view->model();
    EXPECT_EQ(model.occupiedLine(comp), "Belegt · 3, 9");

    std::vector<std::string> titles;
    std::string headers;
    for (const auto& section : model.slotActions(comp)) {
        headers += section.header + "|";
        for (const auto& action : section.actions)
            titles.push_back(action.title);
    }
    EXPECT_EQ(headers, "Plätze 1–6|Plätze 7–12|");
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "1 · Ersetzen · Other", "2 · Belegen", "3 · Freigeben", "4 · Belegen",
                          "5 · Belegen", "6 · Belegen", "⇧1 · Belegen", "⇧2 · Ersetzen · Mix",
                          "⇧3 · Freigeben", "⇧4 · Ersetzen · Plugin fehlt", "⇧5 · Belegen", "⇧6 · Belegen"}));
    // The preview's menu carries the same entries; freeing slot 3 leaves slot 9.
    auto* menu = view->preview()->slotsButton()->menu();
    QAction* free3 = nullptr;
    QAction* replaceChain = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "3 · Freigeben")
            free3 = action;
        if (action->text() == "⇧2 · Ersetzen · Mix")
            replaceChain = action;
    }
    ASSERT_TRUE(free3 && replaceChain);
    free3->trigger();
    EXPECT_FALSE(deck().bindings().count("3"));
    EXPECT_EQ(deck().bindings().at("9"), comp.id);
    replaceChain->trigger();
    EXPECT_FALSE(deck().chains().count("8"));
    EXPECT_EQ(deck().bindings().at("8"), comp.id);
    EXPECT_EQ(view->rows().rows().front().slot, 8);

    // A favourite on no slot shows its star; the favourite button turns it off and saves.
    view->searchField()->clear();
    QTest::keyClicks(view->searchField(), "starred");
    ASSERT_EQ(names(*view), std::vector<std::string>{"Starred"});
    EXPECT_TRUE(view->rows().rows().front().favourite);
    EXPECT_FALSE(view->rows().rows().front().slot);
    EXPECT_EQ(view->preview()->favouriteButton()->accessibleName(), "Aus Favoriten entfernen");
    QTest::mouseClick(view->preview()->favouriteButton(), Qt::LeftButton);
    EXPECT_FALSE(store().document().details(starred.id).favorite);
    EXPECT_EQ(view->preview()->favouriteButton()->accessibleName(), "Zu Favoriten hinzufügen");
}

TEST_F(QuickSearchViewTest, AScopeThatFindsNothingWidensAndAnEmptyListIsAuditedOnce) {
    add({PluginFormat::au}, "Plate Verb");
    auto view = open(std::nullopt);
    QTest::mouseClick(view->scopeChip(QuickDeckScope::favorites), Qt::LeftButton);
    EXPECT_EQ(deck().searchScope(), QuickDeckScope::favorites);
    EXPECT_TRUE(view->searchField()->hasFocus());
    EXPECT_EQ(view->emptyTitle()->text(), "Keine Plugins in dieser Ansicht");
    EXPECT_EQ(view->emptySubtitle()->text(), "Markiere Plugins mit dem Stern, um sie hier zu finden.");

    QTest::keyClicks(view->searchField(), "plate");
    ASSERT_EQ(names(*view), std::vector<std::string>{"Plate Verb"});
    ASSERT_TRUE(view->banner()->isVisible());
    EXPECT_EQ(view->banner()->text(), "Treffer ausserhalb von «Favoriten»");
    EXPECT_TRUE(view->scopeChip(QuickDeckScope::favorites)->isChecked());
    env.scheduler.advance(2s);
    EXPECT_EQ(records(Outcome::ignored, "Schnellsuche"), 0u);

    // Three keystrokes within 0.9 s: one audit, of the last text.
    view->searchField()->clear();
    QTest::keyClicks(view->searchField(), "zyx");
    env.scheduler.advance(500ms);
    EXPECT_EQ(records(Outcome::ignored, "Schnellsuche"), 0u);
    EXPECT_EQ(view->emptyTitle()->text(), "Keine passenden Plugins");
    EXPECT_EQ(view->emptySubtitle()->text(), "Versuche einen kürzeren Namen oder einen Hersteller.");
    env.scheduler.advance(1s);
    ASSERT_EQ(records(Outcome::ignored, "Schnellsuche"), 1u);
    EXPECT_EQ(feedback.records.back().message, "0 Treffer für «zyx» · Ansicht Favoriten · 1 Produkte");
    EXPECT_FALSE(feedback.records.back().plugin);

    // The clear button empties the query and keeps the keyboard in the field.
    QTest::mouseClick(view->clearButton(), Qt::LeftButton);
    EXPECT_EQ(deck().searchQuery(), "");
    EXPECT_TRUE(view->searchField()->hasFocus());
    env.scheduler.advance(2s);
    EXPECT_EQ(records(Outcome::ignored, "Schnellsuche"), 1u);
}

TEST_F(QuickSearchViewTest, AClickSelectsARowAndKeepsTheKeyboardInTheField) {
    add({PluginFormat::au}, "Alpha");
    add({PluginFormat::au}, "Beta");
    auto view = open(std::nullopt);
    QListView* list = view->list();
    const QRect second = list->visualRect(view->rows().index(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(highlighted(*view), "Beta");
    EXPECT_TRUE(view->searchField()->hasFocus());
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Beta");
}

TEST_F(QuickSearchViewTest, TheDockedPanelIsNarrowWithThePreviewUnderTheList) {
    add({PluginFormat::au}, "Comp");
    run(DAWTarget::logic);
    auto view = open(DAWTarget::logic, true);
    EXPECT_EQ(view->width(), 346);
    EXPECT_EQ(view->findChild<QLabel*>("placeholder")->text(), "Plugins suchen");
    EXPECT_EQ(view->list()->width(), 346);
    EXPECT_EQ(view->preview()->height(), 86 - 1);
    EXPECT_FALSE(view->findChild<QLabel*>("previewName"));
    ASSERT_TRUE(view->preview()->moreButton());
    QStringList items;
    for (QAction* action : view->preview()->moreButton()->menu()->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Details öffnen", "Schnellplätze"}));
    EXPECT_EQ(view->footerHints(), (std::vector<std::pair<QString, QString>>{{"↵", "Einsetzen"}}));
    QTest::keyClicks(view->searchField(), "nothing");
    EXPECT_EQ(view->footerHints(), (std::vector<std::pair<QString, QString>>{{"esc", "Schliessen"}}));
    EXPECT_FALSE(view->preview()->isVisibleTo(view.get()));
}

TEST_F(QuickSearchViewTest, TheReaperPresetDialogTrimsRefusesBlanksAndRefusesWhileBusy) {
    const Plugin delay = add({PluginFormat::vst3}, "Delay Z");
    run(DAWTarget::reaper);
    auto view = open(DAWTarget::reaper);
    ASSERT_TRUE(view->preview()->moreButton());
    QAction* preset = view->preview()->moreButton()->menu()->actions().value(0);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->text(), "Mit REAPER-Preset einsetzen …");
    preset->trigger();
    ASSERT_TRUE(view->presetDialog()->isVisible());
    EXPECT_EQ(view->presetDialog()->windowTitle(), "REAPER-Preset einsetzen");
    EXPECT_EQ(view->presetField()->placeholderText(), "Presetname");
    EXPECT_FALSE(view->presetInsertButton()->isEnabled());
    QTest::keyClicks(view->presetField(), "   ");
    EXPECT_FALSE(view->presetInsertButton()->isEnabled());
    QTest::keyClicks(view->presetField(), "Slapback  ");
    EXPECT_TRUE(view->presetInsertButton()->isEnabled());

    // Another insert under way: refused with one ignored line, the bridge untouched.
    QuickDeck::Pending running;
    running.plugin = delay;
    running.target = DAWTarget::reaper;
    deck().setPending(running);
    QTest::mouseClick(view->presetInsertButton(), Qt::LeftButton);
    EXPECT_FALSE(view->presetDialog()->isVisible());
    EXPECT_EQ(deck().message(), "Ein anderer Insert läuft noch. Klicke danach erneut.");
    EXPECT_EQ(records(Outcome::ignored, "Schnellstarter"), 1u);
    EXPECT_TRUE(bridge->calls.empty());
    deck().setPending(std::nullopt);

    // Reopened, the name starts empty; a floating panel closes once the insert runs.
    deck().show("", false, false, std::nullopt);
    view->model().openPresetDialog(delay);
    EXPECT_EQ(view->presetField()->text(), "");
    QTest::keyClicks(view->presetField(), " Slapback ");
    QTest::mouseClick(view->presetInsertButton(), Qt::LeftButton);
    EXPECT_FALSE(deck().panelVisible());
    settle();
    ASSERT_EQ(bridge->calls.size(), 1u);
    EXPECT_EQ(bridge->calls.back().operation, "preset");
    EXPECT_EQ(bridge->calls.back().preset, "Slapback");
}

class QuickSearchScreenshots : public QuickSearchViewTest,
                               public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(QuickSearchScreenshots, ResultsAndPreview) {
    // Names that a 250-point list shows whole beside their badge and marker.
    const Plugin comp = addBy({PluginFormat::au, PluginFormat::vst3}, "Tube EQ", "Northwind");
    addBy({PluginFormat::vst3}, "Tube Echo", "Northwind");
    addBy({PluginFormat::aax}, "Tube Amp", "Northwind");
    deck().setBinding(comp.id, 2);
    run(DAWTarget::reaper);
    SimulatedSystemAppearance desktop(GetParam());
    QuickDeckViewOptions options;
    options.target = DAWTarget::reaper;
    QuickDeckView view(store(), deck(), env.scheduler, options);
    StudioAppearance::apply(&view, desktop);
    view.resize(552, 460);
    view.show();
    QTest::keyClicks(view.searchField(), "tube");
    QCoreApplication::processEvents();
    const QString scheme = GetParam() == ColorScheme::dark ? "dark" : "light";
    EXPECT_TRUE(
        saveScreenshot(view, screenshotFolder() + "/quick-search-" + scheme + ".png",
                       {"Tube EQ", "Northwind", "Details öffnen", "Schnellplätze", "Belegt · 2", "Einsetzen",
                        "REAPER", "Alle", "Favoriten", "Zuletzt eingesetzt", "Auswählen", "Schliessen"}));
    // Each row's name and maker fit the room the row gives them.
    ASSERT_EQ(view.rows().rows().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& row = view.rows().rows()[static_cast<std::size_t>(i)];
        const auto layout = QuickSearchRowDelegate::layout(
            row, QRectF(view.list()->visualRect(view.rows().index(i))).adjusted(8, 0, -8, 0));
        EXPECT_GE(layout.name.width(), QFontMetricsF(Studio::font(13, QFont::DemiBold))
                                           .horizontalAdvance(QString::fromStdString(row.name)))
            << row.name;
        EXPECT_GE(layout.maker.width(), QFontMetricsF(Studio::font(10, QFont::Medium))
                                            .horizontalAdvance(QString::fromStdString(row.maker)))
            << row.maker;
        EXPECT_TRUE(view.list()->viewport()->rect().contains(view.list()->visualRect(view.rows().index(i))));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, QuickSearchScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
} // namespace qel::test
