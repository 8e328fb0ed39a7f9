// The comparison price block on screen over a real inspector and store: typing a price, saving it,
// its saved state against the store, removing it and the offer, and the refill when the section
// comes on screen again.

#include "CatalogueTesting.h"
#include "Orrelin/StyleKit/StudioSelect.h"

#include <QLabel>
#include <QMenu>

namespace qel::test {
namespace {

const std::string productPage = "https://www.acme-audio.example/comp-3";

bool showsText(QWidget* root, const QString& text) {
    for (auto* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    for (auto* button : root->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(root) && button->text() == text)
            return true;
    return false;
}

void pickCurrency(ComparisonPriceBlockView& view, const QString& code) {
    std::unique_ptr<QMenu> menu(view.currencySelect()->buildMenu());
    for (QAction* action : menu->actions())
        if (action->text() == code)
            action->trigger();
}

class PriceBlockTest : public CatalogueTest {
protected:
    Plugin comp = makePlugin("Comp 3");

    ComparisonPriceBlockView& block() { return *blocks->priceBlock(); }
};

TEST_F(PriceBlockTest, ATypedPriceIsSavedAndThenReadsSaved) {
    openWith(libraryWith({comp}));
    showBlocks(comp);
    auto& view = block();
    EXPECT_EQ(view.saveButton()->text(), "Vergleichspreis speichern");
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_FALSE(view.messageLabel()->isVisibleTo(page.get())) << "an empty amount has no message";

    type(view.amountField(), "129,5");
    EXPECT_TRUE(view.messageLabel()->isVisibleTo(page.get()));
    EXPECT_EQ(view.messageLabel()->text(), "Ergänze die öffentliche Webadresse der Preisquelle.");
    pickCurrency(view, "EUR");
    type(view.sourceField(), QString::fromStdString("  " + productPage));
    EXPECT_FALSE(view.messageLabel()->isVisibleTo(page.get()));
    ASSERT_TRUE(view.saveButton()->isEnabled());
    view.saveButton()->click();
    QCoreApplication::processEvents();

    const PluginDetails saved = stored(comp);
    ASSERT_TRUE(saved.quote);
    EXPECT_EQ(saved.quote->money, Money(Decimal::parse("129.5").value(), "EUR"));
    EXPECT_EQ(saved.quote->source, "  " + productPage) << "kept as typed";
    EXPECT_EQ(saved.quote->productName, "Comp 3");
    EXPECT_EQ(view.saveButton()->text(), "Vergleichspreis gespeichert");
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_TRUE(showsText(page.get(), "Erfasster Preis"));
    EXPECT_TRUE(showsText(page.get(), QString::fromUtf8("EUR\u00a0129.50")));
    EXPECT_TRUE(view.taxHint()->isVisibleTo(page.get()));

    type(view.amountField(), "129.50");
    EXPECT_EQ(view.saveButton()->text(), "Vergleichspreis gespeichert") << "compared as numbers";
    type(view.amountField(), "12.345");
    EXPECT_EQ(view.messageLabel()->text(), "Gib einen Betrag ab 0 mit höchstens zwei Nachkommastellen ein.");
    EXPECT_FALSE(view.saveButton()->isEnabled());
}

TEST_F(PriceBlockTest, RemovingTheOfferRevealsThePriceAndRemovingThePriceKeepsTheFields) {
    Library library = libraryWith({comp});
    library.details[comp.id].quote = MarketQuote(Money(Decimal(129), "EUR"), productPage, "Comp 3",
                                                 Date::fromSecondsSince1970(1790000000));
    library.details[comp.id].freeOffer = FreeOffer{productPage, Date::fromSecondsSince1970(1790000000)};
    openWith(library);
    showBlocks(comp);
    auto& view = block();
    EXPECT_TRUE(showsText(page.get(), "Beim Hersteller kostenlos erhältlich"));
    EXPECT_TRUE(showsText(page.get(), "Herstellerquelle öffnen"));
    EXPECT_TRUE(view.taxHint()->isVisibleTo(page.get()));
    EXPECT_EQ(view.amountField()->text(), "129") << "refilled in plain digits";

    ASSERT_TRUE(view.removeButton());
    EXPECT_EQ(view.removeButton()->text(), "Preisangabe entfernen");
    view.removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(stored(comp).freeOffer);
    EXPECT_TRUE(stored(comp).quote);
    EXPECT_TRUE(showsText(page.get(), "Erfasster Preis"));
    EXPECT_EQ(view.saveButton()->text(), "Vergleichspreis gespeichert");

    ASSERT_TRUE(view.removeButton());
    EXPECT_EQ(view.removeButton()->text(), "Vergleichspreis entfernen");
    view.removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(stored(comp).quote);
    EXPECT_FALSE(view.taxHint()->isVisibleTo(page.get()));
    EXPECT_EQ(view.amountField()->text(), "129");
    EXPECT_EQ(view.saveButton()->text(), "Vergleichspreis speichern");
    EXPECT_TRUE(view.saveButton()->isEnabled()) << "the same price can be saved again at once";
}

TEST_F(PriceBlockTest, AnUnlistedCurrencyIsRefilledAndShownByTheChooser) {
    Library library = libraryWith({comp});
    library.details[comp.id].quote = MarketQuote(Money(Decimal(990), "SEK"), productPage, "Comp 3",
                                                 Date::fromSecondsSince1970(1790000000));
    openWith(library);
    showBlocks(comp);
    auto& view = block();
    EXPECT_EQ(view.currencySelect()->model().displayValue(), "SEK");
    EXPECT_EQ(view.saveButton()->text(), "Vergleichspreis gespeichert");
    // The chooser offers the five fixed currencies.
    auto* menu = view.currencySelect()->buildMenu();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"CHF", "EUR", "USD", "GBP", "JPY"}));
    delete menu;
}

} // namespace
} // namespace qel::test
