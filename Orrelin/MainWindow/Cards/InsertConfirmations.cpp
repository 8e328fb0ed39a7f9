#include "Orrelin/MainWindow/Cards/InsertConfirmations.h"

namespace qel {

InsertConfirmations::InsertConfirmations(InsertController& controller, Scheduler& scheduler)
    : controller_(controller), scheduler_(scheduler), wasBusy_(controller.progress().busy) {
    observation_ = controller_.observe([this] { controllerChanged(); });
}

InsertConfirmations::~InsertConfirmations() {
    controller_.unobserve(observation_);
    for (const auto& [generation, timer] : resets_)
        scheduler_.cancel(timer);
}

bool InsertConfirmations::confirmed(const std::vector<Plugin>& plugins) const {
    for (const auto& plugin : plugins)
        if (confirmed_.count(plugin.id))
            return true;
    return false;
}

void InsertConfirmations::controllerChanged() {
    const auto progress = controller_.progress();
    const bool ended = wasBusy_ && !progress.busy;
    wasBusy_ = progress.busy;
    if (ended && progress.succeeded && progress.pluginID) {
        const auto generation = ++generation_;
        const std::string id = *progress.pluginID;
        confirmed_[id] = generation;
        // The reset clears whatever confirmation the plug-in has by then, as a second success
        // within the time does not extend the first one's.
        resets_[generation] = scheduler_.schedule(shownFor, [this, id, generation](bool) {
            resets_.erase(generation);
            confirmed_.erase(id);
            if (onChange_)
                onChange_();
        });
    }
    if (onChange_)
        onChange_();
}

} // namespace qel
