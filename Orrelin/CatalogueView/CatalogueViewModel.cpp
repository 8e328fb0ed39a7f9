/*
 * Works out what the value section shows for one plug-in from the draft and the library's
 * receipts. The draft comes from the host's callbacks where they are set, the receipts are read
 * from the store on each call, and the column, entry and menu methods turn both into finished
 * texts without caching. A library change is passed on as changed, so a view that asks again gets
 * the new values. The sheet methods only record which editor is wanted; opening it is left to the
 * view.
 */
#include "Orrelin/CatalogueView/CatalogueViewModel.h"

#include "Orrelin/PurchasesView/PurchaseDates.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/PurchaseTotals.h"

#include <algorithm>

namespace qel {

namespace {

bool covers(const Purchase& purchase, const std::string& pluginID) {
    return std::find(purchase.productIDs.begin(), purchase.productIDs.end(), pluginID) !=
           purchase.productIDs.end();
}

} // namespace

CatalogueViewModel::CatalogueViewModel(Store& store, CatalogueInputs inputs, QLocale locale, QTimeZone zone,
                                       QObject* parent)
    : QObject(parent), store_(store), inputs_(std::move(inputs)), locale_(std::move(locale)),
      zone_(std::move(zone)) {
    // Signal to signal: views need to listen to this model only, not to the document.
    connect(&store_.document(), &LibraryDocument::libraryChanged, this, &CatalogueViewModel::changed);
}

// The host's draft may hold edits not yet saved, so it goes before the stored details.
PluginDetails CatalogueViewModel::draft() const {
    return inputs_.draft ? inputs_.draft() : store_.document().details(inputs_.plugin.id);
}

// changed is emitted even when no setter is set; in that case the given draft is not kept.
void CatalogueViewModel::setDraft(PluginDetails draft) {
    if (inputs_.setDraft)
        inputs_.setDraft(std::move(draft));
    emit changed();
}

void CatalogueViewModel::persist() {
    if (inputs_.persist)
        inputs_.persist();
}

// The order is fixed: listeners of appeared fill the shared state first, so that changed draws the
// filled fields.
void CatalogueViewModel::appear() {
    emit appeared();
    emit changed();
}

std::vector<Purchase> CatalogueViewModel::purchases() const {
    std::vector<Purchase> out;
    for (const Purchase& purchase : store_.document().library().purchases)
        if (covers(purchase, inputs_.plugin.id))
            out.push_back(purchase);
    return out;
}

std::vector<Purchase> CatalogueViewModel::otherPurchases() const {
    std::vector<Purchase> out;
    for (const Purchase& purchase : store_.document().library().purchases)
        if (!covers(purchase, inputs_.plugin.id))
            out.push_back(purchase);
    // Newest first. The stable sort keeps library order for equal dates: A at 100, B at 300 and C
    // at 100 become B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const Purchase& a, const Purchase& b) {
        return a.date.secondsSinceReference > b.date.secondsSinceReference;
    });
    return out;
}

// Value and note rank their sources differently. Inclusion in another product wins both, but after
// that the value prefers the price and the note prefers the collection. A plug-in with both shows
// its price above the collection's name; with a collection alone, the value says that it is part
// of one.
CatalogueViewModel::Column CatalogueViewModel::priceColumn() const {
    const PluginDetails details = draft();
    const auto label = details.publicPriceLabel();
    const auto collection = details.manufacturerCollection();
    Column column;
    column.heading = localized("Öffentlicher Preis");
    if (inputs_.plugin.includedIn)
        column.value = localized("Enthalten");
    else if (label)
        column.value = localized(*label);
    else if (collection)
        column.value = localized("Teil einer Sammlung");
    else
        column.value = localized("Noch offen");
    if (inputs_.plugin.includedIn)
        column.note = localized("In ") + QString::fromStdString(*inputs_.plugin.includedIn) +
                      localized(" enthalten · nicht zusätzlich summiert");
    else if (collection)
        column.note = QString::fromStdString(*collection);
    else if (label)
        column.note = localized("Vergleichswert, kein Wiederverkaufswert");
    else
        column.note = localized("Kein Preis erfasst");
    return column;
}

CatalogueViewModel::Column CatalogueViewModel::purchasesColumn() const {
    const std::vector<Purchase> mine = purchases();
    // Each receipt goes in whole: one over 300 for three plug-ins is not divided here, which is
    // what the bundle note tells the user.
    const auto totals = PurchaseTotals::joined(PurchaseTotals::sums(mine));
    Column column;
    column.heading = localized("Deine Käufe");
    column.value = totals ? QString::fromStdString(*totals) : localized("Noch offen");
    // The accent marks a real total; the placeholder text goes without it.
    column.accent = totals.has_value();
    const bool bundle =
        std::any_of(mine.begin(), mine.end(), [](const Purchase& p) { return p.productIDs.size() > 1; });
    column.note =
        localized(bundle ? "Enthält Bundle-Beträge ohne Aufteilung" : "Tatsächlich erfasste Kaufbelege");
    return column;
}

// Keeps the order of the library, unlike the menu, which is sorted by date.
std::vector<CatalogueViewModel::Entry> CatalogueViewModel::entries() const {
    std::vector<Entry> out;
    for (const Purchase& purchase : purchases()) {
        Entry entry{purchase, QString::fromStdString(purchase.title),
                    QString::fromStdString(purchase.money.formatted()) + QStringLiteral(" · ") +
                        PurchaseDates::abbreviated(purchase.date, locale_, zone_),
                    std::nullopt};
        // A receipt for one product gets no line; with two it reads "Bundle für 2 Produkte." and
        // the rest. The limit matches the bundle check in purchasesColumn().
        if (purchase.productIDs.size() >= 2)
            entry.bundleLine = localized("Bundle für ") + QString::number(purchase.productIDs.size()) +
                               localized(" Produkte. Der Gesamtbetrag zählt nur einmal.");
        out.push_back(std::move(entry));
    }
    return out;
}

// Each text is paired with its receipt, so a pick can hand the receipt to edit() without a search
// by title.
std::vector<std::pair<Purchase, QString>> CatalogueViewModel::menuItems() const {
    std::vector<std::pair<Purchase, QString>> out;
    for (const Purchase& purchase : otherPurchases())
        out.emplace_back(
            purchase, QString::fromStdString(purchase.title) + QStringLiteral(" · ") +
                          QString::fromStdString(purchase.money.formatted()) + QStringLiteral(" · ") +
                          PurchaseDates::abbreviated(purchase.date, locale_, zone_) + QStringLiteral(" …"));
    return out;
}

// Leaves purchaseSheet alone; the two states are independent, and each has its own closing method.
void CatalogueViewModel::edit(const Purchase& purchase) {
    state.editingPurchase = purchase;
    update();
}

void CatalogueViewModel::recordNew() {
    state.purchaseSheet = true;
    update();
}

// To be called when the sheet for an existing receipt ends; newEditorClosed() does the same for a
// new one.
void CatalogueViewModel::editorClosed() {
    state.editingPurchase.reset();
    update();
}

void CatalogueViewModel::newEditorClosed() {
    state.purchaseSheet = false;
    update();
}

} // namespace qel
