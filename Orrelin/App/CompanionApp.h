#pragma once
// The menu-bar companion process: the same program started from the companion bundle inside the
// application bundle. It runs only while the user's switch is on and no other companion holds the
// lock, without a window of its own: the tray icon, the hot keys and the panel over a read-only
// store of the application's library.

#include "Platform/Platform.h"

#include <ostream>
#include <string>
#include <vector>

namespace qel {

class CompanionApp {
public:
    // Whether this process is the companion (its bundle carries the companion flag).
    static bool isCompanion(const platform::Platform& platform);
    // Returns at once when the companion must not run, else when its event loop ends.
    static void run(const platform::Platform& platform, const std::vector<std::string>& arguments,
                    std::ostream& err);
};

} // namespace qel
