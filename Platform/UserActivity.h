#pragma once
// What the user's login session tells about the user's presence: how long ago input of each kind
// arrived anywhere in the session, and the moments it stops being used (sleep, screen lock, another
// user switched in).

#include <functional>
#include <memory>

namespace qel::platform {

// Input event types, numbered as the system's event services number them.
enum class InputEventType : int {
    leftMouseDown = 1,
    rightMouseDown = 3,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
};

enum class SessionEvent {
    // The computer is about to sleep.
    willSleep,
    // The screens went dark.
    screensDidSleep,
    // The user's login session stopped being the active one (another user switched in).
    sessionDidResignActive,
    // The screen was locked.
    screenIsLocked,
};

class UserActivity {
public:
    using Observer = std::function<void(SessionEvent)>;
    // Ends the observation when the last copy goes away.
    using Subscription = std::shared_ptr<void>;

    virtual ~UserActivity() = default;

    // Seconds since the last event of the type in the whole login session (any application).
    // Implementations that cannot tell may answer a negative or infinite value.
    virtual double secondsSinceLastEvent(InputEventType type) const = 0;
    // Calls the observer on the UI thread for every session event until the subscription ends.
    virtual Subscription observe(Observer observer) = 0;
};

} // namespace qel::platform
