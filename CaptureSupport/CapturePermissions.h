#pragma once
// The two permission switches of a capture helper, answered before anything else it does.

#include <string>
#include <vector>

namespace qel::capture {

struct CapturePermissions {
    // When the arguments hold a switch: prints "allowed" or "not-allowed" and a line feed on
    // standard output and answers true, and the helper ends with status 0. Otherwise false, silently.
    // On Linux window capture is granted where the helper reaches an X server, never offscreen;
    // there is no prompt, so the request answers as the status does.
    static bool handleCommand(const std::vector<std::string>& arguments);
};

} // namespace qel::capture
