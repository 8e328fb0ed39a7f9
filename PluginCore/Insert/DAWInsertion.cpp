#include "PluginCore/Insert/DAWInsertion.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Model/PluginCategory.h"

#include <algorithm>

namespace qel {

namespace {

using F = PluginFormat;
using Error = DAWInsertError;

bool isClassID(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

bool hasCategory(const std::vector<std::string>& categories, PluginCategory wanted) {
    return std::any_of(categories.begin(), categories.end(),
                       [&](const std::string& name) { return category::resolve(name) == wanted; });
}

} // namespace

std::set<std::string> DAWInsertion::bitwigProcessorIDs(const Plugin& plugin) {
    std::set<std::string> ids;
    for (const auto& installation : plugin.installations) {
        if (installation.format() != F::vst3 || installation.isBundleReference == true)
            continue;
        if (!installation.processorCID || !isClassID(*installation.processorCID))
            continue;
        std::string id = *installation.processorCID;
        std::transform(id.begin(), id.end(), id.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
        ids.insert(id);
    }
    return ids;
}

bool DAWInsertion::supports(const Plugin& plugin, DAWTarget target) {
    if (target == DAWTarget::bitwig)
        return bitwigProcessorIDs(plugin).size() == 1;
    const std::set<F> formats = plugin.insertableFormats();
    auto any = [&](std::initializer_list<F> wanted) {
        return std::any_of(wanted.begin(), wanted.end(), [&](F f) { return formats.count(f) > 0; });
    };
    switch (target) {
    case DAWTarget::proTools:
        return any({F::aax});
    case DAWTarget::logic:
        return any({F::au, F::logic});
    case DAWTarget::reaper:
        return any({F::reaper, F::au, F::vst3, F::vst});
    case DAWTarget::cubase:
    case DAWTarget::nuendo:
    case DAWTarget::reason:
        return any({F::vst3});
    case DAWTarget::luna:
    case DAWTarget::digitalPerformer:
        return any({F::au});
    case DAWTarget::flStudio:
    case DAWTarget::studioPro:
    case DAWTarget::ableton:
    case DAWTarget::mixbus:
        return any({F::au, F::vst3, F::vst});
    case DAWTarget::bitwig:
        break;
    }
    return false;
}

bool DAWInsertion::supportsAudioEffect(const Plugin& plugin, const std::vector<std::string>& categories) {
    return !plugin.isSystemComponent() && !hasCategory(categories, PluginCategory::instrument) &&
           !hasCategory(categories, PluginCategory::midi);
}

bool DAWInsertion::supportsInstrument(const Plugin& plugin, const std::vector<std::string>& categories,
                                      DAWTarget target) {
    return target == DAWTarget::reaper && !plugin.isSystemComponent() &&
           hasCategory(categories, PluginCategory::instrument);
}

bool DAWInsertion::supportsInsertion(const Plugin& plugin, const std::vector<std::string>& categories,
                                     DAWTarget target) {
    return supportsAudioEffect(plugin, categories) || supportsInstrument(plugin, categories, target);
}

bool DAWInsertion::menuMatches(std::string_view a, std::string_view b) {
    return Plugin::normalized(a) == Plugin::normalized(b);
}

void DAWInsertion::validate(const DAWInsertPlan& plan, const DAWTrackSnapshot& current) {
    const bool inRange = plan.slotIndex >= 0 && static_cast<size_t>(plan.slotIndex) < current.slots.size();
    if (!(plan.snapshot == current) || !inRange ||
        !current.slots[static_cast<size_t>(plan.slotIndex)].isEmpty())
        throw Error(Error::Kind::changed);
}

int DAWInsertion::chainStart(const DAWTrackSnapshot& snapshot, int count, int limit) {
    if (count < 2 || limit < count)
        throw Error(Error::Kind::selection);
    if (snapshot.slots.empty() || snapshot.selectedTrackCount != 1)
        throw Error(Error::Kind::selection);
    const auto& slots = snapshot.slots;
    if (std::any_of(slots.begin(), slots.end(), [](const DAWSlotState& s) { return s.isUnknown(); }))
        throw Error(Error::Kind::unknownSlots);
    int start = 0;
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].isEmpty())
            start = static_cast<int>(i) + 1;
    // The whole chain must fit into the slots read, not only its first effect.
    const int room = std::min(limit, static_cast<int>(slots.size()));
    if (static_cast<size_t>(start) >= slots.size() || start > room - count)
        throw Error(Error::Kind::noFreeSlot);
    return start;
}

std::optional<Plugin> DAWInsertion::automaticPlugin(const std::vector<Plugin>& candidates, DAWTarget target) {
    if (candidates.empty())
        return std::nullopt;
    if (candidates.size() == 1)
        return candidates.front();
    if (target != DAWTarget::proTools && target != DAWTarget::logic)
        return std::nullopt;
    const std::string key = ChannelVariants::artworkKey(candidates.front());
    for (const auto& candidate : candidates)
        if (!ChannelVariants::parse(candidate) || ChannelVariants::artworkKey(candidate) != key)
            return std::nullopt;
    return candidates.front();
}

} // namespace qel
