/*
 * Shows the product research for the plug-in held by the catalogue state and passes the user's
 * choices on. Control runs in a circle: a button changes the state or starts work in the store,
 * these emit `changed`, and refresh() reads everything again and updates the widgets. Most widgets
 * live as long as the block, while the suggestion cards and the checked pages are rebuilt in their
 * own layout slots, and only when their data differs from what is shown. Taking over a fact edits
 * the draft through ProductAdoption, whereas a picture goes to the image loader.
 */
#include "Orrelin/CatalogueView/ProductResearchBlockView.h"

#include "Orrelin/CatalogueView/CatalogueImages.h"
#include "Orrelin/CatalogueView/CatalogueState.h"
#include "Orrelin/CatalogueView/CatalogueStyle.h"
#include "Orrelin/CatalogueView/ProductCandidateView.h"
#include "Orrelin/PluginInspector/DetailFieldView.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Catalogue/ProductAdoption.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Web/ProductPage.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

namespace qel {

namespace {

// Takes the time from the store's clock, so the dates follow whatever clock the store was given.
// Fractions are kept: 1500 milliseconds after the epoch become 1.5 seconds.
Date wallNow(const Store& store) {
    return Date::fromSecondsSince1970(
        std::chrono::duration<double>(store.clock().wallNow().time_since_epoch()).count());
}

} // namespace

// Holds references to the state and the image loader, so both must outlive the block. Widgets are
// created in their display order, and the closing refresh() fills in what depends on current data.
ProductResearchBlockView::ProductResearchBlockView(CatalogueState& state, CatalogueImages& images,
                                                   QWidget* parent)
    : QWidget(parent), state_(state), images_(images) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The hint is looked up once for the layout. Without one, suggest_, hintAddress_ and hintNote_
    // stay null for good.
    if (const auto hint = ProductHints::hint(state_.plugin())) {
        suggest_ = catalogue::button(localized("Offizielle Seite vorschlagen"), this);
        connect(suggest_, &QPushButton::clicked, this, [this] { suggestOfficialPage(); });
        column->addWidget(suggest_, 0, Qt::AlignLeft);
        hintAddress_ =
            catalogue::label(QString::fromStdString(hint->website), catalogue::caption(), "muted", this);
        hintAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(hintAddress_);
        // refresh() hides the button and the address once the draft has a website, but leaves this
        // note visible.
        if (hint->note) {
            hintNote_ =
                catalogue::label(QString::fromStdString(*hint->note), catalogue::callout(), "orange", this);
            column->addWidget(hintNote_);
        }
    }
    search_ = catalogue::link(
        localized("Hersteller im Web suchen"),
        [this] { state_.open(ProductHints::searchURL(state_.plugin()).text); }, this, catalogue::callout());
    column->addWidget(search_, 0, Qt::AlignLeft);
    website_ = new DetailFieldView(
        DetailField("Produktseite", "https://…",
                    Binding<std::string>{[this] { return state_.draft().website; },
                                         [this](const std::string& text) {
                                             // The inspector saves the draft's own fields by itself.
                                             state_.edit([&](PluginDetails& draft) { draft.website = text; });
                                         }}),
        this);
    column->addWidget(website_);
    research_ = catalogue::button(localized("Bilder & Preise suchen"), this);
    connect(research_, &QPushButton::clicked, this, [this] { startResearch(); });
    column->addWidget(research_, 0, Qt::AlignLeft);
    explanation_ = catalogue::label(
        localized(
            "Passende Bilder speichert Vellumo lokal. Prüfe Preis, Edition und Währung vor der Übernahme."),
        catalogue::caption(), "muted", this);
    column->addWidget(explanation_);
    // These two empty layouts hold the places of the sections, so that rebuilt ones appear between
    // the explanation and the messages rather than at the end of the column.
    suggestionsSlot_ = new QVBoxLayout;
    column->addLayout(suggestionsSlot_);
    checkedSlot_ = new QVBoxLayout;
    column->addLayout(checkedSlot_);
    // This line shows the store's lookup message for the plug-in, while message_ below shows the
    // state's own feedback, such as the text after a take-over.
    lookupMessage_ = catalogue::label({}, catalogue::callout(), "muted", this);
    column->addWidget(lookupMessage_);
    message_ = catalogue::label({}, catalogue::callout(), "muted", this);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(message_);

    connect(&state_, &CatalogueState::changed, this, [this] { refresh(); });
    // The store reports changes by property; the ones not listed here are ignored to spare
    // needless refreshes. Anything new that refresh() reads from the store needs its property
    // added to this list.
    connect(&state_.store(), &Store::changed, this, [this](Store::Property property) {
        switch (property) {
        case Store::Property::library:
        case Store::Property::lookingUp:
        case Store::Property::auBatchRunning:
        case Store::Property::pendingProducts:
        case Store::Property::researchReports:
        case Store::Property::lookupMessages:
            refresh();
            break;
        default:
            break;
        }
    });
    // The signals report later changes only, so the present state is read once here.
    refresh();
}

// Looks the hint up again instead of keeping the one from the constructor, and does nothing if
// there is none now.
void ProductResearchBlockView::suggestOfficialPage() {
    const auto hint = ProductHints::hint(state_.plugin());
    if (!hint)
        return;
    state_.change([&](PluginDetails& draft) { ProductAdoption::suggestOfficialPage(draft, *hint); });
}

// Clears the old feedback and calls persist() before the lookup starts; keep that order, so the
// lookup does not begin ahead of pending edits. The list holds just this plug-in.
void ProductResearchBlockView::startResearch() {
    state_.setMessage(std::nullopt);
    state_.persist();
    state_.store().startLookup({state_.plugin()}, true, true, false);
}

// The edit captures `product` and `now` by reference, so it relies on change() running it before
// returning. The same holds for useSummary() and usePrice().
void ProductResearchBlockView::useFree(const WebProduct& product) {
    const Date now = wallNow(state_.store());
    state_.change([&](PluginDetails& draft) { ProductAdoption::useFree(draft, product, now); });
    state_.setMessage(ProductAdoption::freeMessage);
}

void ProductResearchBlockView::useSummary(const WebProduct& product) {
    const Date now = wallNow(state_.store());
    state_.change([&](PluginDetails& draft) { ProductAdoption::useSummary(draft, product, now); });
    state_.setMessage(ProductAdoption::summaryMessage);
}

void ProductResearchBlockView::usePrice(const WebProduct& product) {
    // The card offers its price button only when there is a price, but this method is public, so
    // it checks again and leaves draft and message alone.
    if (!product.price)
        return;
    const Date now = wallNow(state_.store());
    state_.change([&](PluginDetails& draft) { ProductAdoption::usePrice(draft, product, now); });
    state_.setMessage(ProductAdoption::priceMessage);
}

// Hands the picture's address and its source page to the loader; unlike the other take-overs, it
// neither edits the draft nor sets a message here.
void ProductResearchBlockView::useImage(const WebProduct& product) {
    if (product.imageURL)
        images_.loadImage(*product.imageURL, product.source);
}

// Safe to call repeatedly: simple widgets are set anew each time, and the two rebuild methods
// return early when nothing they show has changed.
void ProductResearchBlockView::refresh() {
    const PluginDetails draft = state_.draft();
    Store& store = state_.store();
    // One test covers both widgets, as the constructor creates the button and the address label
    // together.
    if (suggest_) {
        suggest_->setVisible(draft.website.empty());
        hintAddress_->setVisible(draft.website.empty());
    }
    website_->follow();
    const bool lookingUp = store.research().lookingUp();
    // "&" would mark a shortcut letter in a button's text.
    research_->setText(localized(lookingUp ? "Bilder & Preise werden gesucht …" : "Bilder & Preise suchen")
                           .replace('&', QStringLiteral("&&")));
    // A running batch blocks the button as well, though only a lookup changes its text.
    research_->setEnabled(!lookingUp && !store.captures().auBatchRunning());

    // Results are kept per plug-in id. A missing entry is treated as an empty list, which removes
    // the suggestions.
    const auto& pending = store.research().pendingProducts();
    const auto found = pending.find(state_.plugin().id);
    const std::vector<WebProduct> products =
        found == pending.end() ? std::vector<WebProduct>{} : found->second;
    rebuildSuggestions(products);
    // Comes after the rebuild so that cards_ holds the current cards. Cards that were kept learn
    // of a started or finished image save only through this loop.
    for (ProductCandidateView* card : cards_)
        card->setBusy(state_.fetchingImage());
    rebuildChecked();

    const auto& messages = store.research().lookupMessages();
    const auto lookup = messages.find(state_.plugin().id);
    // Suggestions take precedence: with two products pending, the lookup's message stays hidden
    // even if there is one.
    lookupMessage_->setVisible(lookup != messages.end() && products.empty());
    lookupMessage_->setText(lookup != messages.end() ? localized(lookup->second) : QString());
    const auto message = state_.message();
    message_->setVisible(message.has_value());
    message_->setText(message ? localized(*message) : QString());
    catalogue::applyRoles(this);
}

// Compares the ids in order with those shown last and keeps the cards when they match, so a
// refresh does not throw away loaded previews or an open sheet. Going from "a", "b" to "b", "a"
// counts as a change. The first call passes even with no products, because shownProducts_ is still
// unset.
void ProductResearchBlockView::rebuildSuggestions(const std::vector<WebProduct>& products) {
    std::vector<std::string> ids;
    for (const WebProduct& product : products)
        ids.push_back(product.id());
    if (shownProducts_ == ids)
        return;
    shownProducts_ = ids;
    catalogue::clear(suggestionsSlot_);
    suggestions_ = nullptr;
    // The list holds plain pointers to the removed cards, so it must be emptied with them or
    // refresh() would call setBusy() on dead widgets.
    cards_.clear();
    if (products.empty())
        return;
    auto* list = new QWidget;
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    for (const WebProduct& product : products) {
        // The entries follow the member order of Actions. The first four have the same type, so
        // swapping two would compile unnoticed. Each captures its own copy of the product, since
        // `products` is a local of refresh().
        ProductCandidateView::Actions actions{
            [this, product] { useFree(product); }, [this, product] { useSummary(product); },
            [this, product] { usePrice(product); }, [this, product] { useImage(product); },
            [this](const std::string& url) { state_.open(url); }};
        auto* card = new ProductCandidateView(state_.store(), product, state_.fetchingImage(),
                                              std::move(actions), state_.appearance, list);
        cards_.push_back(card);
        stack->addWidget(card);
    }
    suggestions_ = new InlineSection(localized("Vorschläge"), int(products.size()), list, this);
    suggestionsSlot_->addWidget(suggestions_);
}

// Keeps the section when the report is the same object and the section's presence still fits its
// content. With no report at the start, both pointers are null and it returns at once.
void ProductResearchBlockView::rebuildChecked() {
    const auto& reports = state_.store().research().researchReports();
    const auto found = reports.find(state_.plugin().id);
    const ProductResearchResult* report = found == reports.end() ? nullptr : found->second.get();
    if (report == shownReport_ &&
        (checkedPages_ != nullptr) ==
            (report != nullptr && (!report->checkedPages.empty() || !report->notes.empty())))
        return;
    // Stored as an address for comparison only and never dereferenced, so it does no harm if the
    // store has since dropped that report.
    shownReport_ = report;
    catalogue::clear(checkedSlot_);
    checkedPages_ = nullptr;
    // A report with neither pages nor notes shows no section; the previous one has been removed by
    // now.
    if (!report || (report->checkedPages.empty() && report->notes.empty()))
        return;
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    for (const std::string& page : report->checkedPages)
        if (const auto url = ProductPage::publicURL(page)) {
            // The link shows the page as the report gives it, while a click opens the text that
            // publicURL() returned.
            auto* link = catalogue::link(
                QString::fromStdString(page), [this, address = url->text] { state_.open(address); }, list);
            // Caps the height at two text lines plus 4 pixels; with a line spacing of 16 that is
            // 36.
            link->setMaximumHeight(link->fontMetrics().lineSpacing() * 2 + 4);
            lines->addWidget(link, 0, Qt::AlignLeft);
        }
    for (const std::string& note : report->notes)
        lines->addWidget(catalogue::label(localized(note), catalogue::caption(), "muted", list));
    // The number passed on counts the report's pages and not its notes, so five pages and two
    // notes give 5.
    checkedPages_ =
        new InlineSection(localized("Geprüfte Seiten"), int(report->checkedPages.size()), list, this);
    checkedSlot_->addWidget(checkedPages_);
}

bool ProductResearchBlockView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Besides palette changes, the roles are applied on each showing, so a block that was hidden
    // meanwhile appears in current colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        catalogue::applyRoles(this);
    return handled;
}

} // namespace qel
