// The launcher's slot menus, slot editor and chain editor over the application's own Quick Deck,
// driven with real mouse and key events offscreen: the entries per kind of slot, the option bubble
// and its dismissal, the editor's list with its filters and order, picking, the chain's moves,
// limits and save, and pictures of both editors in both schemes.

#include "Orrelin/QuickDeck/Launcher/QuickLauncherView.h"
#include "Orrelin/QuickDeck/QuickDeckPanel.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickBubble.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickChainEditorView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotActionsView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotCandidateRows.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditorView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotMenus.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotOptionsButton.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSegmentedPicker.h"
#include "support/SimulatedSystemAppearance.h"
#include "tests/Orrelin/QuickDeck/QuickDeckTesting.h"
#include "tests/Orrelin/StyleKit/ScreenshotChecks.h"
#include "tests/Orrelin/StyleKit/StyleKitTesting.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace qel::test {
namespace {

using Kind = QuickSlotEditing::SlotAction::Kind;

class SlotEditingTest : public QuickDeckTest {
protected:
    SlotEditingTest() { attach(); }

    // The panel's target: the DAW in front when the launcher opens.
    platform::Pid target(DAWTarget daw) {
        const auto pid = run(daw);
        deck().show("", false, true, std::nullopt);
        settle();
        EXPECT_EQ(deck().panelTarget(), daw);
        return pid;
    }
    Plugin addBy(std::vector<PluginFormat> formats, std::string name, std::string maker = "Acme") {
        Plugin plugin = testPlugin(std::move(formats), std::move(name), std::move(maker));
        Library library = store().document().library();
        library.plugins.push_back(plugin);
        store().document().setLibrary(std::move(library));
        return plugin;
    }
    void setVisibility(const Plugin& plugin, LibraryVisibility visibility) {
        PluginDetails details = store().document().details(plugin.id);
        details.visibility = visibility;
        store().document().update(plugin.id, details);
    }
    static std::vector<std::string> titles(const std::vector<QuickSlotEditing::SlotAction>& actions) {
        std::vector<std::string> out;
        for (const auto& action : actions)
            out.push_back(action.title);
        return out;
    }
    static std::vector<std::string> names(const std::vector<Plugin>& plugins) {
        std::vector<std::string> out;
        for (const auto& plugin : plugins)
            out.push_back(plugin.name);
        return out;
    }
    static std::vector<std::string> names(const QuickSlotEditorView& view) {
        std::vector<std::string> out;
        for (const auto& row : view.rows().rows())
            out.push_back(row.name);
        return out;
    }
    static QPushButton* button(const QWidget& root, const QString& text) {
        for (auto* found : root.findChildren<QPushButton*>())
            if (found->text() == text && found->isVisibleTo(&root))
                return found;
        return nullptr;
    }
    static QToolButton* toolButton(const QWidget& root, const QString& name) {
        for (auto* found : root.findChildren<QToolButton*>())
            if (found->accessibleName() == name && found->isVisibleTo(&root))
                return found;
        return nullptr;
    }
    // A click on the list row of that name.
    static void clickRow(QuickSlotEditorView& view, const std::string& name) {
        const auto& rows = view.rows().rows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name) {
                const QModelIndex index = view.rows().index(static_cast<int>(i));
                view.list()->scrollTo(index);
                QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  view.list()->visualRect(index).center());
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no row " << name;
    }
    std::unique_ptr<QuickSlotEditorView> editor(QuickSlotEditing& editing, int slot) {
        auto view = std::make_unique<QuickSlotEditorView>(store(), deck(), editing, slot);
        view->resize(374, 380);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

TEST_F(SlotEditingTest, EachKindOfSlotOffersItsEntries) {
    const Plugin comp = addBy({PluginFormat::au, PluginFormat::aax}, "Comp");
    const Plugin verb = addBy({PluginFormat::au}, "Verb");
    deck().setBinding(comp.id, 2);
    deck().setChain(QuickDeckChain{"Mix", {comp.id, verb.id}}, 4);
    deck().setBinding(std::string("gone"), 5);
    QuickSlotEditing editing(store(), deck());

    const std::vector<std::string> single{"Auf Mono als Mono → Stereo", "Plugin ändern …", "Platz freigeben",
                                          "Plugin-Kette erstellen …"};
    const std::vector<std::string> chain{"Plugin-Kette bearbeiten …", "Platz freigeben",
                                         "Einzelnes Plugin wählen …"};
    const std::vector<std::string> gone{"Plugin ändern …", "Platz freigeben", "Plugin-Kette erstellen …"};
    EXPECT_EQ(titles(editing.slotActions(1)), std::vector<std::string>{"Plugin-Kette erstellen …"});
    EXPECT_EQ(titles(editing.slotActions(4)), chain);
    EXPECT_EQ(titles(editing.slotActions(5)), gone);

    target(DAWTarget::logic);
    EXPECT_EQ(titles(editing.slotActions(2)), single);
    deck().dismiss(false);
    settle();
    target(DAWTarget::proTools);
    EXPECT_EQ(titles(editing.slotActions(2)),
              (std::vector<std::string>{"Auf Mono als Mono → Stereo", "Pro-Tools-Kanalvariante wählen …",
                                        "Plugin ändern …", "Platz freigeben", "Plugin-Kette erstellen …"}));
    // A chain never has the switch or the Pro Tools entry, whatever the target.
    EXPECT_EQ(titles(editing.slotActions(4)), chain);

    // The tile's context menu carries the same entries, the switch as a checkable item.
    deck().setWidening(true, 2);
    QMenu menu;
    QuickSlotActionsView::fillMenu(menu, editing, 2);
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_TRUE(menu.actions()[0]->isCheckable());
    EXPECT_TRUE(menu.actions()[0]->isChecked());
    menu.actions()[0]->toggle();
    EXPECT_FALSE(deck().wideningSlots().count(2));
    menu.actions()[3]->trigger();
    EXPECT_FALSE(deck().hasBinding(2));
    EXPECT_EQ(editing.feedback(), "Platz 2 ist frei.");
}

TEST_F(SlotEditingTest, TheOptionBubbleOpensOnItsButtonActsAndClosesOutside) {
    const Plugin comp = addBy({PluginFormat::au}, "Comp");
    deck().setBinding(comp.id, 3);
    QuickSlotEditing editing(store(), deck());
    deck().setAcceptsLauncherKeys(true);
    QWidget host;
    host.resize(680, 680);
    auto* options = new QuickSlotOptionsButton(editing, deck(), 3, &host);
    options->move(320, 100);
    auto* elsewhere = new QWidget(&host);
    elsewhere->setGeometry(0, 600, 680, 80);
    host.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(options->accessibleName(), "Optionen für Platz 3");
    EXPECT_EQ(options->size(), QSize(23, 18));

    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_EQ(editing.optionsSlot(), 3);
    ASSERT_TRUE(options->bubble());
    EXPECT_TRUE(options->bubble()->isVisible());
    EXPECT_FALSE(deck().acceptsLauncherKeys());
    // The bubble lies inside the panel, below its button.
    EXPECT_TRUE(host.rect().contains(options->bubble()->geometry()));
    EXPECT_GT(options->bubble()->y(), options->y());

    // The switch remembers the widening and leaves the bubble open.
    auto* toggle = options->bubble()->findChild<QCheckBox*>();
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), "Auf Mono als Mono → Stereo");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(deck().wideningSlots().count(3));
    EXPECT_EQ(editing.optionsSlot(), 3);

    // A press outside is the system's dismissal.
    QTest::mousePress(elsewhere, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editing.optionsSlot());
    EXPECT_FALSE(options->bubble());
    EXPECT_TRUE(deck().acceptsLauncherKeys());

    // "Platz freigeben" closes the bubble, frees the slot and says so.
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_TRUE(options->bubble());
    QPushButton* free = button(*options->bubble(), "Platz freigeben");
    ASSERT_TRUE(free);
    QTest::mouseClick(free, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(options->bubble());
    EXPECT_FALSE(deck().hasBinding(3));
    EXPECT_TRUE(deck().wideningSlots().empty());
    EXPECT_EQ(editing.feedback(), "Platz 3 ist frei.");

    // On the empty slot the one entry starts a chain.
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_TRUE(options->bubble());
    QPushButton* create = button(*options->bubble(), "Plugin-Kette erstellen …");
    ASSERT_TRUE(create);
    EXPECT_EQ(options->bubble()->findChildren<QPushButton*>().size(), 1);
    QTest::mouseClick(create, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(editing.editingSlot(), 3);
    EXPECT_TRUE(editing.editingChain());
    EXPECT_TRUE(editing.chainIDs().empty());
    EXPECT_EQ(editing.chainName(), "");
    EXPECT_EQ(editing.saveTitle(3), "Kette speichern");
    EXPECT_FALSE(deck().acceptsLauncherKeys());
}

TEST_F(SlotEditingTest, TheProToolsEntryAsksForTheChoiceInsteadOfChoosingItself) {
    const Plugin comp = addBy({PluginFormat::aax}, "Comp");
    deck().setBinding(comp.id, 2);
    deck().setWidening(true, 2);
    const auto pid = target(DAWTarget::proTools);
    // A mono track; a tile's automatic insert would take the slot's remembered widening.
    ProToolsVariantChoice choice;
    choice.pid = pid;
    choice.pluginID = comp.id;
    choice.snapshot.trackName = "Bus";
    choice.snapshot.selectedTrackCount = 1;
    choice.snapshot.channel = DAWChannel::mono();
#pragma push_macro("slots")
#undef slots
    choice.snapshot.slots.assign(10, DAWSlotState::empty());
#pragma pop_macro("slots")
    choice.variants = {DAWInsertVariant::native, DAWInsertVariant::monoToStereo};
    bridge->variants = choice;
    QuickSlotEditing editing(store(), deck());
    editing.setOptionsSlot(2);
    editing.perform(2, Kind::proToolsVariant);
    settle();
    EXPECT_FALSE(editing.optionsSlot());
    ASSERT_TRUE(deck().proToolsVariantChoice()) << insertion().message();
    EXPECT_EQ(deck().proToolsVariantChoice()->plugin.id, comp.id);
    EXPECT_EQ(deck().proToolsVariantChoice()->binding, (QuickDeck::SlotBinding{2, comp.id}));
    EXPECT_FALSE(deck().proToolsVariantChoice()->choice.channelPolicy);
    EXPECT_EQ(bridge->operations(), (std::vector<std::string>{"availableVariants", "scheduleViewRestore"}));
}

TEST_F(SlotEditingTest, BeginEditingTakesTheSlotsBindingIntoTheEditor) {
    const Plugin comp = addBy({PluginFormat::au}, "Comp");
    const Plugin verb = addBy({PluginFormat::au}, "Verb");
    deck().setBinding(comp.id, 2);
    deck().setChain(QuickDeckChain{"Mix", {verb.id, comp.id}}, 4);
    QuickSlotEditing editing(store(), deck());
    editing.setFeedback("alt");
    deck().setMessage("alt");

    // A chain made from a plug-in slot starts with that plug-in.
    editing.perform(2, Kind::switchKind);
    EXPECT_EQ(editing.editingSlot(), 2);
    EXPECT_TRUE(editing.editingChain());
    EXPECT_EQ(editing.chainIDs(), std::vector<std::string>{comp.id});
    EXPECT_EQ(editing.countText(), "1/10");
    EXPECT_EQ(editing.countLabel(), "1 von 10 Effekten");
    EXPECT_EQ(editing.chainListHeight(), 22);
    EXPECT_EQ(editing.feedback(), "");
    EXPECT_EQ(deck().message(), "");
    EXPECT_EQ(editing.saveTitle(2), "Belegung ersetzen");

    // A single plug-in chosen for a chain slot keeps the chain for the other segment.
    editing.perform(4, Kind::switchKind);
    EXPECT_FALSE(editing.editingChain());
    EXPECT_EQ(editing.chainName(), "Mix");
    EXPECT_EQ(editing.chainIDs(), (std::vector<std::string>{verb.id, comp.id}));
    editing.perform(4, Kind::edit);
    EXPECT_TRUE(editing.editingChain());

    // Closing without saving changes nothing and gives the keys back.
    editing.closeEditor();
    EXPECT_FALSE(editing.editingSlot());
    EXPECT_TRUE(deck().acceptsLauncherKeys());
    EXPECT_EQ(deck().chains().at("4").pluginIDs, (std::vector<std::string>{verb.id, comp.id}));
}

TEST_F(SlotEditingTest, TheListLeavesOutWhatCannotGoOnASlotAndPutsTheTargetsPlugInsFirst) {
    const Plugin aaxOnly = addBy({PluginFormat::aax}, "Alpha");
    const Plugin au = addBy({PluginFormat::au}, "Bravo");
    const Plugin hidden = addBy({PluginFormat::au}, "Charlie");
    const Plugin archived = addBy({PluginFormat::au}, "Delta");
    Plugin system = testPlugin({PluginFormat::au}, "Echo");
    system.installations.front().isBundleReference = true;
    {
        Library library = store().document().library();
        library.plugins.push_back(system);
        store().document().setLibrary(std::move(library));
    }
    const Plugin mono = addBy({PluginFormat::aax}, "Foxtrot (Mono)");
    addBy({PluginFormat::aax}, "Foxtrot (Stereo)");
    const Plugin synth = addBy({PluginFormat::au}, "Golf Synth");
    PluginDetails instrument = store().document().details(synth.id);
    instrument.categories = std::vector<std::string>{"Instrument"};
    store().document().update(synth.id, instrument);
    const Plugin nowhere = addBy({}, "Hotel");
    setVisibility(hidden, LibraryVisibility::hidden);
    setVisibility(archived, LibraryVisibility::archived);
    QuickSlotEditing editing(store(), deck());
    editing.beginEditing(1, false);

    // No target: library order; the two channel variants are one entry.
    EXPECT_EQ(names(editing.candidates()),
              (std::vector<std::string>{"Alpha", "Bravo", "Foxtrot (Mono)", "Golf Synth", "Hotel"}));
    EXPECT_EQ(QuickSlotEditing::displayName(mono), "Foxtrot");
    // Hidden, archived and system entries stay out whatever is typed.
    editing.setQuery("  charlie ");
    EXPECT_TRUE(editing.candidates().empty());
    editing.setQuery("Echo");
    EXPECT_TRUE(editing.candidates().empty());
    editing.setQuery("");

    // In a chain only audio effects that a chain-capable DAW can load.
    editing.setEditingChain(true);
    EXPECT_EQ(names(editing.candidates()), (std::vector<std::string>{"Alpha", "Bravo", "Foxtrot (Mono)"}));
    EXPECT_EQ(editing.rowLabel(au), "Bravo zur Kette hinzufügen");
    editing.setEditingChain(false);
    EXPECT_EQ(editing.rowLabel(au), "Bravo");

    // Logic takes the AU plug-ins: they come first, the rest follows, each in library order.
    target(DAWTarget::logic);
    EXPECT_EQ(names(editing.candidates()),
              (std::vector<std::string>{"Bravo", "Golf Synth", "Alpha", "Foxtrot (Mono)", "Hotel"}));
    (void)aaxOnly;
    (void)nowhere;
}

TEST_F(SlotEditingTest, TheListShowsTheFirstSeventyAndTypingNarrowsIt) {
    Library library = store().document().library();
    for (int i = 0; i < 75; ++i)
        library.plugins.push_back(testPlugin({PluginFormat::au}, "Tape " + std::to_string(100 + i)));
    store().document().setLibrary(std::move(library));
    QuickSlotEditing editing(store(), deck());
    editing.beginEditing(1, false);
    auto view = editor(editing, 1);
    ASSERT_EQ(view->rows().rows().size(), 70u);
    EXPECT_EQ(view->rows().rows().back().name, "Tape 169");
    QTest::keyClicks(view->searchField(), "Tape 174");
    EXPECT_EQ(names(*view), std::vector<std::string>{"Tape 174"});

    // Nothing found: the empty state with the hint of the mode.
    QTest::keyClicks(view->searchField(), "9");
    EXPECT_TRUE(view->rows().rows().empty());
    EXPECT_TRUE(view->emptyTitle()->isVisible());
    EXPECT_EQ(view->emptyTitle()->text(), "Keine passenden Plugins");
    EXPECT_EQ(view->emptySubtitle()->text(), "Versuche einen kürzeren Namen oder den Hersteller.");
    editing.setEditingChain(true);
    EXPECT_EQ(view->emptySubtitle()->text(), "Für Ketten sind nur kompatible Audioeffekte verfügbar.");
}

TEST_F(SlotEditingTest, AClickInSingleModeBindsTheSlotAndClosesTheEditor) {
    const Plugin old = addBy({PluginFormat::au}, "Old Comp");
    addBy({PluginFormat::au}, "Plate (Mono)");
    const Plugin plate = addBy({PluginFormat::au}, "Plate (Stereo)");
    deck().setBinding(old.id, 3);
    QuickSlotEditing editing(store(), deck());
    editing.beginEditing(3, std::nullopt);
    auto view = editor(editing, 3);
    EXPECT_TRUE(view->hintLabel()->isVisible());
    EXPECT_FALSE(view->chainEditor()->isVisible());
    EXPECT_EQ(view->hintLabel()->text(), "Wähle ein Plugin, um die bisherige Belegung zu ersetzen.");
    EXPECT_EQ(QApplication::focusWidget(), view->searchField());
    EXPECT_TRUE(editing.searchFocused());
    EXPECT_FALSE(deck().acceptsLauncherKeys());

    clickRow(*view, "Plate");
    EXPECT_FALSE(editing.editingSlot());
    ASSERT_TRUE(deck().bindings().count("3"));
    EXPECT_NE(deck().bindings().at("3"), old.id);
    EXPECT_EQ(editing.feedback(), "Platz 3 · Plate");
    EXPECT_TRUE(deck().acceptsLauncherKeys());
    (void)plate;

    // On an empty slot the hint says a click binds it.
    editing.beginEditing(5, std::nullopt);
    EXPECT_EQ(editing.hint(5), "Ein Klick auf ein Plugin belegt diesen Platz.");
}

TEST_F(SlotEditingTest, TheChainEditorAddsMovesRemovesAndStopsAtTen) {
    const Plugin comp = addBy({PluginFormat::au}, "Comp");
    const Plugin verb = addBy({PluginFormat::au}, "Verb");
    const Plugin delay = addBy({PluginFormat::au}, "Delay");
    QuickSlotEditing editing(store(), deck());
    editing.beginEditing(6, true);
    auto view = editor(editing, 6);
    QuickChainEditorView& chain = *view->chainEditor();
    EXPECT_TRUE(chain.isVisible());
    EXPECT_FALSE(view->hintLabel()->isVisible());
    EXPECT_TRUE(chain.emptyLine()->isVisible());
    EXPECT_EQ(chain.emptyLine()->text(), "Wähle unten bis zu 10 Effekte in der gewünschten Reihenfolge.");
    EXPECT_FALSE(chain.saveButton()->isEnabled());

    // The same effect twice gives two entries.
    clickRow(*view, "Comp");
    clickRow(*view, "Verb");
    clickRow(*view, "Comp");
    EXPECT_EQ(editing.chainIDs(), (std::vector<std::string>{comp.id, verb.id, comp.id}));
    EXPECT_EQ(editing.editingSlot(), 6);
    ASSERT_EQ(chain.rows().size(), 3u);
    EXPECT_EQ(chain.count()->text(), "3/10");
    EXPECT_EQ(chain.list()->height(), 66);
    EXPECT_FALSE(chain.rows()[0].up->isEnabled());
    EXPECT_TRUE(chain.rows()[0].down->isEnabled());
    EXPECT_FALSE(chain.rows()[2].down->isEnabled());
    EXPECT_EQ(chain.rows()[1].up->accessibleName(), "Verb nach oben");
    EXPECT_EQ(chain.rows()[1].remove->accessibleName(), "Verb entfernen");

    // Entry 2 up swaps it with entry 1; removing the last leaves two.
    QTest::mouseClick(chain.rows()[1].up, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(editing.chainIDs(), (std::vector<std::string>{verb.id, comp.id, comp.id}));
    ASSERT_EQ(chain.rows().size(), 3u);
    EXPECT_EQ(chain.rows()[0].name->text(), "Verb");
    QTest::mouseClick(chain.rows()[2].remove, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(editing.chainIDs(), (std::vector<std::string>{verb.id, comp.id}));
    EXPECT_EQ(chain.list()->height(), 44);

    // Ten entries disable every row; one removed enables them again.
    while (editing.chainIDs().size() < 10)
        clickRow(*view, "Delay");
    EXPECT_EQ(chain.count()->text(), "10/10");
    EXPECT_EQ(chain.list()->height(), 74);
    for (const auto& row : view->rows().rows())
        EXPECT_FALSE(row.enabled) << row.name;
    EXPECT_FALSE(view->rows().flags(view->rows().index(0)) & Qt::ItemIsEnabled);
    clickRow(*view, "Delay");
    EXPECT_EQ(editing.chainIDs().size(), 10u);
    QTest::mouseClick(chain.rows()[9].remove, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->rows().rows().front().enabled);
    (void)delay;
}

TEST_F(SlotEditingTest, SavingTrimsAndCutsTheNameAndKeepsMissingEffects) {
    const Plugin comp = addBy({PluginFormat::au}, "Comp");
    deck().setChain(QuickDeckChain{"Old", {comp.id, "gone"}}, 8);
    QuickSlotEditing editing(store(), deck());
    editing.beginEditing(8, std::nullopt);
    auto view = editor(editing, 8);
    QuickChainEditorView& chain = *view->chainEditor();
    ASSERT_EQ(chain.rows().size(), 2u);
    EXPECT_EQ(chain.rows()[1].name->text(), "Effekt fehlt");
    EXPECT_EQ(chain.saveButton()->text(), "Belegung ersetzen");

    // A name of spaces only cannot be saved.
    chain.nameField()->clear();
    QTest::keyClicks(chain.nameField(), "   ");
    EXPECT_FALSE(chain.saveButton()->isEnabled());
    chain.nameField()->clear();
    QTest::keyClicks(chain.nameField(), "  Drums  ");
    ASSERT_TRUE(chain.saveButton()->isEnabled());
    QTest::mouseClick(chain.saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(deck().chains().at("8"), (QuickDeckChain{"Drums", {comp.id, "gone"}}));
    EXPECT_EQ(editing.feedback(), "«Drums» gespeichert.");
    EXPECT_FALSE(editing.editingSlot());
    EXPECT_TRUE(deck().acceptsLauncherKeys());

    // A name of 85 characters is cut to 80, not refused.
    editing.beginEditing(8, std::nullopt);
    editing.setChainName(" " + std::string(40, 'a') + std::string(45, 'b') + " ");
    editing.save();
    EXPECT_EQ(deck().chains().at("8").name, std::string(40, 'a') + std::string(40, 'b'));
}

TEST_F(SlotEditingTest, TheChainHostsBubbleListsTheDAWsThatTakeChains) {
    EXPECT_EQ(QuickSlotEditing::chainHostTitles(),
              (std::vector<std::string>{"Pro Tools", "Logic Pro", "REAPER", "Reason", "LUNA",
                                        "Digital Performer", "Mixbus"}));
    QuickSlotEditing editing(store(), deck());
    editing.beginEditing(1, true);
    auto view = editor(editing, 1);
    QuickChainEditorView& chain = *view->chainEditor();
    EXPECT_EQ(chain.hostsButton()->accessibleName(), "DAWs für Effektketten anzeigen");
    QTest::mouseClick(chain.hostsButton(), Qt::LeftButton);
    ASSERT_TRUE(chain.hostsBubble());
    EXPECT_TRUE(editing.showChainHosts());
    expectTextsShown(*chain.hostsBubble(), {"Effektketten einsetzen", "Pro Tools", "Mixbus",
                                            "Jeder Effekt muss in der gewählten DAW verfügbar sein."});
    QTest::mousePress(view->searchField(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editing.showChainHosts());
    EXPECT_FALSE(chain.hostsBubble());
}

// The same through the launcher of the application's panel, as the user meets them.
class LauncherSlotEditingTest : public SlotEditingTest {
protected:
    QuickLauncherView& launcher() {
        deck().show("", false, true, std::nullopt);
        settle();
        QCoreApplication::processEvents();
        auto* view = deck().panel()->content()->findChild<QuickLauncherView*>();
        if (!view)
            view = dynamic_cast<QuickLauncherView*>(deck().panel()->content());
        EXPECT_TRUE(view);
        return *view;
    }
    void press(int key) {
        QWidget* focus = QApplication::focusWidget();
        QWidget* receiver = focus && focus->window() == deck().panel() ? focus : deck().panel();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &event);
        settle();
        QCoreApplication::processEvents();
    }
    QuickSlotEditorView* editorOf(QuickLauncherView& view) {
        return view.card() ? view.card()->findChild<QuickSlotEditorView*>() : nullptr;
    }
};

TEST_F(LauncherSlotEditingTest, TheTilesBubbleOpensTheEditorInTheCardAndAPickBindsTheSlot) {
    const Plugin old = addBy({PluginFormat::au}, "Old Comp");
    addBy({PluginFormat::au}, "Fresh EQ");
    deck().setBinding(old.id, 2);
    QuickLauncherView& view = launcher();
    view.model().setHoveredSlot(2);
    view.model().changed();
    QCoreApplication::processEvents();
    auto* options = dynamic_cast<QuickSlotOptionsButton*>(view.optionsControl(2));
    ASSERT_TRUE(options);
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_TRUE(options->bubble());
    EXPECT_EQ(view.state().optionsSlot, 2);
    QPushButton* change = button(*options->bubble(), "Plugin ändern …");
    ASSERT_TRUE(change);
    QTest::mouseClick(change, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.state().optionsSlot);
    ASSERT_EQ(view.state().editingSlot, 2);
    QuickSlotEditorView* editor = editorOf(view);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(deck().acceptsLauncherKeys());

    QTest::keyClicks(editor->searchField(), "fresh");
    ASSERT_EQ(names(*editor), std::vector<std::string>{"Fresh EQ"});
    clickRow(*editor, "Fresh EQ");
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.state().editingSlot);
    EXPECT_FALSE(view.card());
    EXPECT_NE(deck().bindings().at("2"), old.id);
    EXPECT_EQ(view.model().feedbackLine(), "Platz 2 · Fresh EQ");
    EXPECT_TRUE(deck().acceptsLauncherKeys());
}

TEST_F(LauncherSlotEditingTest, EscapeClosesTheChainHostsFirstThenTheEditorWithoutAChange) {
    const Plugin comp = addBy({PluginFormat::au}, "Comp");
    deck().setBinding(comp.id, 1);
    QuickLauncherView& view = launcher();
    QMenu menu;
    view.model().setHoveredSlot(1);
    QuickSlotActionsView::fillMenu(menu, QuickSlotMenus::editing(view), 1);
    ASSERT_EQ(menu.actions().back()->text(), "Plugin-Kette erstellen …");
    menu.actions().back()->trigger();
    QCoreApplication::processEvents();
    QuickSlotEditorView* editor = editorOf(view);
    ASSERT_TRUE(editor);
    QuickChainEditorView& chain = *editor->chainEditor();
    EXPECT_EQ(chain.count()->text(), "1/10");
    QTest::mouseClick(chain.hostsButton(), Qt::LeftButton);
    ASSERT_TRUE(chain.hostsBubble());

    press(Qt::Key_Escape);
    EXPECT_FALSE(view.state().showChainHosts);
    EXPECT_FALSE(chain.hostsBubble());
    EXPECT_EQ(view.state().editingSlot, 1);
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.state().editingSlot);
    EXPECT_EQ(deck().bindings().at("1"), comp.id);
    EXPECT_FALSE(deck().chains().count("1"));
}

class SlotBubbleScreenshots : public LauncherSlotEditingTest,
                              public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(SlotBubbleScreenshots, TheBubbleOfABoundTileInTheLauncher) {
    const Plugin comp = addBy({PluginFormat::au}, "Tube Comp", "Northwind");
    deck().setBinding(comp.id, 3);
    SimulatedSystemAppearance desktop(GetParam());
    QuickLauncherView& view = launcher();
    StudioAppearance::apply(deck().panel(), desktop);
    view.model().setHoveredSlot(3);
    view.model().changed();
    QCoreApplication::processEvents();
    auto* options = dynamic_cast<QuickSlotOptionsButton*>(view.optionsControl(3));
    ASSERT_TRUE(options);
    QTest::mouseClick(options, Qt::LeftButton);
    ASSERT_TRUE(options->bubble());
    QCoreApplication::processEvents();
    const QString scheme = GetParam() == ColorScheme::dark ? "dark" : "light";
    EXPECT_TRUE(saveScreenshot(
        *deck().panel(), screenshotFolder() + "/slot-bubble-" + scheme + ".png",
        {"Auf Mono als Mono → Stereo", "Plugin ändern …", "Platz freigeben", "Plugin-Kette erstellen …"}));
    EXPECT_TRUE(deck().panel()->rect().contains(options->bubble()->geometry()));
}

INSTANTIATE_TEST_SUITE_P(Schemes, SlotBubbleScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "dark" : "light";
                         });

class SlotEditorScreenshots : public SlotEditingTest, public ::testing::WithParamInterface<ColorScheme> {};

TEST_P(SlotEditorScreenshots, SingleAndChain) {
    const Plugin comp = addBy({PluginFormat::au}, "Tube Comp", "Northwind");
    const Plugin verb = addBy({PluginFormat::au}, "Plate Verb", "Northwind");
    addBy({PluginFormat::au}, "Tape Echo", "Kestrel");
    deck().setBinding(comp.id, 2);
    SimulatedSystemAppearance desktop(GetParam());
    const QString scheme = GetParam() == ColorScheme::dark ? "dark" : "light";
    QuickSlotEditing editing(store(), deck());

    editing.beginEditing(2, std::nullopt);
    {
        QuickSlotEditorView view(store(), deck(), editing, 2);
        StudioAppearance::apply(&view, desktop);
        view.resize(374, 376);
        view.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveScreenshot(
            view, screenshotFolder() + "/slot-editor-" + scheme + ".png",
            {"Wähle ein Plugin, um die bisherige Belegung zu ersetzen.", "Plugin oder Hersteller suchen"}));
        // Each row shows its name and maker whole.
        ASSERT_EQ(view.rows().rows().size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const auto& row = view.rows().rows()[static_cast<std::size_t>(i)];
            const QRect rect = view.list()->visualRect(view.rows().index(i));
            const auto layout = QuickSlotCandidateDelegate::layout(row, rect);
            EXPECT_GE(layout.name.width(), QFontMetricsF(QuickSlotCandidateDelegate::nameFont())
                                               .horizontalAdvance(QString::fromStdString(row.name)));
            EXPECT_GE(layout.maker.width(),
                      QFontMetricsF(QuickSlotCandidateDelegate::makerFont())
                          .horizontalAdvance(QString::fromStdString(row.plugin.manufacturer)));
            EXPECT_TRUE(view.list()->viewport()->rect().contains(rect));
        }
        // Both segments have room for their titles.
        const auto* picker = view.kindPicker();
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_GE(picker->segmentRect(i).width(),
                      QFontMetricsF(Studio::font(12, QFont::DemiBold))
                          .horizontalAdvance(picker->model().segments()[i].text));
    }

    editing.beginEditing(2, true);
    editing.setChainName("Vocal Bus");
    editing.pick(verb);
    {
        QuickSlotEditorView view(store(), deck(), editing, 2);
        StudioAppearance::apply(&view, desktop);
        view.resize(374, 376);
        view.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(
            saveScreenshot(view, screenshotFolder() + "/chain-editor-" + scheme + ".png",
                           {"Tube Comp", "Plate Verb", "2/10", "DAWs", "Belegung ersetzen", "1", "2"}));
        EXPECT_EQ(view.chainEditor()->nameField()->text(), "Vocal Bus");
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, SlotEditorScreenshots,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark), [](const auto& testInfo) {
                             return testInfo.param == ColorScheme::dark ? "dark" : "light";
                         });

} // namespace
} // namespace qel::test
