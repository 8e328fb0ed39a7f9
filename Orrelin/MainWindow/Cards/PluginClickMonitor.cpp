#include "Orrelin/MainWindow/Cards/PluginClickMonitor.h"

#include <algorithm>
#include <chrono>

namespace qel {

namespace {

Scheduler::Duration seconds(double value) {
    return std::chrono::duration_cast<Scheduler::Duration>(std::chrono::duration<double>(value));
}

} // namespace

PluginClickMonitor::PluginClickMonitor(Scheduler& scheduler, const ClickWindows& windows,
                                       double doubleClickInterval)
    : scheduler_(scheduler), windows_(windows), doubleClickInterval_(doubleClickInterval) {}

PluginClickMonitor::~PluginClickMonitor() {
    cancelDouble();
}

void PluginClickMonitor::add(ClickRegionHost& host) {
    if (std::find(hosts_.begin(), hosts_.end(), &host) == hosts_.end())
        hosts_.push_back(&host);
}

void PluginClickMonitor::remove(ClickRegionHost& host) {
    std::erase(hosts_, &host);
}

void PluginClickMonitor::cancelDouble() {
    if (doubleClickTask_)
        scheduler_.cancel(*doubleClickTask_);
    doubleClickTask_.reset();
    pendingDouble_.reset();
}

std::optional<PluginClickMonitor::Hit> PluginClickMonitor::hitAt(const ClickEvent& event) const {
    for (const auto* host : hosts_) {
        if (host->window() != event.window || host->hidden())
            continue;
        if (auto region = host->regionAt(event.position))
            return Hit{Target{*event.window, region->pluginID}, std::move(*region)};
    }
    return std::nullopt;
}

void PluginClickMonitor::receive(const ClickEvent& event, int clickCount) {
    if ((event.modifiers & clickModifierMask) != 0 || !event.window || windows_.hasSheet(*event.window)) {
        firstClick_.reset();
        cancelDouble();
        return;
    }
    const auto hit = hitAt(event);
    switch (clickCount) {
    case 1:
        firstClick_ = hit ? std::optional<Target>(hit->target) : std::nullopt;
        tripleCandidate_.reset();
        cancelDouble();
        return;
    case 2: {
        if (!hit || !firstClick_ || *firstClick_ != hit->target || !hit->region.details)
            return;
        firstClick_.reset();
        cancelDouble();
        pendingDouble_ = hit->target;
        const bool insertable = static_cast<bool>(hit->region.insert);
        if (insertable)
            tripleCandidate_ = TripleCandidate{hit->target, hit->region.insert, event.time};
        else
            tripleCandidate_.reset();
        const double wait = insertable ? std::min(detailsDelay, doubleClickInterval_) : 0.0;
        doubleClickTask_ =
            scheduler_.schedule(seconds(wait), [this, alive = lifetime_.token(), target = hit->target,
                                                details = hit->region.details](bool fired) {
                if (!fired || alive.stop_requested())
                    return;
                runDetails(target, details);
            });
        return;
    }
    case 3: {
        if (!tripleCandidate_ || tripleCandidate_->target.window != *event.window ||
            event.time - tripleCandidate_->time > doubleClickInterval_ + tripleGrace)
            return;
        auto insert = std::move(tripleCandidate_->insert);
        tripleCandidate_.reset();
        cancelDouble();
        scheduler_.schedule(Scheduler::Duration::zero(), [insert = std::move(insert)](bool fired) {
            if (fired && insert)
                insert();
        });
        return;
    }
    default:
        return;
    }
}

void PluginClickMonitor::runDetails(Target target, std::function<void()> details) {
    if (!pendingDouble_ || *pendingDouble_ != target)
        return;
    pendingDouble_.reset();
    doubleClickTask_.reset();
    if (!windows_.exists(target.window) || !windows_.isKey(target.window) || windows_.hasSheet(target.window))
        return;
    for (const auto* host : hosts_) {
        if (host->window() == target.window && !host->hidden() && host->showsRegion(target.pluginID)) {
            details();
            return;
        }
    }
}

} // namespace qel
