#pragma once
// Counts the clicks of a run from the events' own times: a press within the double-click interval
// of the previous one, in the same window and near the same place, continues the run. Qt reports no
// count above two, so the triple click is counted here.

#include "Orrelin/Support/ClickEvent.h"

#include <optional>

namespace qel {

class ClickCounter {
public:
    // `interval` in seconds, `distance` in points (the largest move between two presses, summed
    // over both axes).
    ClickCounter(double interval, double distance) : interval_(interval), distance_(distance) {}
    // With the desktop's double-click interval and distance.
    static ClickCounter desktop();

    // The place of this press in its run: 1 for a new run.
    int count(const ClickEvent& event);
    // The same for a widget that counts its own presses: the event's time stamp in seconds and
    // its place in the widget.
    int count(double time, ClickPoint position) { return count(ClickEvent{time, position, 1, 0}); }

    double interval() const { return interval_; }
    double distance() const { return distance_; }

private:
    double interval_;
    double distance_;
    std::optional<ClickEvent> last_;
    int count_ = 0;
};

} // namespace qel
