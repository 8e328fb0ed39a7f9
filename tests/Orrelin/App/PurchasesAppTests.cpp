// Purchase receipts through the application as `main` assembles it: one recorded in the
// "Käufe & Werte" panel, one recorded and one edited in the inspector's value section, one deleted
// in the panel; after a restart the library file holds exactly that, and the views show it again.

#include "Orrelin/App/AppTesting.h"
#include "Orrelin/App/LibraryWindow.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/CatalogueView/CatalogueView.h"
#include "Orrelin/MainWindow/Content/ContentView.h"
#include "Orrelin/MainWindow/Results/DetailBrowserInspector.h"
#include "Orrelin/MainWindow/Results/DetailBrowserView.h"
#include "Orrelin/MainWindow/Window/MainWindowFrame.h"
#include "Orrelin/MainWindow/Window/MainWindowSheets.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/MainWindow/Window/MainWindowToolbar.h"
#include "Orrelin/MainWindow/Window/ToolbarSymbolButton.h"
#include "Orrelin/PurchasesView/PurchasesView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Model/MarketQuote.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

class PurchasesApp : public ::testing::Test {
protected:
    void TearDown() override { stop(); }

    void start() {
        app = std::make_unique<OrrelinApp>(OrrelinApp::assemble(
            env.simulated.platform(), env.scheduler, LibraryWriter::shared(), env.settings, env.library()));
        app->openWindow(AppWindows::mainID);
        content = qobject_cast<ContentView*>(app->libraryWindow()->content());
        ASSERT_NE(content, nullptr);
    }

    void stop() {
        app.reset();
        QThreadPool::globalInstance()->waitForDone();
        LibraryWriter::shared().flush();
    }

    static void events() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    PurchasesView* panel() {
        content->model().state.section = "purchases";
        content->model().update();
        events();
        return qobject_cast<PurchasesView*>(content->frame().panel("purchases").content());
    }

    CatalogueView* catalogue(const Plugin& plugin) {
        content->model().state.section = "all";
        content->model().open(plugin, 1);
        events();
        auto* inspector = qobject_cast<DetailBrowserInspector*>(content->detailBrowser()->inspector());
        return inspector ? &inspector->catalogue() : nullptr;
    }

    static void fill(PurchaseEditorView* sheet, const char* title, const char* amount, const char* currency) {
        sheet->titleField()->setText(QString::fromUtf8(title));
        sheet->amountField()->setText(QString::fromUtf8(amount));
        sheet->currencyField()->setText(QString::fromUtf8(currency));
    }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
    ContentView* content = nullptr;
    Plugin comp = makePlugin("Comp 3", "Acme");
    Plugin verb = makePlugin("Verb", "Beta Labs");
};

TEST_F(PurchasesApp, ReceiptsAddedEditedAndDeletedInTheViewsSurviveARestart) {
    LibraryFile::save(env.library(), libraryWith({comp, verb}));
    start();

    // Recorded in the panel, for both plug-ins.
    PurchasesView* receipts = panel();
    ASSERT_NE(receipts, nullptr);
    receipts->addButton()->click();
    events();
    PurchaseEditorView* sheet = receipts->editorSheet();
    ASSERT_NE(sheet, nullptr);
    fill(sheet, "Studio Bundle", "199,9", "eur");
    for (int i = 0; i < sheet->pluginList()->count(); ++i)
        sheet->pluginList()->item(i)->setCheckState(Qt::Checked);
    sheet->saveButton()->click();
    events();
    ASSERT_EQ(app->store().document().library().purchases.size(), 1u);

    // Recorded in the value section of Comp 3, then the bundle edited there.
    CatalogueView* section = catalogue(comp);
    ASSERT_NE(section, nullptr);
    // The section reads the inspector's draft: an unsaved free offer shows at once.
    auto* inspector = qobject_cast<DetailBrowserInspector*>(content->detailBrowser()->inspector());
    PluginDetails draft = inspector->inspector().draft();
    draft.freeOffer = FreeOffer{"https://acme.example/free", Date::fromSecondsSinceReference(1)};
    inspector->inspector().setDraft(draft);
    events();
    EXPECT_EQ(section->priceValue()->text(), "Kostenlos");
    EXPECT_EQ(section->priceNote()->text(), "Vergleichswert, kein Wiederverkaufswert");
    section->newPurchaseButton()->click();
    events();
    ASSERT_NE(section->editorSheet(), nullptr);
    fill(section->editorSheet(), "Comp 3 Einzel", "49", "CHF");
    section->editorSheet()->saveButton()->click();
    events();
    ASSERT_EQ(section->editButtons().size(), 2u);
    section->editButtons()[0]->click();
    events();
    ASSERT_NE(section->editorSheet(), nullptr);
    section->editorSheet()->amountField()->setText(QStringLiteral("149.50"));
    section->editorSheet()->saveButton()->click();
    events();
    EXPECT_EQ(section->purchasesValue()->text(), "CHF\u00a049.00 · EUR\u00a0149.50");

    // A third one, deleted again in the panel.
    receipts = panel();
    ASSERT_NE(receipts, nullptr);
    receipts->addButton()->click();
    events();
    fill(receipts->editorSheet(), "Fehlkauf", "5", "CHF");
    receipts->editorSheet()->pluginList()->item(1)->setCheckState(Qt::Checked);
    receipts->editorSheet()->saveButton()->click();
    events();
    ASSERT_EQ(app->store().document().library().purchases.size(), 3u);
    ASSERT_EQ(receipts->deleteButtons().size(), 3u);
    // Newest first: the three share the day of the simulated clock, so library order holds.
    receipts->deleteButtons()[2]->click();
    events();
    ASSERT_NE(receipts->deleteDialog(), nullptr);
    EXPECT_EQ(receipts->deleteDialog()->text(), "Kaufbeleg «Fehlkauf» löschen?");
    for (auto* button : receipts->deleteDialog()->buttons())
        if (button->text() == "Kaufbeleg löschen")
            button->click();
    events();

    stop();
    const Library stored = LibraryFile::load(env.library()).value();
    ASSERT_EQ(stored.purchases.size(), 2u);
    EXPECT_EQ(stored.purchases[0].title, "Studio Bundle");
    EXPECT_EQ(stored.purchases[0].money, Money(*Decimal::parse("149.50"), "EUR"));
    std::vector<std::string> both{comp.id, verb.id};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(stored.purchases[0].productIDs, both);
    EXPECT_EQ(stored.purchases[1].title, "Comp 3 Einzel");
    EXPECT_EQ(stored.purchases[1].productIDs, std::vector<std::string>{comp.id});

    // The views show the same after the restart.
    start();
    section = catalogue(comp);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->purchasesValue()->text(), "CHF\u00a049.00 · EUR\u00a0149.50");
    // The toolbar's button records a new receipt for the plug-in selected in the window.
    content->frame().toolbar().purchaseButton()->click();
    events();
    auto* fromToolbar =
        qobject_cast<PurchaseEditorView*>(content->sheets().sheet(MainWindowSheets::Sheet::purchaseEditor));
    ASSERT_NE(fromToolbar, nullptr);
    EXPECT_EQ(fromToolbar->editor().selected(), std::set<std::string>{comp.id});
    fromToolbar->cancelButton()->click();
    events();
    EXPECT_EQ(content->sheets().sheet(MainWindowSheets::Sheet::purchaseEditor), nullptr);

    receipts = panel();
    ASSERT_NE(receipts, nullptr);
    EXPECT_EQ(receipts->model().paidLines(), (QStringList{"CHF\u00a049.00", "EUR\u00a0149.50"}));
    EXPECT_EQ(receipts->editButtons().size(), 2u);
}

} // namespace
} // namespace qel::test
