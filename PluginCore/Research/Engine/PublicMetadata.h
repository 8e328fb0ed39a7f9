#pragma once
// The public facts that the research finds for a product (summary, its page and date, the update
// page, the price and a free offer), folded into a plug-in's details without replacing what they
// hold, and how an editor's copy takes in newer stored facts.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Research/PublicMetadataScope.h"
#include "PluginCore/Support/Date.h"
#include "PluginCore/Web/WebProduct.h"

#include <vector>

namespace qel {

struct PublicMetadata {
    PublicMetadata() = delete;

    // The details with their empty public fields filled from the products of the plug-in's
    // official site that name it; only the fields of `scope` may change. Without an official site
    // (no usable hint page, no maker home page) the details come back unchanged.
    static PluginDetails applying(const std::vector<WebProduct>& products, const PluginDetails& details,
                                  const Plugin& plugin, Date now, PublicMetadataScope scope);

    // `edited` with each public field taken from `current` wherever the editor left it as it was
    // in `baseline`; every other field stays as edited.
    static PluginDetails reconcile(const PluginDetails& edited, const PluginDetails& baseline,
                                   const PluginDetails& current);
};

} // namespace qel
