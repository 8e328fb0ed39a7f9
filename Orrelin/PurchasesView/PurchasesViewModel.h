#pragma once
// The receipts panel without its layout: the receipts the search lets through, newest first, each
// with its plug-ins' names; the paid and the comparison totals per currency; the counting sentence;
// and the state of its sheets and its delete confirmation. Everything is derived from the store's
// library each time it is asked for; nothing is kept between draws. UI thread only.

#include "PluginCore/Model/Purchase.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Store;

class PurchasesViewModel {
public:
    explicit PurchasesViewModel(Store& store, QLocale locale = QLocale(),
                                QTimeZone zone = QTimeZone::systemTimeZone());

    Store& store() const { return store_; }

    // The view state.
    QString query;
    bool adding = false;
    std::optional<Purchase> editing;
    std::optional<Purchase> deleting;

    struct Row {
        Purchase purchase;
        QString title;
        QString amount;      // Swiss German money
        QString date;        // abbreviated, without time
        QString plugins;     // the names joined by " · "
        int pluginCount = 0; // entries, unknown ids included
        // With 4 or more entries the names stand under "Plugins im Bundle · n".
        std::optional<QString> bundleHeading;
        QString deleteLabel; // "Kaufbeleg «title» löschen"
    };
    // The receipts that pass the search, by date with the newest first; equal dates keep the
    // library's order.
    std::vector<Row> rows() const;
    bool hasReceipts() const;
    // The search placeholder shows: receipts exist, yet none passes the search.
    bool showsNoResults() const;

    // One line per currency code of the paid and of the comparison totals; empty when none.
    QStringList paidLines() const;
    QStringList marketLines() const;
    // "n von m bewertbaren Plugins haben eine Preisquelle. …"
    QString countingSentence() const;
    int countablePlugins() const;
    int pricedPlugins() const;

    // The delete confirmation of `deleting`.
    QString deleteTitle() const;
    QString deleteMessage() const;
    // "Kaufbeleg löschen": deletes through the store; either way the dialog's state goes.
    void confirmDelete();
    void cancelDelete() { deleting.reset(); }

    static constexpr int bundleThreshold = 4;

private:
    bool passes(const Purchase& purchase) const;

    Store& store_;
    QLocale locale_;
    QTimeZone zone_;
};

} // namespace qel
