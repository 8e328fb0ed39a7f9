#pragma once
// When a pressed insert-menu row counts as done: the slot shows the plug-in and no other insert
// changed. Also the insert path's timing intervals, which end once on every exit.

#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/DAWTrackSnapshot.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel {

namespace ProToolsConfirmation {

inline constexpr int checks = 66;
// The pause after check k (0-based).
double pauseAfter(int check);

enum class Verdict { pending, confirmed, failed };
// One reading of the track after the press of a row of variant `pressed`.
Verdict judge(const DAWInsertPlan& plan, DAWInsertVariant pressed, const DAWTrackSnapshot& reading);
// "Belegung: …" of a reading, or "Belegung noch nicht lesbar".
std::string slotDescription(const std::optional<DAWTrackSnapshot>& reading);
// A slot state as text: empty, unknown, occupied("Name").
std::string describe(const DAWSlotState& state);

} // namespace ProToolsConfirmation

// The bridge's signposts ("ch.qelmedia.vellumo", "Pro Tools Insert"), kept as lines a test can read.
class ProToolsInsertTiming {
public:
    struct Interval {
        std::string name;
        std::uint64_t id = 0;
        std::shared_ptr<bool> ended = std::make_shared<bool>(false);
    };

    Interval begin(const std::string& name);
    void event(const std::string& name);
    // Ends the interval; a second end is reported, never a failure.
    void end(const Interval& interval);
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    std::uint64_t next_ = 1;
    std::vector<std::string> lines_;
};

} // namespace qel
