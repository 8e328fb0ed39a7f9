#include "PluginCore/Maintenance/PluginFilePlacement.h"

#include <gtest/gtest.h>

using namespace qel;

TEST(PluginFilePlacement, FormatOfAFolderByItsName) {
    struct Case {
        const char* folder;
        std::optional<PluginFormat> format;
    } cases[] = {
        {"/Library/Audio/Plug-Ins/Components", PluginFormat::au},
        {"/Library/Audio/Plug-Ins/VST", PluginFormat::vst},
        {"/Users/anna/Library/Audio/Plug-Ins/VST3", PluginFormat::vst3},
        {"/Library/Application Support/Avid/Audio/Plug-Ins", PluginFormat::aax},
        {"/Library/Audio/Plug-Ins/VST3/", PluginFormat::vst3},
        {"/Library/Audio/Plug-Ins/vst3", std::nullopt},
        {"/Library/Audio/Plug-Ins/VST3 (Unused)", std::nullopt},
        {"/Library/Audio/Plug-Ins", PluginFormat::aax}, // the name alone decides
        {"/Library/Audio", std::nullopt},
        {"/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginFilePlacement::formatFor(c.folder), c.format) << c.folder;
}
