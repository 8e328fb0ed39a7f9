#pragma once
// The executable's command-line tools. Each prints its result and never touches the library.

#include "Platform/Platform.h"

#include <ostream>

namespace qel {

struct CommandLineModes {
    // Scans the standard plug-in folders and prints the plug-ins in the library document's form,
    // pretty-printed with sorted keys, and a line feed. Issues are not printed.
    static void scanJSON(const platform::Platform& platform, std::ostream& out);
};

} // namespace qel
