#include "PluginCore/Capture/AudioUnitComponentID.h"

#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/AUCaptureRequest.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Hash.h"

#include <set>

namespace qel {

std::optional<AudioUnitComponentID> AudioUnitComponentID::resolve(const Plugin& plugin) {
    // A set, so one unit installed in several Components folders counts once.
    std::set<AudioUnitComponentID> found;
    for (const auto& installation : plugin.installations) {
        if (installation.storedFormat() != PluginFormat::au || installation.isBundleReference.value_or(false))
            continue;
        if (installation.componentType && installation.componentSubType &&
            installation.componentManufacturer) {
            found.insert({*installation.componentType, *installation.componentSubType,
                          *installation.componentManufacturer});
            continue;
        }
        Plugin single = plugin;
        single.installations = {installation};
        try {
            auto request = AUCaptureRequest::make(single, false);
            found.insert({request.componentType, request.componentSubType, request.componentManufacturer});
        } catch (const AUCaptureError&) {
            // No codes to be found for this one; the others may still tell.
        }
    }
    if (found.empty())
        return std::nullopt;
    if (found.size() > 1)
        throw DAWInsertError(DAWInsertError::Kind::ambiguous);
    return *found.begin();
}

} // namespace qel

std::size_t
std::hash<qel::AudioUnitComponentID>::operator()(const qel::AudioUnitComponentID& id) const noexcept {
    std::size_t seed = 0;
    qel::hashField(seed, id.type);
    qel::hashField(seed, id.subtype);
    qel::hashField(seed, id.manufacturer);
    return seed;
}
