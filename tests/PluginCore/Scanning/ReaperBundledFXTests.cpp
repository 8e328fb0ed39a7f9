#include "PluginCore/Scanning/ReaperBundledFX.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(ReaperBundledFX, ModulePaths) {
    struct Case {
        const char* path;
        bool expected;
    } cases[] = {
        {"/Applications/REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib", true},
        {"/Users/me/Tools/Other.app/Contents/Plugins/FX/reaeq.vst.dylib", true},
        {"/REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib", true},
        {"/Applications//REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib", false},
        {"/Applications/../REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib", false},
        {"/Applications/./REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib", false},
        {"/Applications/REAPER.app/Plugins/Contents/FX/reaeq.vst.dylib", false},
        {"/Applications/REAPER.APP/Contents/Plugins/FX/reaeq.vst.dylib", false},
        {"Applications/REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib", false},
        {"/Applications/REAPER.app/Contents/Plugins/FX/reaeq.vst", false},
        {"/Contents/Plugins/FX/reaeq.vst.dylib", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ReaperBundledFX::isModulePath(c.path), c.expected) << c.path;
}
