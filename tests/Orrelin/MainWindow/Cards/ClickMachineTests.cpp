// The click machine headless: click counts from the events' own times and places, and the monitor's
// double and triple clicks over scripted click regions in virtual time.

#include "Orrelin/MainWindow/Cards/PluginClickMonitor.h"
#include "Orrelin/Support/ClickCounter.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace qel;
using namespace std::chrono_literals;

namespace {

ClickEvent press(double time, double x = 10, double y = 10, std::optional<int> window = 1,
                 unsigned modifiers = 0) {
    ClickEvent event;
    event.time = time;
    event.position = {x, y};
    event.window = window;
    event.modifiers = modifiers;
    return event;
}

TEST(ClickCounter, CountsRunsFromEventTimesPlacesAndWindows) {
    struct Case {
        const char* what;
        std::vector<ClickEvent> presses;
        std::vector<int> counts;
    };
    const std::vector<Case> cases = {
        {"single", {press(1.0)}, {1}},
        {"double", {press(1.0), press(1.3)}, {1, 2}},
        {"triple", {press(1.0), press(1.3), press(1.6)}, {1, 2, 3}},
        {"a fourth press goes on counting", {press(1.0), press(1.2), press(1.4), press(1.6)}, {1, 2, 3, 4}},
        {"interval measured from the previous press", {press(1.0), press(1.5), press(2.0)}, {1, 2, 3}},
        {"exactly the interval still counts", {press(1.0), press(1.5)}, {1, 2}},
        {"a slow second press starts anew", {press(1.0), press(1.51), press(1.7)}, {1, 1, 2}},
        {"moved within the distance", {press(1.0, 10, 10), press(1.2, 12, 12)}, {1, 2}},
        {"moved beyond the distance", {press(1.0, 10, 10), press(1.2, 13, 12)}, {1, 1}},
        {"another window", {press(1.0, 10, 10, 1), press(1.2, 10, 10, 2)}, {1, 1}},
        {"outside any window", {press(1.0, 10, 10, std::nullopt), press(1.2, 10, 10, std::nullopt)}, {1, 1}},
        {"modifiers do not break a run", {press(1.0), press(1.2, 10, 10, 1, clickCommand)}, {1, 2}},
        {"a clock that went back", {press(2.0), press(1.9)}, {1, 1}},
    };
    for (const auto& c : cases) {
        ClickCounter counter(0.5, 4);
        std::vector<int> counts;
        for (const auto& event : c.presses)
            counts.push_back(counter.count(event));
        EXPECT_EQ(counts, c.counts) << c.what;
    }
}

// A window of click regions, each a rectangle with a plug-in and its actions.
class Regions : public ClickRegionHost {
public:
    struct Region {
        double x, y, width, height;
        ClickRegion region;
        bool visible = true;
    };

    std::optional<int> window() const override { return windowNumber; }
    bool hidden() const override { return isHidden; }
    std::optional<ClickRegion> regionAt(ClickPoint p) const override {
        for (const auto& r : regions)
            if (r.visible && p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height)
                return r.region;
        return std::nullopt;
    }
    bool showsRegion(const std::string& id) const override {
        for (const auto& r : regions)
            if (r.visible && r.region.pluginID == id)
                return true;
        return false;
    }

    std::optional<int> windowNumber = 1;
    bool isHidden = false;
    std::vector<Region> regions;
};

class Windows : public ClickWindows {
public:
    bool exists(int window) const override { return !gone.count(window); }
    bool isKey(int window) const override { return window == key; }
    bool hasSheet(int window) const override { return sheets.count(window) != 0; }

    int key = 1;
    std::set<int> gone;
    std::set<int> sheets;
};

class ClickMonitor : public ::testing::Test {
protected:
    ClickMonitor() : monitor(scheduler, windows, 0.5) {
        host.regions.push_back({0, 0, 100, 100, region("a")});
        host.regions.push_back({100, 0, 100, 100, region("b")});
        monitor.add(host);
    }

    ClickRegion region(const std::string& id, bool withInsert = true) {
        ClickRegion r;
        r.pluginID = id;
        r.details = [this, id] { log.push_back("details " + id); };
        if (withInsert)
            r.insert = [this, id] { log.push_back("insert " + id); };
        return r;
    }

    // Counts each press like the application does.
    void click(double time, double x = 10, unsigned modifiers = 0, std::optional<int> window = 1) {
        const auto event = press(time, x, 10, window, modifiers);
        monitor.receive(event, counter.count(event));
    }

    void advance(std::chrono::nanoseconds by) { scheduler.advance(by); }

    test::VirtualScheduler scheduler;
    Windows windows;
    Regions host;
    PluginClickMonitor monitor;
    ClickCounter counter{0.5, 4};
    std::vector<std::string> log;
};

TEST_F(ClickMonitor, DoubleClickOpensDetailsAfterTheWaitAndTripleInsertsInstead) {
    click(1.0);
    click(1.2);
    advance(249ms);
    EXPECT_TRUE(log.empty());
    advance(1ms);
    EXPECT_EQ(log, std::vector<std::string>{"details a"});

    log.clear();
    click(5.0);
    click(5.2);
    click(5.3);
    advance(1s);
    EXPECT_EQ(log, std::vector<std::string>{"insert a"});
    EXPECT_FALSE(monitor.tripleCandidate());
    EXPECT_FALSE(monitor.pendingDouble());
}

TEST_F(ClickMonitor, WaitIsTheShorterOfTheDelayAndTheDesktopInterval) {
    monitor.setDoubleClickInterval(0.1);
    counter = ClickCounter(0.1, 4);
    click(1.0);
    click(1.05);
    advance(100ms);
    EXPECT_EQ(log, std::vector<std::string>{"details a"});
}

TEST_F(ClickMonitor, RegionWithoutInsertOpensAtOnceAndHasNoTripleClick) {
    host.regions[0].region = region("a", false);
    click(1.0);
    click(1.2);
    advance(0ns);
    EXPECT_EQ(log, std::vector<std::string>{"details a"});
    click(1.3);
    advance(1s);
    EXPECT_EQ(log, std::vector<std::string>{"details a"});
}

TEST_F(ClickMonitor, TripleAfterTheDetailsOpenedStillInsertsWithinTheLimit) {
    click(1.0);
    click(1.2);
    advance(250ms);
    // The third press of the run, 0.54 s after the double click: within 0.5 + 0.05.
    monitor.receive(press(1.74), 3);
    advance(0ns);
    EXPECT_EQ(log, (std::vector<std::string>{"details a", "insert a"}));
}

TEST_F(ClickMonitor, LateThirdClickDoesNothingAndTheCandidateWaitsForTheNextSingleClick) {
    click(1.0);
    click(1.2);
    advance(250ms);
    // Counted as the third of a run although it falls beyond the limit: the counter saw 0.5 s steps.
    const auto late = press(1.76);
    monitor.receive(late, 3);
    advance(1s);
    EXPECT_EQ(log, std::vector<std::string>{"details a"});
    EXPECT_TRUE(monitor.tripleCandidate());
    click(9.0);
    EXPECT_FALSE(monitor.tripleCandidate());
}

TEST_F(ClickMonitor, ModifiedClicksDoNothingAndWithdrawTheWaitingDetails) {
    for (unsigned modifier : {clickShift, clickControl, clickOption, clickCommand}) {
        log.clear();
        click(1.0, 10, modifier);
        click(1.2, 10, modifier);
        advance(1s);
        EXPECT_TRUE(log.empty()) << modifier;

        click(3.0);
        click(3.2);
        click(3.3, 10, modifier); // withdraws the waiting details, keeps the candidate
        advance(1s);
        EXPECT_TRUE(log.empty()) << modifier;
        EXPECT_TRUE(monitor.tripleCandidate()) << modifier;
        click(20.0);
    }
    // Locks held do not count as modifiers.
    click(30.0, 10, clickCapsLock | clickFunction);
    click(30.2, 10, clickCapsLock | clickFunction);
    advance(1s);
    EXPECT_EQ(log, std::vector<std::string>{"details a"});
}

TEST_F(ClickMonitor, SecondClickMustHitTheSamePluginInTheSameWindow) {
    click(1.0, 10);
    click(1.2, 110); // on b
    advance(1s);
    EXPECT_TRUE(log.empty());

    Regions other;
    other.windowNumber = 2;
    other.regions.push_back({0, 0, 100, 100, region("a")});
    monitor.add(other);
    click(3.0, 10, 0, 1);
    monitor.receive(press(3.2, 10, 10, 2), 2); // same place and plug-in, other window
    advance(1s);
    EXPECT_TRUE(log.empty());
    monitor.remove(other);
}

TEST_F(ClickMonitor, RegionWithoutDetailsKeepsTheFirstClick) {
    host.regions[0].region.details = nullptr;
    click(1.0);
    click(1.2);
    advance(1s);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(monitor.firstClick(), (PluginClickMonitor::Target{1, "a"}));
}

TEST_F(ClickMonitor, DetailsDoNotOpenWhenTheWindowChangesOrTheCardGoesDuringTheWait) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"window no longer key", [this] { windows.key = 2; }, [this] { windows.key = 1; }},
        {"sheet attached", [this] { windows.sheets.insert(1); }, [this] { windows.sheets.clear(); }},
        {"window closed", [this] { windows.gone.insert(1); }, [this] { windows.gone.clear(); }},
        {"scrolled out of sight", [this] { host.regions[0].visible = false; },
         [this] { host.regions[0].visible = true; }},
        {"view hidden", [this] { host.isHidden = true; }, [this] { host.isHidden = false; }},
    };
    double time = 1;
    for (const auto& c : cases) {
        click(time);
        click(time + 0.2);
        c.change();
        advance(1s);
        EXPECT_TRUE(log.empty()) << c.what;
        c.undo();
        time += 10;
    }
}

TEST_F(ClickMonitor, ClickInAWindowWithASheetOrOutsideAnyWindowDoesNothing) {
    windows.sheets.insert(1);
    click(1.0);
    click(1.2);
    advance(1s);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(monitor.firstClick());
    windows.sheets.clear();

    click(5.0, 10, 0, std::nullopt);
    EXPECT_FALSE(monitor.firstClick());
}

TEST_F(ClickMonitor, HiddenHostsAndHostsOfOtherWindowsNeverHit) {
    host.isHidden = true;
    click(1.0);
    EXPECT_FALSE(monitor.firstClick());
    host.isHidden = false;
    host.windowNumber = 3;
    click(5.0);
    EXPECT_FALSE(monitor.firstClick());
}

TEST_F(ClickMonitor, WaitingDetailsOfAGoneMonitorNeverRun) {
    auto gone = std::make_unique<PluginClickMonitor>(scheduler, windows, 0.5);
    gone->add(host);
    gone->receive(press(1.0), 1);
    gone->receive(press(1.2), 2);
    gone.reset();
    advance(1s);
    EXPECT_TRUE(log.empty());
}

} // namespace
