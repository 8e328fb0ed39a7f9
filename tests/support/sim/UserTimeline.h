#pragma once
// The user's doings during a test, at virtual times since the start: another track selected, another app in
// front, a modifier held, a window moved, a dialog shown, the DAW quitting. Each one is written to the
// scene's transcript when it happens.

#include "support/sim/SimulatedUiScene.h"

#include <functional>
#include <string>

namespace qel::test::sim {

class UserTimeline {
public:
    explicit UserTimeline(SimulatedUiScene& scene) : scene_(scene) {}

    void at(double seconds, const std::string& what, std::function<void(SimulatedUiScene&)> change) {
        auto when = scene_.time().start() + std::chrono::duration_cast<platform::Clock::Duration>(
                                                std::chrono::duration<double>(seconds));
        scene_.time().scheduleAt(when, "user: " + what, [this, what, change = std::move(change)] {
            scene_.transcript().add("user: " + what);
            change(scene_);
        });
    }
    void bringToFront(double seconds, Pid pid) {
        at(seconds, "brings " + std::to_string(pid) + " to the front",
           [pid](SimulatedUiScene& s) { s.bringToFront(pid); });
    }
    void holdModifiers(double seconds, std::uint64_t flags) {
        at(seconds, "holds modifiers " + std::to_string(flags),
           [flags](SimulatedUiScene& s) { s.holdModifiers(flags); });
    }
    void moveWindow(double seconds, std::uint32_t window, Point to) {
        at(seconds, "moves window " + std::to_string(window),
           [=](SimulatedUiScene& s) { s.moveWindow(window, to); });
    }
    void quit(double seconds, Pid pid) {
        at(seconds, "quits " + std::to_string(pid), [pid](SimulatedUiScene& s) { s.quit(pid); });
    }

private:
    SimulatedUiScene& scene_;
};

} // namespace qel::test::sim
