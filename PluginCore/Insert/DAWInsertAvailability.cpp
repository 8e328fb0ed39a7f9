#include "PluginCore/Insert/DAWInsertAvailability.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"

#include <algorithm>

namespace qel {

namespace {

std::string missingFormatText(DAWTarget target) {
    switch (target) {
    case DAWTarget::proTools:
        return "Keine AAX-Installation vorhanden";
    case DAWTarget::logic:
        return "Keine AU- oder Logic-Installation vorhanden";
    case DAWTarget::reaper:
    case DAWTarget::flStudio:
    case DAWTarget::studioPro:
    case DAWTarget::ableton:
    case DAWTarget::mixbus:
        return "Keine AU-, VST3- oder VST2-Installation vorhanden";
    case DAWTarget::cubase:
    case DAWTarget::nuendo:
    case DAWTarget::reason:
        return "Keine VST3-Installation vorhanden";
    case DAWTarget::bitwig:
        return "Bitwig benötigt eine eindeutig erkannte VST3-Installation.";
    case DAWTarget::luna:
    case DAWTarget::digitalPerformer:
        return "Keine AU-Installation vorhanden";
    }
    return {};
}

} // namespace

std::optional<std::string>
DAWInsertAvailability::unavailableReason(const Plugin& plugin, const std::vector<std::string>& categories,
                                         DAWTarget target) const {
    if (!DAWInsertion::supports(plugin, target))
        return missingFormatText(target);
    if (DAWInsertion::supportsInsertion(plugin, categories, target)) {
        if (running.count(target))
            return std::nullopt;
        return openText(target);
    }
    return DAWInsertError::message(DAWInsertError::Kind::unsupportedKind);
}

std::string DAWInsertAvailability::openText(DAWTarget target) {
    return "Öffne " + daw::title(target) + ", um dieses Plugin einzusetzen.";
}

std::optional<DAWTarget>
DAWInsertAvailability::automaticTarget(const std::vector<DAWTarget>& candidates) const {
    if (candidates.size() == 1)
        return candidates.front();
    if (preferred && std::find(candidates.begin(), candidates.end(), *preferred) != candidates.end())
        return preferred;
    return std::nullopt;
}

} // namespace qel
