#include "PluginCore/Capture/AUBatchPlan.h"

#include "PluginCore/Capture/BatchArtworkRules.h"

#include <algorithm>

namespace qel {

namespace {

bool meets(const std::set<PluginFormat>& a, const std::set<PluginFormat>& b) {
    return std::any_of(a.begin(), a.end(), [&](PluginFormat format) { return b.contains(format); });
}

std::set<PluginFormat> intersection(const std::set<PluginFormat>& a, const std::set<PluginFormat>& b) {
    std::set<PluginFormat> both;
    for (PluginFormat format : a)
        if (b.contains(format))
            both.insert(format);
    return both;
}

int orderClass(const Plugin& plugin) {
    const auto formats = plugin.insertableFormats();
    if (formats.contains(PluginFormat::au))
        return 0;
    if (formats.contains(PluginFormat::vst3))
        return 1;
    return 2;
}

} // namespace

const std::string& AUBatchPlan::noMatchMessage() {
    static const std::string text =
        "AU oder VST3 fehlt. Wähle für AAX den Pro-Tools-Aufnahmemodus. Für VST2 und "
        "Logic-Effekte findest du Alternativen unter «Bildquellen».";
    return text;
}

AUBatchPlan AUBatchPlan::make(const Library& library, const Inputs& inputs) {
    AUBatchPlan plan;
    const ScanOptions& o = inputs.options;
    plan.options = o;
    plan.automatic = inputs.automatic;
    plan.replacingWebArtwork = inputs.replacingWebArtwork;
    const std::set<std::string> deferred(inputs.deferredIDs.begin(), inputs.deferredIDs.end());
    plan.retake = !inputs.automatic && o.retakeExistingArtwork.value_or(false) && loadsPlugins(o.mode);
    plan.snapshot = library;
    plan.attempts = inputs.attempts;
    plan.fallbackAttempts = inputs.fallbackAttempts;

    const auto preferred = daw::preferredFormats(inputs.installedDAWs);
    plan.preferredFormats = std::set<PluginFormat>(preferred.begin(), preferred.end());
    plan.compatibleOnly = o.mode != ScanMode::aax && loadsPlugins(o.mode) &&
                          (!o.pluginIDs || inputs.automatic) && !o.deferredOnly &&
                          o.compatibleDAWsOnly.value_or(true) && !plan.preferredFormats.empty();
    plan.allowFallback = usesWeb(o.mode) ||
                         (o.mode == ScanMode::aax && o.pluginIDs && !o.retakeExistingArtwork.value_or(false));
    if (plan.compatibleOnly)
        plan.compatibleFormats = plan.preferredFormats;
    plan.helperFormats =
        intersection(plan.compatibleFormats.value_or(std::set{PluginFormat::au, PluginFormat::vst3}),
                     {PluginFormat::au, PluginFormat::vst3});
    if (o.mode == ScanMode::aax)
        plan.modeFormats = {PluginFormat::aax};
    else if (loadsPlugins(o.mode))
        plan.modeFormats = plan.helperFormats;

    if (library.pendingArtworkRetakes)
        for (const auto& [id, formats] : *library.pendingArtworkRetakes) {
            std::set<PluginFormat> wanted;
            for (PluginFormat format : formats)
                if (plan.modeFormats.contains(format))
                    wanted.insert(format);
            if (!wanted.empty())
                plan.pendingRetakes[id] = std::move(wanted);
        }

    if (o.deferredOnly) {
        plan.forcedIDs = deferred;
    } else if (plan.retake) {
        if (o.pluginIDs)
            plan.forcedIDs.insert(o.pluginIDs->begin(), o.pluginIDs->end());
        else
            for (const Plugin& plugin : library.plugins)
                plan.forcedIDs.insert(plugin.id);
    }
    for (const auto& [id, formats] : plan.pendingRetakes)
        plan.forcedIDs.insert(id);
    if (o.pluginIDs)
        plan.selection = std::set<std::string>(o.pluginIDs->begin(), o.pluginIDs->end());
    return plan;
}

PluginDetails AUBatchPlan::baseline(const std::string& pluginID) const {
    const auto found = snapshot.details.find(pluginID);
    return found == snapshot.details.end() ? PluginDetails() : found->second;
}

std::set<PluginFormat> AUBatchPlan::retakeFormats(const std::string& pluginID) const {
    const auto found = pendingRetakes.find(pluginID);
    return found == pendingRetakes.end() ? std::set<PluginFormat>{} : found->second;
}

AUBatchPlan::Choice AUBatchPlan::choose(const Lookups& lookups) const {
    std::vector<const Plugin*> sorted;
    sorted.reserve(snapshot.plugins.size());
    for (const Plugin& plugin : snapshot.plugins)
        sorted.push_back(&plugin);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Plugin* a, const Plugin* b) { return orderClass(*a) < orderClass(*b); });

    const ScanMode mode = options.mode;
    Choice choice;
    std::set<std::string> seen;
    for (const Plugin* entry : sorted) {
        const Plugin& plugin = *entry;
        if (snapshot.visibility(plugin) != LibraryVisibility::active || plugin.isSystemComponent())
            continue;
        const std::set<PluginFormat> formats = plugin.insertableFormats();
        if (options.deferredOnly && !forcedIDs.contains(plugin.id))
            continue;
        const bool noRetake = !meets(formats, retakeFormats(plugin.id));
        if (mode == ScanMode::aax) {
            if (!selection && noRetake) {
                if (formats != std::set{PluginFormat::aax})
                    continue;
            } else if (!formats.contains(PluginFormat::aax)) {
                continue;
            }
        }
        if (compatibleOnly && !meets(formats, preferredFormats))
            continue;
        if (selection && !selection->contains(plugin.id))
            continue;
        const std::string key = noRetake ? batchartwork::artworkProductKey(plugin) : plugin.id;
        const PluginDetails details = baseline(plugin.id);
        if (noRetake && !options.deferredOnly && !retake && lookups.hasBatchArtwork(details) &&
            !(replacingWebArtwork && batchartwork::isWebCover(details)))
            continue;
        if (!seen.insert(key).second)
            continue;
        if (mode == ScanMode::plugins && !meets(formats, helperFormats)) {
            choice.decided.emplace_back(plugin, AUBatchState::noMatch, noMatchMessage(), std::nullopt,
                                        std::nullopt);
            continue;
        }
        const auto attempt = attempts.find(plugin.id);
        const bool needsAttempt =
            loadsPlugins(mode) && meets(formats, helperFormats) &&
            (attempt == attempts.end() || attempt->second != lookups.fingerprint(plugin));
        const bool hasPicture = lookups.hasBatchArtwork(details);
        const auto last = fallbackAttempts.find(plugin.id);
        const bool fallbackDue =
            last == fallbackAttempts.end() ||
            lookups.now.secondsSinceReference - last->second.secondsSinceReference >= 86'400;
        const bool legacy = usesWeb(mode) && replacingWebArtwork && lookups.isLegacyHeader &&
                            lookups.isLegacyHeader(plugin, details);
        if (needsAttempt || !automatic || legacy || (!hasPicture && fallbackDue))
            choice.candidates.push_back(plugin);
    }
    return choice;
}

} // namespace qel
