#pragma once
// The presses of the application's own drags in the simulated scene: the mouse it posts from its
// private event state, as opposed to the user's.

#include "support/sim/SimulatedUiScene.h"

#include <functional>
#include <utility>

namespace qel::test::sim {

// Calls `atPress` at each press of our drags. While `beforePress` is set, the next move of our
// mouse runs it once first: the user's doing just before a press. It is read as the events come,
// so a test may set it at any time.
inline void onOwnDragPress(SimulatedUiScene& scene, std::function<void()>& beforePress,
                           std::function<void()> atPress) {
    scene.onMouse(
        [&beforePress, atPress = std::move(atPress)](SimulatedUiScene&, const platform::MouseEvent& event) {
            if (event.source != platform::MouseEvent::Source::privateState)
                return;
            if (event.kind == platform::MouseEvent::Kind::moved && beforePress)
                std::exchange(beforePress, nullptr)();
            if (event.kind == platform::MouseEvent::Kind::down)
                atPress();
        });
}

} // namespace qel::test::sim
