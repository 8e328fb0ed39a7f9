#pragma once
// REAPER's own effects. For now the test whether a path is one of REAPER's effect modules.

#include <string_view>

namespace qel {

struct ReaperBundledFX {
    // "/…/<Something>.app/Contents/Plugins/FX/<name>.vst.dylib", with no empty, "." or ".." pieces.
    static bool isModulePath(std::string_view path);
};

}  // namespace qel
