#pragma once
// The end-of-chain / between-slots offer of the Cubase and Nuendo bridge: building it from the
// prepared MixConsole snapshot, reading that snapshot back, and the German question it asks.

#include "PluginCore/Bridges/Cubase/CubaseSnapshot.h"
#include "PluginCore/Insert/SteinbergEndOffer.h"

#include <string>

namespace qel {

struct SteinbergOffer {
    // A new offer (no between slot, not yet answered) with its question filled in.
    static SteinbergEndOffer make(DAWTarget target, std::int32_t pid, std::string instance, std::string token,
                                  std::string pluginID, const CubaseSnapshot& before, int slot);
    // The snapshot the offer was made for. Throws json::JsonError for an offer not made by `make`.
    static CubaseSnapshot before(const SteinbergEndOffer& offer);
    // The question shown to the user.
    static std::string description(const SteinbergEndOffer& offer);
    // Sets `question` after a field changed.
    static void describe(SteinbergEndOffer& offer);
    // The end slot the placement dialog offers: the offer's slot when it is still the end of the chain.
    static std::optional<int> endSlot(const SteinbergEndOffer& offer);
};

} // namespace qel
