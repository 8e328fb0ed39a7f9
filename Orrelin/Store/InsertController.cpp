// What the insert controller answers before an insert core replaces it: the insert core's own
// availability rule with no DAW running.

#include "Orrelin/Store/StoreServices.h"
#include "PluginCore/Insert/DAWInsertAvailability.h"
#include "PluginCore/Insert/DAWInsertion.h"

#include <algorithm>

namespace qel {

bool InsertController::supports(const Plugin& plugin, DAWTarget target) const {
    return DAWInsertion::supports(plugin, target);
}

std::optional<std::string> InsertController::unavailableReason(const Plugin& plugin,
                                                               const std::vector<std::string>& categories,
                                                               DAWTarget target) const {
    return DAWInsertAvailability{}.unavailableReason(plugin, categories, target);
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
    return DAWInsertAvailability{}.automaticTarget(candidates);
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
