// The "Wert & Bilder" section on an offscreen screen: its overview and five titled blocks, the
// purchase editor opened from its buttons and its menu, a receipt that moves from the menu into
// the list once saved and stays out when cancelled; and screenshots of the section in both schemes.

#include "Orrelin/CatalogueView/CatalogueView.h"
#include "Orrelin/PluginInspector/DetailBlockView.h"
#include "Orrelin/PurchasesView/PurchaseDates.h"
#include "Orrelin/PurchasesView/PurchasesTesting.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "support/SimulatedSystemAppearance.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class CatalogueViewTest : public PurchasesTest {
protected:
    CatalogueViewTest() {
        userDefaults().remove(StudioAppearance::key);
        library = libraryWith({comp, other});
        library.purchases = {receipt("Comp 3 Lizenz", "100", "CHF", {comp.id}, 1),
                             receipt("Acme Bundle", "29.50", "CHF", {comp.id, other.id, "gone"}, 2),
                             receipt("Euro-Upgrade", "10", "EUR", {comp.id}, 3),
                             receipt("Other allein", "45", "EUR", {other.id}, 4)};
    }

    ~CatalogueViewTest() override { page.reset(); }

    CatalogueView& showSection(platform::ColorScheme scheme = platform::ColorScheme::light,
                               CatalogueBlocks blocks = {}) {
        if (!store)
            openWith(library);
        desktop.set(scheme);
        page = std::make_unique<QWidget>();
        StudioAppearance::apply(page.get(), desktop);
        page->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(20, 20, 20, 20);
        draft = store->document().details(comp.id);
        section =
            new CatalogueView(*store,
                              CatalogueInputs{comp, [this] { return draft; },
                                              [this](PluginDetails d) { draft = std::move(d); }, [] {}},
                              std::move(blocks), CatalogueServices{&desktop, [] { return purchaseDay(20); }});
        layout->addWidget(section);
        page->setFixedWidth(620);
        page->show();
        events();
        page->adjustSize();
        events();
        return *section;
    }

    std::vector<std::string> listedTitles() const {
        std::vector<std::string> out;
        for (const auto& entry : section->model().entries())
            out.push_back(entry.title.toStdString());
        return out;
    }

    QString save(const char* name, platform::ColorScheme scheme, const QStringList& texts) {
        for (int i = 0; i < 2; ++i) {
            events();
            page->adjustSize();
        }
        const QString file =
            screenshotFolder() + QStringLiteral("/%1-%2.png")
                                     .arg(QString::fromUtf8(name), scheme == platform::ColorScheme::dark
                                                                       ? QStringLiteral("dark")
                                                                       : QStringLiteral("light"));
        EXPECT_TRUE(saveScreenshot(page, file, texts));
        return file;
    }

    Plugin comp = makePlugin("Comp 3");
    Plugin other = makePlugin("Other");
    Library library;
    PluginDetails draft;
    SimulatedSystemAppearance desktop;
    std::unique_ptr<QWidget> page;
    CatalogueView* section = nullptr;
};

} // namespace

TEST_F(CatalogueViewTest, TheSectionShowsItsOverviewAndFiveBlocksWithTheGivenBlocksInTheirPlaces) {
    int appeared = 0;
    CatalogueBlocks blocks;
    blocks.price = [&](CatalogueViewModel& model) -> QWidget* {
        QObject::connect(&model, &CatalogueViewModel::appeared, [&] { ++appeared; });
        return new QLabel(QStringLiteral("Preisblock"));
    };
    auto& view = showSection(platform::ColorScheme::light, std::move(blocks));
    EXPECT_GE(appeared, 1) << "the blocks refill their fields as the section comes on screen";
    const std::pair<CatalogueView::Block, const char*> titles[] = {
        {CatalogueView::Block::price, "Öffentlicher Vergleichspreis"},
        {CatalogueView::Block::purchases, "Deine tatsächlichen Käufe"},
        {CatalogueView::Block::research, "Bilder und Preise beim Hersteller suchen"},
        {CatalogueView::Block::imageSources, "Bildquellen für dieses Plugin"},
        {CatalogueView::Block::ownImages, "Eigene Bilder"}};
    int previousBottom = view.overview()->geometry().bottom();
    for (const auto& [which, title] : titles) {
        DetailBlockView* block = view.block(which);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->titleLabel()->text(), QString::fromUtf8(title));
        // In this order, 18 points apart.
        EXPECT_EQ(block->geometry().top() - previousBottom - 1, CatalogueView::spacing) << title;
        previousBottom = block->geometry().bottom();
    }
    bool priceBlockShown = false;
    for (auto* l : view.block(CatalogueView::Block::price)->findChildren<QLabel*>())
        priceBlockShown |= l->text() == "Preisblock";
    EXPECT_TRUE(priceBlockShown);

    EXPECT_EQ(view.priceValue()->text(), "Noch offen");
    EXPECT_EQ(view.purchasesValue()->text(), "CHF\u00a0129.50 · EUR\u00a010.00");
    EXPECT_EQ(view.purchasesNote()->text(), "Enthält Bundle-Beträge ohne Aufteilung");
    EXPECT_EQ(view.purchasesValue()->palette().color(QPalette::WindowText),
              Studio::accent.resolve(platform::ColorScheme::light));
    EXPECT_EQ(listedTitles(), (std::vector<std::string>{"Comp 3 Lizenz", "Acme Bundle", "Euro-Upgrade"}));
    EXPECT_TRUE(view.assignButton()->isVisible());
}

TEST_F(CatalogueViewTest, AReceiptFromTheMenuIsAssignedOnlyWhenSaved) {
    auto& view = showSection();
    QMenu* menu = view.assignButton()->menu();
    ASSERT_EQ(menu->actions().size(), 1);
    // The date in the user's locale.
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Other allein · EUR\u00a045.00 · ") +
                                              PurchaseDates::abbreviated(purchaseDay(4)) +
                                              QStringLiteral(" …"));

    // Cancelled: nothing assigned.
    menu->actions()[0]->trigger();
    events();
    ASSERT_NE(view.editorSheet(), nullptr);
    EXPECT_TRUE(view.editorSheet()->editor().selected().contains(comp.id));
    EXPECT_TRUE(view.editorSheet()->editor().selected().contains(other.id));
    view.editorSheet()->cancelButton()->click();
    events();
    EXPECT_EQ(view.editorSheet(), nullptr);
    EXPECT_FALSE(view.model().state.editingPurchase);
    EXPECT_EQ(listedTitles().size(), 3u);

    // Saved: it leaves the menu, joins the list and the euro total.
    menu->actions()[0]->trigger();
    events();
    ASSERT_NE(view.editorSheet(), nullptr);
    view.editorSheet()->saveButton()->click();
    events();
    EXPECT_EQ(view.editorSheet(), nullptr);
    EXPECT_EQ(listedTitles(),
              (std::vector<std::string>{"Comp 3 Lizenz", "Acme Bundle", "Euro-Upgrade", "Other allein"}));
    EXPECT_FALSE(view.assignButton()->isVisible());
    EXPECT_EQ(view.purchasesValue()->text(), "CHF\u00a0129.50 · EUR\u00a055.00");
}

TEST_F(CatalogueViewTest, NewAndEditButtonsOpenTheEditorForThisPlugin) {
    auto& view = showSection();
    const auto edits = view.editButtons();
    ASSERT_EQ(edits.size(), 3u);
    edits[1]->click();
    events();
    ASSERT_NE(view.editorSheet(), nullptr);
    EXPECT_EQ(view.editorSheet()->headingLabel()->text(), "Kauf bearbeiten");
    EXPECT_EQ(view.editorSheet()->editor().selected(), (std::set<std::string>{comp.id, other.id, "gone"}));
    view.editorSheet()->cancelButton()->click();
    events();

    view.newPurchaseButton()->click();
    events();
    PurchaseEditorView* sheet = view.editorSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->headingLabel()->text(), "Kauf erfassen");
    EXPECT_EQ(sheet->editor().selected(), std::set<std::string>{comp.id});
    EXPECT_EQ(sheet->pluginList()->count(), 1);
    sheet->titleField()->setText(QStringLiteral("Comp 3 Upgrade"));
    sheet->amountField()->setText(QStringLiteral("12,5"));
    sheet->saveButton()->click();
    events();
    EXPECT_EQ(view.editorSheet(), nullptr);
    EXPECT_EQ(view.purchasesValue()->text(), "CHF\u00a0142.00 · EUR\u00a010.00");
    EXPECT_EQ(saved().purchases.back().date, purchaseDay(20));
}

TEST_F(CatalogueViewTest, Screenshots) {
    for (const auto scheme : {platform::ColorScheme::light, platform::ColorScheme::dark}) {
        showSection(scheme);
        EXPECT_TRUE(QFileInfo::exists(
            save("catalogue-section", scheme,
                 {QString::fromUtf8("Öffentlicher Preis"), QString::fromUtf8("Noch offen"),
                  QString::fromUtf8("Deine Käufe"), QString::fromUtf8("CHF\u00a0129.50 · EUR\u00a010.00"),
                  QString::fromUtf8("Enthält Bundle-Beträge ohne Aufteilung"),
                  QString::fromUtf8("Deine tatsächlichen Käufe"), QString::fromUtf8("Acme Bundle"),
                  QString::fromUtf8("Bundle für 3 Produkte. Der Gesamtbetrag zählt nur einmal."),
                  QString::fromUtf8("Neuen Kauf erfassen …"), QString::fromUtf8("Vorhandenem Beleg zuordnen"),
                  QString::fromUtf8("Eigene Bilder")})));
    }
}
