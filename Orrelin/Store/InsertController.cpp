// What the insert controller answers before an insert core replaces it: no DAW runs.

#include "Orrelin/Store/StoreServices.h"

#include <algorithm>

namespace qel {

bool InsertController::supports(const Plugin& plugin, DAWTarget target) const {
    const auto& accepted = daw::libraryFormats(target);
    for (auto format : plugin.formats())
        if (std::find(accepted.begin(), accepted.end(), format) != accepted.end())
            return true;
    return false;
}

std::optional<std::string> InsertController::unavailableReason(const Plugin& plugin,
                                                                const std::vector<std::string>& categories,
                                                                DAWTarget target) const {
    (void)categories;
    if (!supports(plugin, target)) {
        switch (target) {
        case DAWTarget::proTools:
            return "Keine AAX-Installation vorhanden";
        case DAWTarget::logic:
            return "Keine AU- oder Logic-Installation vorhanden";
        case DAWTarget::cubase:
        case DAWTarget::nuendo:
        case DAWTarget::reason:
            return "Keine VST3-Installation vorhanden";
        case DAWTarget::bitwig:
            return "Bitwig benötigt eine eindeutig erkannte VST3-Installation.";
        case DAWTarget::luna:
        case DAWTarget::digitalPerformer:
            return "Keine AU-Installation vorhanden";
        default:
            return "Keine AU-, VST3- oder VST2-Installation vorhanden";
        }
    }
    return "Öffne " + daw::title(target) + ", um dieses Plugin einzusetzen.";
}

std::vector<DAWTarget> InsertController::fittingTargets(const std::vector<Plugin>& plugins,
                                                        const CategoryLookup& categories) const {
    std::vector<DAWTarget> targets;
    for (auto target : allDAWTargets) {
        const bool fits = std::any_of(plugins.begin(), plugins.end(), [&](const Plugin& plugin) {
            return !unavailableReason(plugin, categories ? categories(plugin) : std::vector<std::string>{},
                                      target);
        });
        if (fits)
            targets.push_back(target);
    }
    return targets;
}

std::optional<DAWTarget> InsertController::automaticTarget(const std::vector<DAWTarget>& candidates) const {
    if (candidates.size() == 1)
        return candidates.front();
    return std::nullopt;
}

void InsertController::insertFromArtwork(std::vector<Plugin> plugins, CategoryLookup categories) {
    (void)categories;
    const std::string name = plugins.empty() ? std::string("Plugin") : plugins.front().name;
    Progress refusal = progress_;
    refusal.succeeded = false;
    if (!plugins.empty())
        refusal.pluginID = plugins.front().id;
    refusal.message = "Öffne eine DAW, um «" + name + "» einzusetzen.";
    publish(std::move(refusal));
}

std::size_t InsertController::observe(std::function<void()> observer) {
    const auto id = nextObserver_++;
    observers_.emplace(id, std::move(observer));
    return id;
}

void InsertController::unobserve(std::size_t id) {
    observers_.erase(id);
}

void InsertController::publish(Progress progress) {
    progress_ = std::move(progress);
    // An observer may end its observation while it is told.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        if (observers_.count(id))
            observer();
}

} // namespace qel
