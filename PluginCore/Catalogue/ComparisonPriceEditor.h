#pragma once
// The hand-entered comparison price of a plug-in: the editor's three texts, what the block above
// them shows for the draft's price, free offer or collection, and what saving and removing change.
// A comparison price is a public reference value, never what the user paid.

#include "PluginCore/Model/Decimal.h"
#include "PluginCore/Model/Money.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Support/Date.h"

#include <array>
#include <optional>
#include <string>

namespace qel {

// What the block shows of the draft's price before the editor.
struct ComparisonPriceState {
    enum class Kind { freeOffer, quote, collection, none };

    static constexpr const char* freeTitle = "Beim Hersteller kostenlos erhältlich";
    static constexpr const char* freeLinkTitle = "Herstellerquelle öffnen";
    static constexpr const char* removeFreeTitle = "Preisangabe entfernen";
    static constexpr const char* quoteTitle = "Erfasster Preis";
    static constexpr const char* checkedTitle = "Stand";
    static constexpr const char* quoteLinkTitle = "Preisquelle öffnen";
    static constexpr const char* removeQuoteTitle = "Vergleichspreis entfernen";
    static constexpr const char* collectionText =
        "Der Hersteller führt diesen Effekt als Teil der Sammlung. Kein separater Einzelpreis übernommen.";
    static constexpr const char* collectionLinkTitle = "Herstellerangebot öffnen";
    static constexpr const char* taxHint = "Steuern, Aktionen und Editionen können den Preis verändern.";

    Kind kind = Kind::none;
    std::optional<Date> checkedAt;          // the offer's or the quote's
    std::optional<std::string> price;       // the quote's money, formatted
    std::optional<std::string> productName; // the quote's
    std::optional<std::string> collection;  // "Teil von " and the name
    std::optional<std::string> link;        // a public address only
    bool showsTaxHint = false;              // whenever the draft holds a quote

    static ComparisonPriceState of(const PluginDetails& draft);
};

struct ComparisonPriceEditor {
    static constexpr std::array<const char*, 5> currencies{"CHF", "EUR", "USD", "GBP", "JPY"};
    static constexpr const char* title = "Vergleichspreis bearbeiten";
    static constexpr const char* amountPlaceholder = "Betrag, z. B. 129.00";
    static constexpr const char* currencyTitle = "Währung";
    static constexpr const char* sourceTitle = "Quelle des Vergleichspreises";
    static constexpr const char* sourcePlaceholder = "https://…";
    static constexpr const char* amountMessage =
        "Gib einen Betrag ab 0 mit höchstens zwei Nachkommastellen ein.";
    static constexpr const char* sourceMessage = "Ergänze die öffentliche Webadresse der Preisquelle.";
    static constexpr const char* saveTitle = "Vergleichspreis speichern";
    static constexpr const char* savedTitle = "Vergleichspreis gespeichert";

    std::string amount;
    std::string currency = "CHF";
    std::string source;

    std::optional<Money> money() const { return Money::parse(amount, currency); }
    // The amount's problem first, then the source's; none for an empty amount (not trimmed).
    std::optional<std::string> message() const;
    // The store's saved details already hold this very price (amounts compared as numbers).
    bool priceSaved(const PluginDetails& stored) const;
    bool canSave(const PluginDetails& stored) const;
    std::string buttonTitle(const PluginDetails& stored) const;

    // A new quote from the fields, with the source as typed; a free offer gives way to it. False,
    // and the draft untouched, when the amount or the source is not usable.
    bool save(PluginDetails& draft, const std::string& productName, Date now) const;
    // The fields take the draft's quote; without one they keep their texts.
    void refill(const PluginDetails& draft);

    static void removeQuote(PluginDetails& draft) { draft.quote.reset(); }
    static void removeFreeOffer(PluginDetails& draft) { draft.freeOffer.reset(); }

    // Plain decimal digits without trailing zeros after the point: 129.00 reads 129.
    static std::string plainAmount(const Decimal& amount);
};

} // namespace qel
