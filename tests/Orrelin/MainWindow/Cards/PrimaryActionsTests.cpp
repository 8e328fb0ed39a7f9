// The favourite toggle, the copy control and the insert controls of cards and rows over a real
// store with an insert controller the test drives.

#include "CardsFixture.h"
#include "Orrelin/MainWindow/Cards/ArtworkInsertOverlay.h"
#include "Orrelin/MainWindow/Cards/InsertConfirmations.h"
#include "Orrelin/MainWindow/Cards/PluginPrimaryActions.h"
#include "Orrelin/StyleKit/Studio.h"
#include "PluginCore/Insert/DAWInsertAvailability.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Adds a ready-made group of variants to the card fixture. The tests hand plugins to a button or
// an action, change the store or the insert controller, and then read what the control would show,
// without drawing anything.
class PrimaryActionsTest : public CardsTest {
protected:
    // Three AU variants of one name. A test keeps the returned vector and uses it for both the
    // library and the button, so that the ids match; index 1 is "Verb Stereo".
    std::vector<Plugin> variants() {
        return {pluginWith("Verb Mono", {PluginFormat::au}), pluginWith("Verb Stereo", {PluginFormat::au}),
                pluginWith("Verb Surround", {PluginFormat::au})};
    }
};

// One marked variant is enough for the family to count as a favourite. The first toggle then
// clears what is marked, and the second, starting from none, marks all three.
TEST_F(PrimaryActionsTest, FavouriteOfAFamilyClearsWhatIsSetAndThenMarksAll) {
    const auto plugins = variants();
    Library library = libraryWith(plugins);
    PluginDetails favourite;
    favourite.favorite = true;
    // The note sits beside the flag to show that toggling changes the flag within the existing
    // details and does not replace them.
    favourite.notes = "kept";
    library.details[plugins[1].id] = favourite;
    auto& localStore = openWith(library);

    // Counts the store's reports of a changed library, one for each variant written. The
    // connection is made after the store is opened, so loading the library is not counted.
    int writes = 0;
    QObject::connect(&localStore, &Store::changed, [&](Store::Property property) {
        if (property == Store::Property::library)
            ++writes;
    });
    PluginFavoriteButton button(localStore, plugins, "Verb", false);
    EXPECT_TRUE(button.favorite());
    EXPECT_EQ(button.symbol(), "star.fill");
    EXPECT_EQ(button.color(), Studio::accent);
    EXPECT_EQ(button.accessibilityLabel(), QStringLiteral("Verb: Aus Favoriten entfernen"));
    EXPECT_EQ(button.accessibilityValue(), QStringLiteral("Favorit"));

    // The button is built once and asked again after each toggle. Its answers change with the
    // store, so it reads the flag from there and keeps no copy.
    button.toggle();
    EXPECT_EQ(writes, 1) << "only the one marked variant is written";
    for (const auto& plugin : plugins)
        EXPECT_FALSE(localStore.document().details(plugin.id).favorite);
    EXPECT_EQ(localStore.document().details(plugins[1].id).notes, "kept");
    EXPECT_EQ(button.help(), QStringLiteral("Zu Favoriten hinzufügen"));

    button.toggle();
    // One write from the first toggle plus three from the second, one for each variant: 1 + 3 = 4.
    EXPECT_EQ(writes, 4);
    for (const auto& plugin : plugins)
        EXPECT_TRUE(localStore.document().details(plugin.id).favorite);
    // What was saved is what the button shows.
    const Library saved = this->saved();
    for (const auto& plugin : plugins)
        EXPECT_TRUE(saved.details.at(plugin.id).favorite);
}

// The button has to follow the library and not the click. After a save that is refused, the flag
// must be unset in memory, on the button and on disk alike.
TEST_F(PrimaryActionsTest, RefusedSaveLeavesTheFlagAsTheLibraryHoldsIt) {
    const auto plugins = variants();
    // The library is written to the folder first, because the store is then opened on that folder
    // without the right to save.
    writeLibrary(libraryWith(plugins));
    // A store that may not save (the companion's read-only store) puts the previous library back.
    auto& readOnly = openAt(folder, true);
    PluginFavoriteButton button(readOnly, {plugins[0]}, "Verb Mono", false);
    button.toggle();
    EXPECT_FALSE(readOnly.document().details(plugins[0].id).favorite);
    EXPECT_FALSE(button.favorite());
    // Not even an empty entry for the plugin may be left in the saved details, so the count is
    // checked instead of the flag.
    EXPECT_FALSE(saved().details.count(plugins[0].id));
}

// A button built with false as its last argument stays hidden until there is a reason to show it.
// Either of the two arguments of visible is enough alone, and so is the plugin being a favourite.
TEST_F(PrimaryActionsTest, HiddenFavouriteButtonShowsForFocusAndForAFavourite) {
    const auto plugin = pluginWith("Solo", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin}));
    PluginFavoriteButton hidden(localStore, {plugin}, "Solo", false);
    EXPECT_FALSE(hidden.visible());
    EXPECT_TRUE(hidden.visible(true, false));
    EXPECT_TRUE(hidden.visible(false, true));
    // With true as the last argument the button shows without focus and without a favourite.
    EXPECT_TRUE(PluginFavoriteButton(localStore, {plugin}, "Solo", true).visible());
    hidden.toggle();
    EXPECT_TRUE(hidden.visible());
    // An empty list of plugins must not count as a favourite, which a plain "all are marked" test
    // would get wrong, since it holds for an empty list.
    EXPECT_FALSE(PluginFavoriteButton(localStore, {}, "Leer", false).favorite());
}

// The copied mark belongs to the store and is matched by name. The card and the inspector share a
// name and change together, though just one of them was pressed, while the control of the other
// plugin takes the mark over when it copies.
TEST_F(PrimaryActionsTest, CopiedMarkFollowsTheStoreForEveryControlOfTheName) {
    const auto plugin = pluginWith("Pro-Q 3", {PluginFormat::au});
    const auto other = pluginWith("Pro-L 2", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin, other}));
    const PluginPrimaryActions card(localStore, {plugin}, plugin.name, false, true);
    const PluginPrimaryActions inspector(localStore, {plugin}, plugin.name, true, true);
    const PluginPrimaryActions second(localStore, {other}, other.name, false, true);

    // The label holds the symbol, the title and whether the title is shown. The last one is true
    // for the inspector below, which was built with titles, and false for the card.
    EXPECT_EQ(card.copyLabel(), (PluginPrimaryActions::CopyLabel{"doc.on.doc", "Kopieren", false}));
    card.copy(pasteboard);
    EXPECT_EQ(pasteboard.text, "Pro-Q 3");
    EXPECT_EQ(localStore.notices().status(), "Pro-Q 3 kopiert – in der DAW-Suche einfügen");
    EXPECT_EQ(card.copyLabel(), (PluginPrimaryActions::CopyLabel{"checkmark", "Kopiert", false}));
    EXPECT_EQ(inspector.copyLabel(), (PluginPrimaryActions::CopyLabel{"checkmark", "Kopiert", true}));

    // The first copy is made at 0 s and the second at 1 s. Each mark lasts two seconds, so the
    // resets fall due at 2 s and 3 s.
    scheduler.advance(1s);
    second.copy(pasteboard);
    EXPECT_EQ(card.copyLabel().title, "Kopieren");
    EXPECT_EQ(second.copyLabel().title, "Kopiert");
    scheduler.advance(1s); // the first copy's reset falls due and leaves the second mark alone
    EXPECT_EQ(second.copyLabel().title, "Kopiert");
    // Now at 3 s, two seconds after the second copy, its own reset takes the mark away.
    scheduler.advance(1s);
    EXPECT_EQ(second.copyLabel().title, "Kopieren");

    // A refused copy must not set the mark. The earlier marks have run out by now, so "Kopieren"
    // below cannot be hidden by one of them, and the status tells of the failure.
    pasteboard.refuses = true;
    card.copy(pasteboard);
    EXPECT_EQ(card.copyLabel().title, "Kopieren");
    EXPECT_EQ(localStore.notices().status(), "Kopieren fehlgeschlagen – bitte erneut versuchen");
    EXPECT_EQ(card.copyAccessibilityLabel(), QStringLiteral("Pro-Q 3 kopieren"));
}

// The last two arguments choose titles and insertion. Without insertion there is no insert control
// and insertAction is empty; with it the control sits between copy and favourite.
TEST_F(PrimaryActionsTest, GroupWithoutInsertionHoldsCopyAndFavouriteOnly) {
    const auto plugin = pluginWith("Solo", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin}));
    using Control = PluginPrimaryActions::Control;
    const PluginPrimaryActions plain(localStore, {plugin}, "Solo", false, false);
    EXPECT_EQ(plain.controls(), (std::vector<Control>{Control::copy, Control::favorite}));
    EXPECT_FALSE(plain.insertAction());
    EXPECT_DOUBLE_EQ(plain.spacing(), 2);
    const PluginPrimaryActions titled(localStore, {plugin}, "Solo", true, true);
    EXPECT_EQ(titled.controls(), (std::vector<Control>{Control::copy, Control::insert, Control::favorite}));
    EXPECT_DOUBLE_EQ(titled.spacing(), 7);
    // The titled group shows its favourite button although the plugin is no favourite and nothing
    // is hovered or focused.
    EXPECT_TRUE(titled.favoriteButton().visible());
}

// No DAW is set as running in this test. The control is then disabled and its help gives the
// reason, which depends on the formats the plugin has.
TEST_F(PrimaryActionsTest, InsertControlIsDisabledWithTheReasonWhenNoDAWCanTakeThePlugin) {
    const auto aaxOnly = pluginWith("AAX Only", {PluginFormat::aax});
    const auto unusable = pluginWith("Unusable", {});
    const auto auAndVST3 = pluginWith("Both", {PluginFormat::au, PluginFormat::vst3});
    auto& localStore = openWith(libraryWith({aaxOnly, unusable, auAndVST3}));

    const CompactDAWInsertAction aax(localStore, {aaxOnly}, "AAX Only", false);
    EXPECT_EQ(aax.form(), CompactDAWInsertAction::Form::disabled);
    EXPECT_FALSE(aax.enabled());
    EXPECT_EQ(aax.help(), QStringLiteral("Öffne Pro Tools, um dieses Plugin einzusetzen."));
    EXPECT_EQ(aax.color(), Studio::muted);

    // A plugin without any format cannot be helped by opening a DAW, so the reason names the
    // missing format instead.
    const CompactDAWInsertAction none(localStore, {unusable}, "Unusable", false);
    EXPECT_EQ(none.help(), QStringLiteral("Für dieses Plugin wurde kein kompatibles Format gefunden."));

    // Several closed DAWs that could load it are named as one situation, with the reasons of the
    // others after it.
    const QString both = CompactDAWInsertAction(localStore, {auAndVST3}, "Both", false).help();
    // The start alone is compared, since the reasons of other DAWs may follow it.
    EXPECT_TRUE(both.startsWith(QString::fromUtf8(DAWInsertAvailability::openAnyText))) << both.toStdString();
    // "Öffne" may occur once: the shared sentence stands in for the separate requests to open this
    // or that DAW. Pro Tools is left out because it loads AAX and this plugin has AU and VST3.
    EXPECT_EQ(both.count(QStringLiteral("Öffne")), 1) << both.toStdString();
    EXPECT_FALSE(both.contains(QStringLiteral("Pro Tools")));

    // A reason repeated word for word is listed once.
    controller->fixedReason = "Diese DAW-Anbindung unterstützt diesen Plugin-Typ noch nicht.";
    // The whole text is compared, so a second copy of the same reason would fail the test.
    EXPECT_EQ(CompactDAWInsertAction(localStore, {auAndVST3}, "Both", false).help(),
              QStringLiteral("Diese DAW-Anbindung unterstützt diesen Plugin-Typ noch nicht."));
}

// The number of running DAWs decides the form: one gives a direct button, two give a menu. The
// number of plugins decides whether the help also asks for a variant.
TEST_F(PrimaryActionsTest, InsertControlFormsFollowTheRunningDAWs) {
    const auto plugin = pluginWith("Verb", {PluginFormat::au, PluginFormat::vst3});
    const auto sibling = pluginWith("Verb Wide", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin, sibling}));
    using Form = CompactDAWInsertAction::Form;

    controller->running = {DAWTarget::logic};
    // This action is read before the second DAW is added. The later checks build a new one after
    // each change to the controller.
    const CompactDAWInsertAction direct(localStore, {plugin}, "Verb", false);
    EXPECT_EQ(direct.form(), Form::direct);
    EXPECT_EQ(direct.help(), QStringLiteral("Verb in Logic Pro einsetzen. ") +
                                 QString::fromStdString(daw::insertPlacementHint(DAWTarget::logic)));
    EXPECT_EQ(direct.color(), Studio::accent);

    controller->running = {DAWTarget::logic, DAWTarget::reaper};
    EXPECT_EQ(CompactDAWInsertAction(localStore, {plugin}, "Verb", false).form(), Form::menu);
    EXPECT_EQ(CompactDAWInsertAction(localStore, {plugin}, "Verb", false).help(),
              QStringLiteral("Verb einsetzen · DAW wählen"));
    EXPECT_EQ(CompactDAWInsertAction(localStore, {plugin, sibling}, "Verb", false).help(),
              QStringLiteral("Verb einsetzen · DAW und Variante wählen"));
    // With two DAWs running, the preferred one is the automatic target.
    controller->preferred = DAWTarget::reaper;
    EXPECT_EQ(CompactDAWInsertAction(localStore, {plugin}, "Verb", false).automaticTarget(),
              DAWTarget::reaper);

    // The state reports a running insert of the sibling, not of this plugin. The control is
    // disabled all the same, because one insert at a time blocks the others.
    controller->set({true, sibling.id, false, std::nullopt});
    EXPECT_FALSE(CompactDAWInsertAction(localStore, {plugin}, "Verb", false).enabled());
}

// The same action is pressed twice, first while plugin files are being moved and then afterwards.
// The gate must therefore be asked at the press and not when the action is built.
TEST_F(PrimaryActionsTest, PressingInsertGoesThroughTheInsertGateThenTheController) {
    const auto plugin = pluginWith("Verb", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin}));
    controller->running = {DAWTarget::logic};
    const CompactDAWInsertAction action(localStore, {plugin}, "Verb", false);

    localStore.busy().setPlacementBusy(true);
    action.press();
    // A blocked press does not reach the controller and leaves its reason in the status line.
    EXPECT_TRUE(controller->inserts.empty());
    EXPECT_EQ(localStore.notices().status(),
              "Plugin-Dateien werden gerade verschoben. Versuche es gleich nochmals.");

    localStore.busy().setPlacementBusy(false);
    action.press();
    // Exactly one insert with one id: the blocked press was dropped and not kept for later.
    EXPECT_EQ(controller->inserts, (std::vector<std::vector<std::string>>{{plugin.id}}));
}

// The overlay has four contents. Progress and confirmation show for the plugin concerned without
// hovering and take the place of the button, which needs hovering and a DAW that can take the
// plugin.
TEST_F(PrimaryActionsTest, ArtworkOverlayShowsProgressConfirmationOrTheHoverButton) {
    const auto plugin = pluginWith("Verb", {PluginFormat::au});
    const auto other = pluginWith("Delay", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin, other}));
    // Built before the controller reports anything, so that the finished insert further down
    // reaches it. It takes the test's scheduler, which lets the test decide when a confirmation
    // ends.
    InsertConfirmations confirmations(localStore.dawInsertion(), scheduler);
    using Content = ArtworkInsertOverlay::Content;
    // Builds a new overlay for each question, so each check sees the controller and the
    // confirmations as they are at that moment.
    auto overlay = [&](const Plugin& p, bool hovered) {
        return ArtworkInsertOverlay(localStore, confirmations, {p}, hovered);
    };

    // No DAW can take it: hovering shows nothing.
    EXPECT_EQ(overlay(plugin, true).content(), Content::nothing);

    controller->running = {DAWTarget::logic};
    EXPECT_EQ(overlay(plugin, false).content(), Content::nothing);
    const auto button = overlay(plugin, true);
    EXPECT_EQ(button.content(), Content::button);
    EXPECT_EQ(button.text(), QStringLiteral("In Logic Pro"));
    EXPECT_EQ(button.accessibilityLabel(), QStringLiteral("Verb in Logic Pro einsetzen"));
    EXPECT_TRUE(button.enabled());

    // The state's fields are running, plugin id, success and error. While this insert runs, the
    // other plugin keeps its button on hover, but disabled.
    controller->set({true, plugin.id, false, std::nullopt});
    EXPECT_EQ(overlay(plugin, false).content(), Content::running);
    EXPECT_EQ(overlay(plugin, true).text(), QStringLiteral("Wird eingesetzt …"));
    EXPECT_EQ(overlay(other, true).content(), Content::button);
    EXPECT_FALSE(overlay(other, true).enabled());

    // The insert ends with success. The confirmation belongs to this plugin, so the other one
    // shows its usual button again.
    controller->set({false, plugin.id, true, std::nullopt});
    EXPECT_EQ(overlay(plugin, true).content(), Content::confirmed) << "hides the button while confirmed";
    EXPECT_EQ(overlay(other, true).content(), Content::button);
    // Checks both sides of the limit: the confirmation still stands after 2999 ms and is gone one
    // millisecond later, at 3000 ms.
    scheduler.advance(2999ms);
    EXPECT_EQ(overlay(plugin, false).content(), Content::confirmed);
    scheduler.advance(1ms);
    EXPECT_EQ(overlay(plugin, true).content(), Content::button);

    // A failed insert confirms nothing.
    controller->set({true, other.id, false, std::nullopt});
    // Running first and then ended with an error, the same course as a successful insert. The
    // overlay is asked without hovering, so a confirmation would show if there were one.
    controller->set({false, other.id, false, "Fehler"});
    EXPECT_EQ(overlay(other, false).content(), Content::nothing);
}

} // namespace
