#pragma once
// The inspector's value section without its layout: the shown plug-in, the two-way binding to the
// inspector's draft of its details and the save action, the section's own state that its blocks
// share, the overview of public price and paid receipts, the receipts that cover the plug-in and
// the other receipts it may be assigned to. Derived values are computed from the store's library
// each time they are asked for. UI thread only.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/Purchase.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <vector>

namespace qel {

class Store;

// What the inspector hands the section; fixed for its life.
struct CatalogueInputs {
    Plugin plugin;
    // The inspector's editable details of the plug-in, read and written.
    std::function<PluginDetails()> draft;
    std::function<void(PluginDetails)> setDraft;
    // Hands the draft to the store; every button that changes the draft calls it right after.
    std::function<void()> persist;
};

// The section's state; the price, research and image blocks keep theirs here too.
struct CatalogueViewState {
    QString amount;                           // comparison price editor
    QString currency = QStringLiteral("CHF"); // comparison price editor and free-offer adoption
    QString source;                           // comparison price editor
    QString imageSource;                      // image address field
    bool fetchingImage = false;               // an image download runs; every candidate card is busy then
    std::optional<QString> message;           // the research block's feedback line
    bool purchaseSheet = false;               // the editor for a new receipt is open
    std::optional<Purchase> editingPurchase;  // the receipt open in the editor
};

class CatalogueViewModel final : public QObject {
    Q_OBJECT
public:
    CatalogueViewModel(Store& store, CatalogueInputs inputs, QLocale locale = QLocale(),
                       QTimeZone zone = QTimeZone::systemTimeZone(), QObject* parent = nullptr);

    Store& store() const { return store_; }
    const Plugin& plugin() const { return inputs_.plugin; }
    PluginDetails draft() const;
    // Writes into the inspector's draft; call persist() after a button's change.
    void setDraft(PluginDetails draft);
    void persist();

    CatalogueViewState state;
    // After a change of `state`: the views draw anew.
    void update() { emit changed(); }
    // Each time the section comes on screen: the blocks refill their fields (appeared), then draw.
    void appear();

    // The receipts whose plug-in ids hold this plug-in's id, in library order.
    std::vector<Purchase> purchases() const;
    // All others, newest first; equal dates keep the library's order.
    std::vector<Purchase> otherPurchases() const;

    struct Column {
        QString heading;
        QString value;
        QString note;
        bool accent = false; // the value in the accent colour
        bool operator==(const Column&) const = default;
    };
    Column priceColumn() const;
    Column purchasesColumn() const;

    struct Entry {
        Purchase purchase;
        QString title;
        QString line;                      // money · date
        std::optional<QString> bundleLine; // for two or more plug-ins
    };
    std::vector<Entry> entries() const;
    // "Vorhandenem Beleg zuordnen": title · money · date …
    std::vector<std::pair<Purchase, QString>> menuItems() const;

    // "Bearbeiten …" or a pick in the menu; "Neuen Kauf erfassen …".
    void edit(const Purchase& purchase);
    void recordNew();
    // The sheets closed.
    void editorClosed();
    void newEditorClosed();

signals:
    void changed();
    // The appearance step, before the view draws.
    void appeared();

private:
    Store& store_;
    CatalogueInputs inputs_;
    QLocale locale_;
    QTimeZone zone_;
};

} // namespace qel
