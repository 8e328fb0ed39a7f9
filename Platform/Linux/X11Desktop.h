#pragma once
// The window manager's view of the desktop over its own X connection: the process of the active
// window (_NET_ACTIVE_WINDOW with _NET_WM_PID) and the request to activate a process's window.
// Without a display or a window manager (no _NET_SUPPORTING_WM_CHECK) it knows nothing.

#include "Platform/Pid.h"

#include <memory>
#include <mutex>
#include <optional>

namespace qel::platform::linux_impl {

class X11Desktop {
public:
    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // A window manager tells the active window.
    bool managed();
    std::optional<Pid> activePid();
    // False when no window of the process is known to the window manager.
    bool activate(Pid pid);

private:
    struct Impl;
    std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

} // namespace qel::platform::linux_impl
