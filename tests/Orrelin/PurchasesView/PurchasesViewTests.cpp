// The "Käufe & Werte" panel on an offscreen screen: the empty library, a receipt recorded, edited
// and deleted through its buttons, sheet and dialog, the search's placeholder; and screenshots of
// the panel and of the editor sheet in both schemes.

#include "Orrelin/PurchasesView/PurchasesView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioEmptyState.h"
#include "PluginCore/Model/MarketQuote.h"
#include "PurchasesTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// Drives the panel as a user would, by clicks, typed text and key events sent to its widgets, and
// checks the visible labels and the store's document. showPanel() opens the store from `library`
// if none is open, sets the simulated desktop scheme and builds a panel over that store, so a test
// fills `library` before the call. After a click that opens or closes a sheet or dialog, events()
// runs before the accessor is read again. The panel refers to the store and to `desktop` and must
// be gone before either.
class PurchasesViewTest : public PurchasesTest {
protected:
    // A stored appearance choice is dropped, so the panel follows the scheme set on `desktop`.
    PurchasesViewTest() { userDefaults().remove(StudioAppearance::key); }
    // The body runs before the members and the base class are destroyed, so the panel goes while
    // the store and `desktop` still exist.
    ~PurchasesViewTest() override { panel.reset(); }

    PurchasesView& showPanel(platform::ColorScheme scheme = platform::ColorScheme::light) {
        if (!store)
            openWith(library);
        desktop.set(scheme);
        // The scheme is set before the panel exists, so it is built in the wanted one. The clock
        // handed over stands still on 31 January 2026, 30 days after the first.
        panel = std::make_unique<PurchasesView>(
            *store, PurchasesViewServices{&desktop, [] { return purchaseDay(30); }});
        StudioAppearance::apply(panel.get(), desktop);
        panel->resize(900, 900);
        panel->show();
        events();
        return *panel;
    }

    // isVisibleTo() asks whether the label would show if `root` did, so a hidden parent between
    // the two rules it out. The text has to match in full.
    static bool shows(QWidget* root, const QString& text) {
        for (auto* label : root->findChildren<QLabel*>())
            if (label->isVisibleTo(root) && label->text() == text)
                return true;
        return false;
    }

    // The assertion leaves just this helper, so after a null dialog the calling test goes on. The
    // loop returns at the first button with the text; falling out of it is the failure.
    static void press(QMessageBox* dialog, const char* title) {
        ASSERT_NE(dialog, nullptr);
        for (auto* button : dialog->buttons())
            if (button->text() == QString::fromUtf8(title))
                return button->click();
        ADD_FAILURE() << "no button " << title;
    }

    // Gives names such as purchases-panel-dark.png. A failed check is recorded and the path is
    // still returned, so the caller can test for the file as well.
    QString save(QWidget& widget, const char* name, platform::ColorScheme scheme, const QStringList& texts) {
        events();
        const QString file =
            screenshotFolder() + QStringLiteral("/%1-%2.png")
                                     .arg(QString::fromUtf8(name), scheme == platform::ColorScheme::dark
                                                                       ? QStringLiteral("dark")
                                                                       : QStringLiteral("light"));
        EXPECT_TRUE(saveScreenshot(widget, file, texts));
        return file;
    }

    // Members are initialised in the order of their declaration, so both plug-ins must stand above
    // `library`, which is built from them.
    Plugin comp = makePlugin("Comp 3", "Acme");
    Plugin verb = makePlugin("Verb", "Beta Labs");
    Library library = libraryWith({comp, verb});
    SimulatedSystemAppearance desktop;
    std::unique_ptr<PurchasesView> panel;
};

} // namespace

// Empty means without receipts here: the fixture's two plug-ins are in the library.
TEST_F(PurchasesViewTest, AnEmptyLibraryOffersTheFirstReceiptWithoutASearch) {
    auto& view = showPanel();
    EXPECT_TRUE(view.emptyState()->isVisible());
    EXPECT_EQ(view.emptyState()->title(), "Dein erster Kaufbeleg");
    EXPECT_FALSE(view.searchChrome()->isVisible());
    EXPECT_FALSE(view.noResults()->isVisible());
    EXPECT_TRUE(view.addButton()->isVisible());
    EXPECT_EQ(view.addButton()->text(), "Kauf erfassen …");
    EXPECT_TRUE(shows(view.page(), "Tatsächlich bezahlt"));
    // Without a receipt the panel shows this text instead of a paid amount.
    EXPECT_TRUE(shows(view.page(), "Noch nicht erfasst"));
}

TEST_F(PurchasesViewTest, AReceiptIsRecordedEditedAndDeletedThroughThePanel) {
    auto& view = showPanel();
    // Escape closes the sheet without a change.
    view.addButton()->click();
    events();
    ASSERT_NE(view.editorSheet(), nullptr);
    view.editorSheet()->titleField()->setText(QStringLiteral("Verworfen"));
    // Sent straight to the sheet, so the result does not depend on which field has the focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view.editorSheet(), &escape);
    events();
    EXPECT_EQ(view.editorSheet(), nullptr);
    EXPECT_TRUE(store->document().library().purchases.empty());

    view.addButton()->click();
    events();
    // Fetched anew, since the sheet that Escape closed is gone.
    PurchaseEditorView* sheet = view.editorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->selectedOnlyToggle()->isChecked());
    EXPECT_FALSE(sheet->selectedOnlyToggle()->isEnabled());
    EXPECT_EQ(sheet->selectedOnlyToggle()->text(), "Nur Auswahl (0)");
    // The plug-ins are missing too, but the label names the title first.
    EXPECT_EQ(sheet->messageLabel()->text(), "Gib dem Kauf einen Namen.");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->titleField()->setText(QStringLiteral("Studio Bundle"));
    // A comma is taken as the decimal sign, and the code's small letters become capitals: «199,9»
    // and «eur» end as EUR 199.90 in the panel.
    sheet->amountField()->setText(QStringLiteral("199,9"));
    sheet->currencyField()->setText(QStringLiteral("eur"));
    ASSERT_EQ(sheet->pluginList()->count(), 2);
    sheet->pluginList()->item(0)->setCheckState(Qt::Checked);
    sheet->pluginList()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(sheet->selectedOnlyToggle()->text(), "Nur Auswahl (2)");
    // Return does nothing while the validation names a problem, and saves once it names none.
    sheet->currencyField()->setText(QStringLiteral("euro"));
    // Title, amount and plug-ins are filled in by now, so the four-letter code is what holds the
    // save back.
    EXPECT_EQ(sheet->messageLabel()->text(), "Gib einen Währungscode ein, z. B. CHF oder EUR.");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &enter);
    events();
    EXPECT_EQ(view.editorSheet(), sheet);
    sheet->currencyField()->setText(QStringLiteral("eur"));
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_FALSE(sheet->messageLabel()->isVisibleTo(sheet));
    // This closes the sheet; `sheet` is assigned again before its next use.
    QCoreApplication::sendEvent(sheet, &enter);
    events();
    EXPECT_EQ(view.editorSheet(), nullptr);
    EXPECT_TRUE(shows(view.page(), "Studio Bundle"));
    EXPECT_TRUE(shows(view.page(), "EUR\u00a0199.90"));
    EXPECT_TRUE(shows(view.page(), "Comp 3 · Verb"));
    EXPECT_TRUE(view.searchChrome()->isVisible());

    // Editing keeps the receipt in its place.
    ASSERT_EQ(view.editButtons().size(), 1u);
    view.editButtons()[0]->click();
    events();
    sheet = view.editorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->headingLabel()->text(), "Kauf bearbeiten");
    // The field holds the plain number, with a point and without the second decimal place that the
    // panel's label adds.
    EXPECT_EQ(sheet->amountField()->text(), "199.9");
    sheet->amountField()->setText(QStringLiteral("149"));
    sheet->saveButton()->click();
    events();
    // Still one receipt: saving replaced the edited one instead of adding a second.
    ASSERT_EQ(store->document().library().purchases.size(), 1u);
    EXPECT_TRUE(shows(view.page(), "EUR\u00a0149.00"));

    // "Abbrechen" in the dialog keeps it; "Kaufbeleg löschen" removes it.
    ASSERT_EQ(view.deleteButtons().size(), 1u);
    EXPECT_EQ(view.deleteButtons()[0]->accessibleName(), "Kaufbeleg «Studio Bundle» löschen");
    EXPECT_EQ(view.deleteButtons()[0]->toolTip(), "Kaufbeleg löschen");
    view.deleteButtons()[0]->click();
    events();
    ASSERT_NE(view.deleteDialog(), nullptr);
    EXPECT_EQ(view.deleteDialog()->text(), "Kaufbeleg «Studio Bundle» löschen?");
    press(view.deleteDialog(), "Abbrechen");
    events();
    EXPECT_EQ(view.deleteDialog(), nullptr);
    EXPECT_EQ(store->document().library().purchases.size(), 1u);
    // The button is asked for again rather than kept from before the dialog, so the test does not
    // rely on the rows staying the same widgets.
    view.deleteButtons()[0]->click();
    events();
    press(view.deleteDialog(), "Kaufbeleg löschen");
    events();
    EXPECT_TRUE(store->document().library().purchases.empty());
    EXPECT_TRUE(view.emptyState()->isVisible());
    EXPECT_TRUE(saved().purchases.empty());
}

TEST_F(PurchasesViewTest, ASearchWithoutMatchesShowsItsPlaceholderAndKeepsTheTotals) {
    library.purchases = {receipt("Comp-Lizenz", "100", "CHF", {comp.id}, 1)};
    auto& view = showPanel();
    view.searchField()->setText(QStringLiteral("Nichts"));
    events();
    EXPECT_TRUE(view.noResults()->isVisible());
    EXPECT_EQ(view.noResults()->title(), "Keine Ergebnisse für «Nichts»");
    EXPECT_TRUE(view.editButtons().empty());
    EXPECT_TRUE(shows(view.page(), "CHF\u00a0100.00"));
    // Verb is installed, but no receipt contains it, so its name gives no hit.
    view.searchField()->setText(QStringLiteral("verb"));
    events();
    EXPECT_TRUE(view.noResults()->isVisible());
    // The title has a hyphen after Comp, so this hit must come from the plug-in's name, with case
    // ignored.
    view.searchField()->setText(QStringLiteral("COMP 3"));
    events();
    EXPECT_FALSE(view.noResults()->isVisible());
    EXPECT_EQ(view.editButtons().size(), 1u);
}

TEST_F(PurchasesViewTest, AnEmptyPickerShowsItsTextOverTheList) {
    library.purchases = {receipt("Ohne Plugins", "5", "CHF", {}, 1)};
    auto& view = showPanel();
    // Editing a receipt without plug-ins starts with the toggle on, so the list is empty although
    // two plug-ins are installed.
    view.editButtons()[0]->click();
    events();
    PurchaseEditorView* sheet = view.editorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pluginList()->count(), 0);
    QLabel* empty = sheet->emptyListLabel();
    ASSERT_TRUE(empty->isVisibleTo(sheet));
    EXPECT_EQ(empty->text(), "Keine Treffer in der Auswahl. Deaktiviere «Nur Auswahl».");
    // geometry() counts from the label's parent and rect() from the list itself, so comparing the
    // centres relies on a shared origin.
    EXPECT_EQ(empty->geometry().center().y(), sheet->pluginList()->rect().center().y());
    EXPECT_GT(empty->width(), sheet->pluginList()->width() / 2);
    EXPECT_EQ(sheet->messageLabel()->text(), "Wähle mindestens ein Plugin aus.");
    // Switched off, all plug-ins are listed and the toggle stays off until one is ticked.
    sheet->selectedOnlyToggle()->click();
    events();
    EXPECT_EQ(sheet->pluginList()->count(), 2);
    EXPECT_FALSE(empty->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->selectedOnlyToggle()->isEnabled());
}

// Needs no store or panel, as sheetHeight() is static. Without a screen height the upper bound
// applies. 715 is the edge, since 715 - 90 = 625; below it the sheet shrinks, as in 600 - 90 =
// 510.
TEST(PurchaseEditorSheet, ItsHeightIsTheScreensLess90AndAtMost625) {
    EXPECT_EQ(PurchaseEditorView::sheetHeight(std::nullopt), 625);
    EXPECT_EQ(PurchaseEditorView::sheetHeight(1000), 625);
    EXPECT_EQ(PurchaseEditorView::sheetHeight(715), 625);
    EXPECT_EQ(PurchaseEditorView::sheetHeight(600), 510);
}

TEST_F(PurchasesViewTest, Screenshots) {
    // Just Comp 3 has a quote, so the comparison total is CHF 129.00, close to but distinct from
    // the paid 100 + 29.50 = 129.50.
    library.details[comp.id].quote =
        MarketQuote(Money(*Decimal::parse("129"), "CHF"), "https://acme.example/comp", "Comp 3",
                    Date::fromSecondsSinceReference(10));
    // Two installed and two unknown ids make the four in the bundle heading. The editor also
    // counts four as chosen and mentions the two unknown ones separately.
    std::vector<std::string> bundle{comp.id, verb.id, "gone-1", "gone-2"};
    library.purchases = {receipt("Comp 3 Lizenz", "100", "CHF", {comp.id}, 1),
                         receipt("Studio Bundle", "299", "EUR", bundle, 3),
                         receipt("Verb Update", "29.50", "CHF", {verb.id}, 2)};
    for (const auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark}) {
        auto& view = showPanel(scheme);
        EXPECT_TRUE(QFileInfo::exists(save(
            view, "purchases-panel", scheme,
            {QString::fromUtf8("Käufe & Werte"), QString::fromUtf8("Tatsächlich bezahlt"),
             QString::fromUtf8("CHF\u00a0129.50"), QString::fromUtf8("EUR\u00a0299.00"),
             QString::fromUtf8("Öffentliche Vergleichspreise"), QString::fromUtf8("CHF\u00a0129.00"),
             QString::fromUtf8("Wie werden die Summen berechnet?"), QString::fromUtf8("Kaufbelege"),
             QString::fromUtf8("Kauf erfassen …"), QString::fromUtf8("Studio Bundle"),
             QString::fromUtf8("Plugins im Bundle · 4"), QString::fromUtf8("Beleg oder Plugin suchen")})));

        // The first button belongs to Studio Bundle, whose day 3 is the newest.
        view.editButtons()[0]->click();
        events();
        PurchaseEditorView* sheet = view.editorSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(QFileInfo::exists(
            save(*sheet, "purchase-editor", scheme,
                 {QString::fromUtf8("Kauf bearbeiten"), QString::fromUtf8("Bezahlt inkl. Steuern"),
                  QString::fromUtf8("Währung"), QString::fromUtf8("Kaufdatum"),
                  QString::fromUtf8("Plugins zuordnen"), QString::fromUtf8("Nur Auswahl (4)"),
                  QString::fromUtf8("2 frühere, nicht installierte Zuordnungen bleiben erhalten."),
                  QString::fromUtf8("Abbrechen"), QString::fromUtf8("Kauf speichern")})));
        sheet->cancelButton()->click();
        events();
        // The panel goes before the store it refers to. With the store gone as well, the next pass
        // opens a new one from `library`, so both schemes start from the same receipts.
        panel.reset();
        store.reset();
    }
}
