// The folder-name sheet and the folder popover over a real store on a temporary library: texts and
// enabled states, what commit hands to the store, a refused name that stays in the sheet with the
// store's reason, the popover's listing rules and its in/out clicks, and the sheet driven by keys
// until the folder is in library.json.

#include "Orrelin/MainWindow/Folders/FolderAddButton.h"
#include "Orrelin/MainWindow/Folders/FolderAddPopover.h"
#include "Orrelin/MainWindow/Folders/FolderAddPopoverView.h"
#include "Orrelin/MainWindow/Folders/FolderNameEditor.h"
#include "Orrelin/MainWindow/Folders/FolderNameEditorView.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qel;

namespace {

QString repeated(const QString& piece, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::vector<PluginFolder> foldersOf(const Library& library) {
    return library.folders.value_or(std::vector<PluginFolder>{});
}

Plugin systemComponent(const std::string& name) {
    return test::makePlugin(name, "Apple");
}

class FolderEditorTest : public test::StoreTest {
protected:
    void SetUp() override {
        test::styleKitApplication();
        Library library = test::libraryWith({test::makePlugin("Pro-Q 3", "FabFilter"),
                                             test::makePlugin("Echoboy", "Soundtoys"),
                                             test::makePlugin("Decapitator", "Soundtoys")});
        library.folders = std::vector<PluginFolder>{PluginFolder("folder-1", "Vocals", {})};
        writeLibrary(library);
        open();
    }

    const Plugin& plugin(std::size_t index) const { return store->document().library().plugins.at(index); }

    FolderNameEditor editor(FolderEditorRequest request) {
        return FolderNameEditor(*store, std::move(request), name, [this] { ++closed; });
    }

    void press(QWidget* target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    Binding<QString> name = Binding<QString>::constant(QString());
    int closed = 0;
};

TEST_F(FolderEditorTest, TitlesHintAndButtonFollowTheRequest) {
    struct Case {
        FolderEditorRequest request;
        QString title, hint, primary;
    };
    const std::vector<Case> cases{
        {{std::nullopt, {"a", "b", "c"}}, "Neuer Ordner", "3 Plugins kommen gleich hinein.", "Anlegen"},
        {{std::nullopt, {"a"}}, "Neuer Ordner", "1 Plugin kommt gleich hinein.", "Anlegen"},
        {{std::nullopt, {}}, "Neuer Ordner", "", "Anlegen"},
        {{std::string("folder-1"), {}}, "Ordner umbenennen", "", "Sichern"},
    };
    for (const auto& c : cases) {
        const auto e = editor(c.request);
        EXPECT_EQ(e.title(), c.title);
        EXPECT_EQ(e.hint(), c.hint);
        EXPECT_EQ(e.primaryTitle(), c.primary);
    }
    EXPECT_EQ(FolderNameEditor::placeholder(), "Name, z. B. Meine Vocal Plugins");
}

TEST_F(FolderEditorTest, ANameNeedsSomethingBesidesBlanksButHasNoUpperLimit) {
    const std::vector<std::pair<QString, bool>> cases{
        {"", false}, {"   ", false}, {" \n\t ", false}, {"  Drums  ", true}, {repeated("a", 200), true}};
    auto e = editor({});
    for (const auto& [typed, valid] : cases) {
        e.setName(typed);
        EXPECT_EQ(e.valid(), valid) << typed.toStdString();
    }
}

TEST_F(FolderEditorTest, CreatesTheFolderWithItsPluginsAndTellsHowManyWentIn) {
    auto e = editor({std::nullopt, {plugin(1).id, plugin(2).id}});
    e.setName("  Saturation ");
    ASSERT_TRUE(e.commit());
    EXPECT_EQ(closed, 1);
    const auto folders = foldersOf(store->document().library());
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].name, "Saturation");
    EXPECT_EQ(folders[0].pluginIDs, (std::vector<std::string>{plugin(1).id, plugin(2).id}));
    EXPECT_EQ(store->notices().dropNotice(), "Ordner «Saturation» mit 2 Plugins angelegt");
    EXPECT_EQ(FolderEditorCommit::createdNotice("X", 1), "Ordner «X» mit 1 Plugin angelegt");

    // An empty folder brings no notice.
    store->notices().setDropNotice(std::nullopt);
    auto empty = editor({});
    empty.setName("Leer");
    ASSERT_TRUE(empty.commit());
    EXPECT_FALSE(store->notices().dropNotice().has_value());
}

TEST_F(FolderEditorTest, ABlankNameCommitsNothing) {
    auto e = editor({});
    e.setName("   ");
    EXPECT_FALSE(e.commit());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(foldersOf(store->document().library()).size(), 1u);
    EXPECT_FALSE(e.refusal().has_value());
}

TEST_F(FolderEditorTest, ARefusedNameStaysInTheSheetWithTheStoresReason) {
    const QString tooLong = repeated("ä", 81);
    const FolderNameEditor::Refusal invalid{"Ordnername ungültig",
                                            "Gib einen Namen mit höchstens 80 Zeichen ein."};

    auto creating = editor({std::nullopt, {plugin(0).id}});
    creating.setName(tooLong);
    EXPECT_FALSE(creating.commit());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(creating.name(), tooLong);
    EXPECT_EQ(creating.refusal(), invalid);
    EXPECT_EQ(foldersOf(store->document().library()).size(), 1u);

    // The store keeps the old name without a word; the sheet still says why.
    auto renaming = editor({std::string("folder-1"), {}});
    renaming.setName(tooLong);
    EXPECT_FALSE(renaming.commit());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(renaming.refusal(), invalid);
    EXPECT_EQ(foldersOf(store->document().library()).at(0).name, "Vocals");

    // Typing again clears the reason; a fitting name then goes through.
    renaming.setName("Lead Vocals");
    EXPECT_FALSE(renaming.refusal().has_value());
    EXPECT_TRUE(renaming.commit());
    EXPECT_EQ(foldersOf(store->document().library()).at(0).name, "Lead Vocals");
}

TEST_F(FolderEditorTest, ALockedLibraryRefusesWithItsOwnReason) {
    Store& readOnly = open(true);
    FolderNameEditor e(readOnly, {std::string("folder-1"), {}}, name, [this] { ++closed; });
    e.setName("Neu");
    EXPECT_FALSE(e.commit());
    ASSERT_TRUE(e.refusal().has_value());
    EXPECT_EQ(e.refusal()->title, QString::fromStdString(readOnly.notices().problem()->title));
    EXPECT_NE(e.refusal()->title, "Ordnername ungültig");
    EXPECT_EQ(closed, 0);
}

TEST_F(FolderEditorTest, RenamingAFolderThatWasDeletedJustCloses) {
    store->organisation().deleteFolder("folder-1");
    auto e = editor({std::string("folder-1"), {}});
    e.setName("Weg");
    EXPECT_TRUE(e.commit());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(foldersOf(store->document().library()).empty());
}

TEST_F(FolderEditorTest, TheSheetCreatesAndRenamesThroughTheStoreIntoLibraryJson) {
    QString hostName;
    Binding<QString> hostBinding{[&] { return hostName; }, [&](const QString& v) { hostName = v; }};
    {
        FolderNameEditorView sheet(*store, {std::nullopt, {plugin(0).id}}, hostBinding, [this] { ++closed; });
        sheet.show();
        EXPECT_EQ(sheet.titleLabel()->text(), "Neuer Ordner");
        EXPECT_EQ(sheet.hintLabel()->text(), "1 Plugin kommt gleich hinein.");
        EXPECT_FALSE(sheet.primaryButton()->isEnabled());

        sheet.nameField()->setText("   ");
        press(sheet.nameField(), Qt::Key_Return);
        EXPECT_EQ(closed, 0);
        EXPECT_FALSE(sheet.primaryButton()->isEnabled());

        sheet.nameField()->setText(repeated("x", 81));
        EXPECT_TRUE(sheet.primaryButton()->isEnabled());
        press(sheet.nameField(), Qt::Key_Return);
        EXPECT_EQ(closed, 0);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.nameField()->text(), repeated("x", 81));
        EXPECT_FALSE(sheet.refusalLabel()->isHidden());
        EXPECT_TRUE(sheet.refusalLabel()->text().startsWith("Ordnername ungültig"));

        sheet.nameField()->setText("Mastering");
        EXPECT_TRUE(sheet.refusalLabel()->isHidden());
        press(sheet.nameField(), Qt::Key_Return);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    auto onDisk = foldersOf(saved());
    auto created = std::find_if(onDisk.begin(), onDisk.end(),
                                [](const PluginFolder& f) { return f.name == "Mastering"; });
    ASSERT_NE(created, onDisk.end());
    EXPECT_EQ(created->pluginIDs, std::vector<std::string>{plugin(0).id});
    const std::string createdID = created->id;

    hostName = "Mastering";
    {
        FolderNameEditorView sheet(*store, {createdID, {}}, hostBinding, [this] { ++closed; });
        sheet.show();
        EXPECT_EQ(sheet.titleLabel()->text(), "Ordner umbenennen");
        EXPECT_TRUE(sheet.hintLabel()->isHidden());
        EXPECT_EQ(sheet.primaryButton()->text(), "Sichern");
        EXPECT_EQ(sheet.nameField()->text(), "Mastering");
        sheet.nameField()->setText("Mastering Chain");
        EXPECT_EQ(hostName, "Mastering Chain");
        sheet.primaryButton()->click();
        EXPECT_EQ(closed, 2);
    }
    onDisk = foldersOf(saved());
    EXPECT_TRUE(std::any_of(onDisk.begin(), onDisk.end(), [&](const PluginFolder& f) {
        return f.id == createdID && f.name == "Mastering Chain";
    }));

    // Escape cancels and leaves the library as it was.
    {
        FolderNameEditorView sheet(*store, {}, hostBinding, [this] { ++closed; });
        sheet.show();
        sheet.nameField()->setText("Nie");
        press(&sheet, Qt::Key_Escape);
        EXPECT_EQ(closed, 3);
    }
    EXPECT_EQ(foldersOf(saved()).size(), 2u);
}

class FolderPopoverTest : public test::StoreTest {
protected:
    void SetUp() override { test::styleKitApplication(); }

    void openWith(Library library) {
        if (!library.folders)
            library.folders = std::vector<PluginFolder>{PluginFolder("folder-1", "Echoes", {})};
        writeLibrary(library);
        open();
    }

    std::vector<std::string> names(const std::vector<FolderAddPopover::Row>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.name.toStdString());
        return out;
    }
};

TEST_F(FolderPopoverTest, MatchesTheFoldedQueryInNameOrMakerAndSortsByName) {
    openWith(test::libraryWith(
        {test::makePlugin("Vintage Tape-Echo", "Acme"), test::makePlugin("Tape Echo 10", "Acme"),
         test::makePlugin("TAPE ECHO 2", "Acme"), test::makePlugin("Space Delay", "Tape Echo Works"),
         test::makePlugin("Reverb", "Acme")}));
    FolderAddPopover popover(*store, "folder-1", false);
    popover.setQuery("Tape-Echo");
    const auto rows = popover.rows();
    EXPECT_EQ(names(rows),
              (std::vector<std::string>{"Space Delay", "TAPE ECHO 2", "Tape Echo 10", "Vintage Tape-Echo"}));
    EXPECT_EQ(rows[0].manufacturer, "Tape Echo Works");
    EXPECT_TRUE(popover.note().isEmpty());

    popover.setQuery("zzz");
    EXPECT_EQ(popover.note(), "Keine Treffer");
    // Punctuation folds to nothing: the hint, not "Keine Treffer".
    popover.setQuery(" -.!");
    EXPECT_TRUE(popover.rows().empty());
    EXPECT_EQ(popover.note(),
              "Tippe einen Namen. Oder zieh Karten direkt auf den Ordner in der Seitenleiste.");
}

TEST_F(FolderPopoverTest, ListsAtMostFortyOfManyMatchesInNameOrder) {
    std::vector<Plugin> plugins;
    for (int i = 55; i >= 1; --i)
        plugins.push_back(test::makePlugin("Comp " + std::to_string(i)));
    openWith(test::libraryWith(plugins));
    FolderAddPopover popover(*store, "folder-1", false);
    popover.setQuery("comp");
    const auto rows = popover.rows();
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows.front().name, "Comp 1");
    EXPECT_EQ(rows[1].name, "Comp 2"); // digits by value: 2 before 10
    EXPECT_EQ(rows.back().name, "Comp 40");
}

TEST_F(FolderPopoverTest, LeavesOutHiddenArchivedAndUnshownSystemComponents) {
    Library library = test::libraryWith({test::makePlugin("Verb Hidden"), test::makePlugin("Verb Archived"),
                                         systemComponent("ASAF Verb"), systemComponent("ASAF Verb Pinned"),
                                         test::makePlugin("Verb Plain")});
    library.details[library.plugins[0].id].visibility = LibraryVisibility::hidden;
    library.details[library.plugins[1].id].visibility = LibraryVisibility::archived;
    // An own setting switches the automatic hiding off: the visibility alone decides.
    library.details[library.plugins[3].id].visibility = LibraryVisibility::active;
    openWith(library);

    FolderAddPopover without(*store, "folder-1", false);
    without.setQuery("verb");
    EXPECT_EQ(names(without.rows()), (std::vector<std::string>{"ASAF Verb Pinned", "Verb Plain"}));
    FolderAddPopover with(*store, "folder-1", true);
    with.setQuery("verb");
    EXPECT_EQ(names(with.rows()), (std::vector<std::string>{"ASAF Verb", "ASAF Verb Pinned", "Verb Plain"}));
}

TEST_F(FolderPopoverTest, AClickPutsThePluginInAndASecondTakesItOut) {
    openWith(test::libraryWith({test::makePlugin("Echoboy", "Soundtoys")}));
    const std::string id = store->document().library().plugins[0].id;
    FolderAddPopoverView view(*store, "folder-1", false);
    EXPECT_EQ(view.headingLabel()->text(), "Plugins in «Echoes» legen");
    EXPECT_FALSE(view.noteLabel()->isHidden());
    view.queryField()->setText("echo");
    ASSERT_EQ(view.popover().rows().size(), 1u);
    EXPECT_EQ(view.popover().rows()[0].symbol(), "plus.circle");

    view.click(0);
    EXPECT_EQ(foldersOf(store->document().library())[0].pluginIDs, std::vector<std::string>{id});
    EXPECT_EQ(view.popover().rows()[0].symbol(), "checkmark.circle.fill");
    EXPECT_EQ(foldersOf(saved())[0].pluginIDs, std::vector<std::string>{id});

    view.click(0);
    EXPECT_TRUE(foldersOf(store->document().library())[0].pluginIDs.empty());
    EXPECT_FALSE(view.popover().rows()[0].contained);
}

TEST_F(FolderPopoverTest, AFolderThatIsGoneStillListsButChangesNothing) {
    openWith(test::libraryWith({test::makePlugin("Echoboy", "Soundtoys")}));
    FolderAddPopover popover(*store, "gone", false);
    EXPECT_EQ(popover.heading(), "Plugins in «Ordner» legen");
    popover.setQuery("echo");
    ASSERT_EQ(popover.rows().size(), 1u);
    EXPECT_FALSE(popover.rows()[0].contained);
    popover.toggle(popover.rows()[0].pluginID);
    EXPECT_TRUE(foldersOf(store->document().library())[0].pluginIDs.empty());
}

TEST_F(FolderPopoverTest, TheAddButtonShowsOnlyForAFolderAndFollowsTheAddingState) {
    openWith(test::libraryWith({test::makePlugin("Echoboy", "Soundtoys")}));
    ContentViewState state;
    EXPECT_FALSE(FolderAddButton::folderID(state, store->document().library()));
    state.section = "folder:folder-1";
    EXPECT_EQ(FolderAddButton::folderID(state, store->document().library()), "folder-1");
    state.section = "folder:gone";
    EXPECT_FALSE(FolderAddButton::folderID(state, store->document().library()));

    bool adding = false;
    QWidget host;
    auto* button = new FolderAddButton(
        *store, {[&] { return adding; }, [&](const bool& v) { adding = v; }}, [] { return false; }, &host);
    host.show();
    EXPECT_TRUE(button->isHidden());
    button->setFolder("folder-1");
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->button()->text(), "Plugins hinzufügen");
    EXPECT_EQ(button->button()->toolTip(), FolderAddButton::helpText());
    EXPECT_EQ(button->button()->symbol(), "plus");

    button->button()->click();
    EXPECT_TRUE(adding);
    ASSERT_NE(button->popover(), nullptr);
    EXPECT_EQ(button->popover()->queryField()->text(), "");
    button->popover()->close();
    EXPECT_FALSE(adding);
    EXPECT_EQ(button->popover(), nullptr);

    // The query starts empty each time the popover opens.
    button->button()->click();
    button->popover()->queryField()->setText("echo");
    adding = false;
    button->refresh();
    button->button()->click();
    EXPECT_EQ(button->popover()->queryField()->text(), "");
}

} // namespace
