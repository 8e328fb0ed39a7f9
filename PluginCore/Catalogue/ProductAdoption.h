#pragma once
// What taking over one piece of a researched product changes in a plug-in's details, and the
// official page that the built-in hints know. The caller saves the draft afterwards and shows
// the message; nothing here touches the list of suggestions.

#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Web/WebProduct.h"

#include <optional>
#include <string>

namespace qel {

struct ProductAdoption {
    ProductAdoption() = delete;

    static constexpr const char* freeMessage = "Als kostenlos erfasst.";
    static constexpr const char* summaryMessage = "Herstellerbeschreibung lokal gespeichert.";
    static constexpr const char* priceMessage = "Vergleichspreis übernommen.";
    static constexpr const char* imageMessage = "Bild zur lokalen Galerie hinzugefügt.";

    // The maker's free offer, as a free offer: a quote of 0 would count as a price everywhere.
    // A comparison price already there stays, behind the offer.
    static void useFree(PluginDetails& draft, const WebProduct& product, Date now);
    // The description (possibly none) with its page and the time it was taken.
    static void useSummary(PluginDetails& draft, const WebProduct& product, Date now);
    // False, and nothing changed, for a product without a price.
    static bool usePrice(PluginDetails& draft, const WebProduct& product, Date now);
    // The hint's page; its update page only where the draft has none.
    static void suggestOfficialPage(PluginDetails& draft, const ProductHint& hint);
};

} // namespace qel
