// Which track widths an AAX plug-in can go on, capture risks, and the check of a temporary insert.

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/ProTools/ProToolsMenuIdentityDetail.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel::ProToolsMenuIdentity {

namespace {

const std::set<std::string>& surroundOnlyIDs() {
    static const std::set<std::string> ids{"com.mcdsp.aax.l18surroundapb",
                                           "com.mcdsp.aax.royalmusurroundapb"};
    return ids;
}

// The non-surround builds of the same products.
const std::set<std::string>& monoStereoOnlyIDs() {
    static const std::set<std::string> ids{"com.mcdsp.aax.l18apb", "com.mcdsp.aax.royalmuapb"};
    return ids;
}

bool anyAAX(const Plugin& plugin, const std::set<std::string>& ids) {
    const auto all = detail::aaxBundleIDs(plugin);
    return std::any_of(all.begin(), all.end(), [&](const std::string& id) { return ids.contains(id); });
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty())
            out += separator;
        out += part;
    }
    return out;
}

} // namespace

bool requiresSurround(const Plugin& plugin) {
    return anyAAX(plugin, surroundOnlyIDs());
}

bool requiresInsertForCapture(const Plugin& plugin) {
    return requiresSurround(plugin) ||
           detail::isChorusPair(detail::blueCatPair(detail::aaxBundleIDs(plugin)));
}

std::optional<std::string> knownInterfaceCaptureIssue(const Plugin& plugin) {
    for (const auto& installation : plugin.installations) {
        if (installation.format() != PluginFormat::aax)
            continue;
        if (installation.version != "4.3" && installation.version != "4.3.0")
            continue;
        const std::string id = text::lowercased(installation.bundleID);
        if (id == "com.bluecataudio.bc-chorus-4-aax-mono-" ||
            id == "com.bluecataudio.bc-chorus-4-aax-stereo-")
            return "BC Chorus 4.3 kann Pro Tools bei der Interface-Aufnahme zum Absturz bringen. "
                   "Aktualisiere das "
                   "Plugin für einen neuen Aufnahmeversuch.";
    }
    return std::nullopt;
}

void validateCaptureLayout(const Plugin& plugin, const DAWChannel& channel,
                           const std::filesystem::path& cacheDirectory) {
    if (channel == DAWChannel::mono() || channel == DAWChannel::stereo() ||
        channel == DAWChannel::hostManaged()) {
        if (requiresSurround(plugin))
            throw DAWInsertError::unavailable(
                "Diese AAX-Version ist für Mehrkanalspuren wie 5.1, 7.1 oder 7.1.2 "
                "gebaut. Wähle eine solche Spur oder einen Bus.");
        return;
    }
    const auto layouts =
        ProToolsPlugInCache::trackLayouts(plugin, ProToolsPlugInCache::currentAllTypes(cacheDirectory));
    if (!layouts.empty() && std::find(layouts.begin(), layouts.end(), channel.rawValue) == layouts.end())
        throw DAWInsertError::unavailable("«" + plugin.name + "» gibt es in Pro Tools nicht für " +
                                          channel.rawValue + "-Spuren. Verfügbar: " + joined(layouts, ", ") +
                                          ".");
    if (anyAAX(plugin, monoStereoOnlyIDs()))
        throw DAWInsertError::unavailable("Diese AAX-Version benötigt eine Mono- oder Stereo-Spur. Die "
                                          "Surround-Version ist ein eigenes Plugin.");
}

void validateTemporaryInsert(const DAWInsertPlan& plan, const DAWTrackSnapshot& current) {
    const bool landed = plan.slotIndex >= 0 &&
                        static_cast<std::size_t>(plan.slotIndex) < current.slots.size() &&
                        current.slots[static_cast<std::size_t>(plan.slotIndex)].isOccupied() &&
                        matchesAssignment(current.slots[static_cast<std::size_t>(plan.slotIndex)].name, plan);
    if (!landed)
        throw DAWInsertError(DAWInsertError::Kind::changed);
    DAWTrackSnapshot before = current;
    before.slots[static_cast<std::size_t>(plan.slotIndex)] = DAWSlotState::empty();
    DAWInsertion::validate(plan, before);
}

} // namespace qel::ProToolsMenuIdentity
