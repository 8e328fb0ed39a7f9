#pragma once
// The one observer of left mouse-downs that turns a double click on a card or row into its details
// action and a triple click into its insert action. It never takes an event: the card's own click
// handling sees every click as well. Cards and rows are not widgets here: each item view that
// paints them registers as a host of click regions.

#include "Orrelin/Support/ClickEvent.h"
#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel {

// The plug-in a card or row stands for and what its double and triple click do.
struct ClickRegion {
    std::string pluginID;
    std::function<void()> details; // none until the region is filled in
    std::function<void()> insert;  // none: the region has no triple click
};

class ClickRegionHost {
public:
    virtual ~ClickRegionHost() = default;
    // The window the host is in; none when it is in no window.
    virtual std::optional<int> window() const = 0;
    // The host or one of its ancestors is hidden.
    virtual bool hidden() const = 0;
    // The region under a point in window coordinates, counting only its visible part.
    virtual std::optional<ClickRegion> regionAt(ClickPoint point) const = 0;
    // Whether a region of the plug-in still has a visible part.
    virtual bool showsRegion(const std::string& pluginID) const = 0;
};

// What the monitor asks about a window by its number.
class ClickWindows {
public:
    virtual ~ClickWindows() = default;
    virtual bool exists(int window) const = 0;
    virtual bool isKey(int window) const = 0;
    virtual bool hasSheet(int window) const = 0;
};

class PluginClickMonitor {
public:
    struct Target {
        int window = 0;
        std::string pluginID;
        bool operator==(const Target&) const = default;
    };
    struct TripleCandidate {
        Target target;
        std::function<void()> insert;
        double time = 0; // of the double click, seconds
    };

    // `doubleClickInterval` in seconds, as the desktop sets it.
    PluginClickMonitor(Scheduler& scheduler, const ClickWindows& windows, double doubleClickInterval);
    ~PluginClickMonitor();
    PluginClickMonitor(const PluginClickMonitor&) = delete;
    PluginClickMonitor& operator=(const PluginClickMonitor&) = delete;

    // Hosts are asked in the order they came; one that goes away must leave first.
    void add(ClickRegionHost& host);
    void remove(ClickRegionHost& host);

    // One left mouse-down with its place in the click run.
    void receive(const ClickEvent& event, int clickCount);
    // Withdraws a waiting details action.
    void cancelDouble();

    double doubleClickInterval() const { return doubleClickInterval_; }
    void setDoubleClickInterval(double seconds) { doubleClickInterval_ = seconds; }

    const std::optional<Target>& firstClick() const { return firstClick_; }
    const std::optional<Target>& pendingDouble() const { return pendingDouble_; }
    const std::optional<TripleCandidate>& tripleCandidate() const { return tripleCandidate_; }

    // The longest wait before a double click's details open on a region with an insert action.
    static constexpr double detailsDelay = 0.25;
    // The grace a third click has beyond the double-click interval.
    static constexpr double tripleGrace = 0.05;

private:
    struct Hit {
        Target target;
        ClickRegion region;
    };
    std::optional<Hit> hitAt(const ClickEvent& event) const;
    void runDetails(Target target, std::function<void()> details);

    Scheduler& scheduler_;
    const ClickWindows& windows_;
    double doubleClickInterval_;
    std::vector<ClickRegionHost*> hosts_;
    std::optional<Target> firstClick_;
    std::optional<Target> pendingDouble_;
    std::optional<Scheduler::TimerID> doubleClickTask_;
    std::optional<TripleCandidate> tripleCandidate_;
    // Tasks hold this weakly, so a task that outlives the monitor does nothing.
    Lifetime lifetime_;
};

} // namespace qel
