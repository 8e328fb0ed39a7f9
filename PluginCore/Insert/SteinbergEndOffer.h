#pragma once
// The Cubase/Nuendo end-of-chain offer: the bridge throws it when the user must choose between the
// end of the chain and an in-between position; the accepted offer comes back with the next insert.
// Its description is the question shown to the user.

#include "PluginCore/Insert/DAWPermissionGuide.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"
#include "PluginCore/Model/DAWTarget.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace qel {

class SteinbergEndOffer : public std::exception {
public:
    DAWTarget target = DAWTarget::cubase;
    std::int32_t pid = 0;
    std::string instance;
    std::string token;
    std::string pluginID;
    // The MixConsole channel as the script reported it before the insert.
    DAWTrackSnapshot before;
    // The same channel as the bridge's own snapshot record (compact JSON), for the checks of the
    // confirming insert.
    std::string mixConsole;
    int slot = 0;
    std::optional<int> betweenSlot;
    std::optional<int> betweenGap;
    std::optional<std::string> betweenUnavailableReason;
    std::optional<DAWPermissionGuide> missingMovePermission;
    bool insertBetween = false;
    // The user-facing question.
    std::string question;

    const char* what() const noexcept override { return question.c_str(); }

    bool operator==(const SteinbergEndOffer& other) const {
        return target == other.target && pid == other.pid && instance == other.instance &&
               token == other.token && pluginID == other.pluginID && before == other.before &&
               mixConsole == other.mixConsole && slot == other.slot && betweenSlot == other.betweenSlot &&
               betweenGap == other.betweenGap && betweenUnavailableReason == other.betweenUnavailableReason &&
               missingMovePermission == other.missingMovePermission && insertBetween == other.insertBetween &&
               question == other.question;
    }
};

} // namespace qel
