// The saved-search sheet over a real store: titles, when "Speichern" is enabled, what Return and the
// buttons hand to the store, and a refused save that keeps the sheet and the typed name.

#include "Orrelin/MainWindow/Search/SavedSearchEditor.h"
#include "Orrelin/MainWindow/Search/SavedSearchEditorView.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qel;

namespace {

PluginSearchCriteria compressors() {
    PluginSearchCriteria criteria;
    criteria.query = "comp";
    criteria.categories = {"Dynamik"};
    return criteria;
}

QString repeated(const QString& piece, int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

class SavedSearchEditorTest : public test::StoreTest {
protected:
    void SetUp() override {
        Library library = test::libraryWith({test::makePlugin("Pro-C 2", "FabFilter")});
        library.savedSearches = std::vector<SavedPluginSearch>{{"saved-1", "Kompressoren", compressors()}};
        writeLibrary(library);
        open();
    }

    std::vector<SavedPluginSearch> searches() const {
        return store->document().library().savedSearches.value_or(std::vector<SavedPluginSearch>{});
    }

    SavedSearchEditor::Input existing() const {
        return SavedSearchEditor::input({"saved-1", "Kompressoren", compressors()},
                                        store->document().library());
    }
    SavedSearchEditor::Input fresh(const std::string& name = "") const {
        return SavedSearchEditor::input({Uuid::random().string(), name, compressors()},
                                        store->document().library());
    }

    void press(QWidget* target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    int dismissed = 0;
};

TEST_F(SavedSearchEditorTest, EditsOnlyASearchTheLibraryHolds) {
    SavedSearchEditor editing(*store, existing(), [](bool) {});
    EXPECT_TRUE(editing.editing());
    EXPECT_EQ(editing.title(), "Gespeicherte Suche bearbeiten");
    EXPECT_EQ(editing.name(), "Kompressoren");
    EXPECT_EQ(editing.summary(), QString::fromStdString(compressors().summary()));

    SavedSearchEditor adding(*store, fresh("EQ"), [](bool) {});
    EXPECT_FALSE(adding.editing());
    EXPECT_EQ(adding.title(), "Suche speichern");
    EXPECT_EQ(adding.name(), "EQ");
}

TEST_F(SavedSearchEditorTest, AcceptsANameOfSomethingBesidesBlanksAndAtMostEightyCharacters) {
    const std::vector<std::pair<QString, bool>> cases{
        {"", false},
        {"   ", false},
        {" \n\t ", false},
        {"EQ + DYN", true},
        {repeated("a", 80), true},
        {repeated("a", 81), false},
        // Blanks count as typed.
        {repeated("a", 79) + "   ", false},
        {"  " + repeated("a", 78), true},
        // Characters as the user sees them: an accent made of two code points is one.
        {repeated(QString::fromUtf8("e\xCC\x81"), 80), true},
        {repeated(QString::fromUtf8("\xF0\x9F\x8E\x9B"), 80), true},
        {repeated(QString::fromUtf8("\xF0\x9F\x8E\x9B"), 81), false},
    };
    SavedSearchEditor editor(*store, fresh(), [](bool) {});
    for (const auto& [name, acceptable] : cases) {
        editor.setName(name);
        EXPECT_EQ(editor.canSave(), acceptable) << name.toStdString();
    }
}

TEST_F(SavedSearchEditorTest, SavingWithANewNameReplacesTheSearchUnderItsId) {
    SavedSearchEditor editor(*store, existing(), [this](bool) { ++dismissed; });
    editor.setName("  Dynamik-Kette ");
    EXPECT_TRUE(editor.submit());
    EXPECT_EQ(dismissed, 1);
    ASSERT_EQ(searches().size(), 1u);
    EXPECT_EQ(searches()[0], (SavedPluginSearch{"saved-1", "Dynamik-Kette", compressors()}));
    EXPECT_EQ(saved().savedSearches, store->document().library().savedSearches);
}

TEST_F(SavedSearchEditorTest, ANewSearchGetsAnIdOfItsOwn) {
    SavedSearchEditor editor(*store, fresh("Hall"), [this](bool) { ++dismissed; });
    EXPECT_TRUE(editor.submit());
    ASSERT_EQ(searches().size(), 2u);
    const auto all = searches();
    const auto added =
        std::find_if(all.begin(), all.end(), [](const SavedPluginSearch& s) { return s.name == "Hall"; });
    ASSERT_NE(added, all.end());
    EXPECT_NE(added->id, "saved-1");
    EXPECT_TRUE(Uuid::parse(added->id).has_value());
}

TEST_F(SavedSearchEditorTest, ARefusedSaveKeepsTheNameAndSaysWhy) {
    SavedSearchEditor editor(*store, fresh(), [this](bool) { ++dismissed; });
    editor.setName("   ");
    EXPECT_FALSE(editor.submit());
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(editor.name(), "   ");
    ASSERT_TRUE(editor.refusal().has_value());
    EXPECT_EQ(editor.refusal()->title, "Suche konnte nicht gespeichert werden");
    EXPECT_EQ(editor.refusal()->message,
              "Prüfe die Suchbedingungen und gib der Suche einen Namen mit höchstens 80 Zeichen.");
    EXPECT_EQ(searches().size(), 1u);
    editor.setName("Neu");
    EXPECT_FALSE(editor.refusal().has_value());
}

TEST_F(SavedSearchEditorTest, ALibraryThatMayNotBeWrittenKeepsTheSheetOpen) {
    open(true);
    SavedSearchEditorView sheet(*store, existing());
    sheet.show();
    sheet.nameField()->setText("Neu");
    sheet.saveButton()->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), 0);
    EXPECT_EQ(sheet.nameField()->text(), "Neu");
    EXPECT_TRUE(sheet.refusalLabel()->isVisibleTo(&sheet));
    EXPECT_TRUE(sheet.refusalLabel()->text().startsWith("Speichern gesperrt"));
    EXPECT_EQ(searches()[0].name, "Kompressoren");
}

TEST_F(SavedSearchEditorTest, TheSheetOpensWithItsTextsAndTheFocusInTheName) {
    SavedSearchEditorView sheet(*store, existing());
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    EXPECT_EQ(sheet.titleLabel()->text(), "Gespeicherte Suche bearbeiten");
    EXPECT_EQ(sheet.nameField()->text(), "Kompressoren");
    EXPECT_EQ(sheet.nameField()->placeholderText(), "Name, z. B. EQ + DYN für Pro Tools");
    EXPECT_TRUE(sheet.nameField()->hasFocus());
    EXPECT_TRUE(
        sheet.noteLabel()->text().startsWith("Die Treffer passen sich deiner aktuellen Sammlung an."));
    EXPECT_FALSE(sheet.refusalLabel()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.width(), 490);
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    sheet.nameField()->setText("  ");
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
}

TEST_F(SavedSearchEditorTest, ReturnInTheFieldSavesANameTheButtonRefuses) {
    SavedSearchEditorView sheet(*store, fresh());
    sheet.show();
    const QString name = repeated("x", 79);
    sheet.nameField()->setText(name + "   ");
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    press(sheet.nameField(), Qt::Key_Return);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(searches().size(), 2u);
    const auto all = searches();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [&](const SavedPluginSearch& s) { return s.name == name.toStdString(); }));
}

TEST_F(SavedSearchEditorTest, ReturnElsewhereOnlySavesWhileTheButtonIsEnabled) {
    SavedSearchEditorView sheet(*store, fresh());
    sheet.show();
    sheet.nameField()->setText(repeated("x", 81));
    press(&sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(searches().size(), 1u);

    sheet.nameField()->setText("Sättigung");
    press(&sheet, Qt::Key_Enter);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(searches().size(), 2u);
}

TEST_F(SavedSearchEditorTest, CancelAndEscapeStoreNothing) {
    for (const bool escape : {false, true}) {
        SavedSearchEditorView sheet(*store, existing());
        sheet.show();
        sheet.nameField()->setText("Anders");
        if (escape)
            press(sheet.nameField(), Qt::Key_Escape);
        else
            sheet.cancelButton()->click();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
    }
    EXPECT_EQ(searches()[0].name, "Kompressoren");
}

} // namespace
