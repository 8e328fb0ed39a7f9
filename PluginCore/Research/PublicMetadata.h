#pragma once
// The public facts that the research finds for a product (summary, its page and date, the update
// page, the price and a free offer), and how an editor's copy takes in newer stored facts.

#include "PluginCore/Model/PluginDetails.h"

namespace qel {

struct PublicMetadata {
    PublicMetadata() = delete;

    // `edited` with each public field taken from `current` wherever the editor left it as it was
    // in `baseline`; every other field stays as edited.
    static PluginDetails reconcile(const PluginDetails& edited, const PluginDetails& baseline,
                                   const PluginDetails& current);
};

} // namespace qel
