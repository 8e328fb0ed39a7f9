/*
 * Turns the store's library into finished text for the receipts panel. rows and showsNoResults
 * share one search test, passes, so the list and its placeholder cannot disagree. The two counts
 * in the sentence likewise share countable. The delete texts read `deleting`, which the view sets
 * and which confirmDelete or cancelDelete clears.
 */
#include "Orrelin/PurchasesView/PurchasesViewModel.h"

#include "Orrelin/PurchasesView/PurchaseDates.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Model/PurchaseTotals.h"

#include <algorithm>
#include <unordered_map>

namespace qel {

namespace {

// Plug-in id -> name over the library's plug-ins; the first entry of an id wins.
std::unordered_map<std::string, QString> pluginNames(const Library& library) {
    std::unordered_map<std::string, QString> names;
    for (const Plugin& plugin : library.plugins)
        names.try_emplace(plugin.id, QString::fromStdString(plugin.name));
    return names;
}

QStringList shownLines(const std::map<std::string, Decimal>& sums) {
    QStringList out;
    for (const std::string& line : PurchaseTotals::lines(sums))
        out << QString::fromStdString(line);
    return out;
}

// All four exclusions apply to both counts, so the number of priced plug-ins can never exceed the
// number of countable ones.
bool countable(const Library& library, const Plugin& plugin) {
    return !plugin.isShell() && !plugin.isSystemComponent() && !plugin.includedIn &&
           library.visibility(plugin) != LibraryVisibility::archived;
}

} // namespace

// The locale and zone affect only the date text in rows; amounts are formatted without them.
PurchasesViewModel::PurchasesViewModel(Store& store, QLocale locale, QTimeZone zone)
    : store_(store), locale_(std::move(locale)), zone_(std::move(zone)) {}

bool PurchasesViewModel::passes(const Purchase& purchase) const {
    if (query.isEmpty())
        return true;
    if (QString::fromStdString(purchase.title).contains(query, Qt::CaseInsensitive))
        return true;
    const auto names = pluginNames(store_.document().library());
    return std::any_of(purchase.productIDs.begin(), purchase.productIDs.end(), [&](const std::string& id) {
        const auto name = names.find(id);
        return name != names.end() && name->second.contains(query, Qt::CaseInsensitive);
    });
}

std::vector<PurchasesViewModel::Row> PurchasesViewModel::rows() const {
    const Library& library = store_.document().library();
    const auto names = pluginNames(library);
    // Pointers into the library's own list avoid copying receipts while sorting; they are used
    // only within this call. Each Row takes its own copy, so the result stays valid when the
    // library changes later.
    std::vector<const Purchase*> shown;
    for (const Purchase& purchase : library.purchases)
        if (passes(purchase))
            shown.push_back(&purchase);
    std::stable_sort(shown.begin(), shown.end(), [](const Purchase* a, const Purchase* b) {
        // Has to be a strict comparison: with >= two equal dates would each come before the other,
        // which std::stable_sort does not allow.
        return a->date.secondsSinceReference > b->date.secondsSinceReference;
    });

    std::vector<Row> out;
    out.reserve(shown.size());
    for (const Purchase* purchase : shown) {
        // Kept as UTF-8, whose byte order equals code point order: "Zebra" sorts before "apple",
        // and "Äther" after both. Every id adds an entry, so two uninstalled plug-ins give "Nicht
        // mehr installiert" twice.
        std::vector<std::string> entries;
        for (const std::string& id : purchase->productIDs) {
            const auto name = names.find(id);
            entries.push_back(name != names.end() ? name->second.toStdString()
                                                  : localized("Nicht mehr installiert").toStdString());
        }
        // Plain code point order, not the locale's.
        std::sort(entries.begin(), entries.end());
        QString joined;
        for (const std::string& entry : entries) {
            if (!joined.isEmpty())
                joined += QStringLiteral(" · ");
            joined += QString::fromStdString(entry);
        }
        const int count = static_cast<int>(entries.size());
        const QString title = QString::fromStdString(purchase->title);
        // The values must follow the order of Row's fields, as they are matched by position. Three
        // installed plug-ins and one uninstalled make count 4, which reaches bundleThreshold and
        // gives "Plugins im Bundle · 4"; with three entries the heading is absent and the view
        // shows the names directly.
        out.push_back(Row{*purchase, title, QString::fromStdString(purchase->money.formatted()),
                          PurchaseDates::abbreviated(purchase->date, locale_, zone_), joined, count,
                          count >= bundleThreshold
                              ? std::optional<QString>(localized("Plugins im Bundle") +
                                                       QStringLiteral(" · ") + QString::number(count))
                              : std::nullopt,
                          localized("Kaufbeleg «") + title + localized("» löschen")});
    }
    return out;
}

bool PurchasesViewModel::hasReceipts() const {
    return !store_.document().library().purchases.empty();
}

// False for an empty library, which has its own empty state, and for an empty query, which every
// receipt passes.
bool PurchasesViewModel::showsNoResults() const {
    const auto& purchases = store_.document().library().purchases;
    return !purchases.empty() &&
           std::none_of(purchases.begin(), purchases.end(), [&](const Purchase& p) { return passes(p); });
}

QStringList PurchasesViewModel::paidLines() const {
    return shownLines(store_.document().library().paidTotals());
}

QStringList PurchasesViewModel::marketLines() const {
    return shownLines(store_.document().library().marketTotals());
}

int PurchasesViewModel::countablePlugins() const {
    const Library& library = store_.document().library();
    return static_cast<int>(std::count_if(library.plugins.begin(), library.plugins.end(),
                                          [&](const Plugin& plugin) { return countable(library, plugin); }));
}

int PurchasesViewModel::pricedPlugins() const {
    const Library& library = store_.document().library();
    return static_cast<int>(
        std::count_if(library.plugins.begin(), library.plugins.end(), [&](const Plugin& plugin) {
            if (!countable(library, plugin))
                return false;
            // A plug-in without a details entry counts as unpriced, just like one whose details
            // give no price label.
            const auto details = library.details.find(plugin.id);
            return details != library.details.end() && details->second.publicPriceLabel().has_value();
        }));
}

// With 12 countable plug-ins, 3 of them priced, the text begins "3 von 12 bewertbaren Plugins".
QString PurchasesViewModel::countingSentence() const {
    return QString::number(pricedPlugins()) + localized(" von ") + QString::number(countablePlugins()) +
           localized(" bewertbaren Plugins haben eine Preisquelle. Archivierte und mitgelieferte Plugins "
                     "zählen nicht zum Vergleichspreis.");
}

// Empty when no deletion is pending, as is deleteMessage, so neither reads an unset receipt.
QString PurchasesViewModel::deleteTitle() const {
    if (!deleting)
        return {};
    return localized("Kaufbeleg «") + QString::fromStdString(deleting->title) + localized("» löschen?");
}

QString PurchasesViewModel::deleteMessage() const {
    if (!deleting)
        return {};
    return localized("Der Beleg über ") + QString::fromStdString(deleting->money.formatted()) +
           localized(" wird aus der Summe entfernt. Plugins und Zugangsdaten bleiben erhalten.");
}

void PurchasesViewModel::confirmDelete() {
    if (!deleting)
        return;
    // The id is copied first because reset destroys the receipt. `deleting` is cleared before the
    // store acts, so a refresh caused by the deletion does not see the question as still open. A
    // second call finds nothing pending and returns.
    const Uuid id = deleting->id;
    deleting.reset();
    store_.deletePurchase(id);
}

} // namespace qel
