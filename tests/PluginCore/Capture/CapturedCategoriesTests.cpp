// The merge of the categories a capture helper reports into a plug-in's own.

#include "PluginCore/Capture/CapturedCategories.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using Names = std::vector<std::string>;

TEST(CapturedCategories, MergesInCanonicalOrderAndDropsWhatTheHelperCannotTell) {
    struct Case {
        const char* what;
        std::optional<Names> current;
        Names reported;
        std::optional<Names> result; // none: nothing changes
    };
    const std::vector<Case> cases{
        {"a new category joins in canonical order",
         Names{"Delay"},
         {"Reverb", "Effekt"},
         Names{"Reverb", "Delay"}},
        {"only a generic effect", Names{"Delay"}, {"Effekt"}, std::nullopt},
        {"MIDI that only the plug-in had is dropped", Names{"MIDI", "Delay"}, {"Delay"}, Names{"Delay"}},
        {"MIDI the helper reported stays", Names{"Delay"}, {"MIDI"}, Names{"Delay", "MIDI"}},
        {"an empty report", Names{"Delay"}, {}, std::nullopt},
        {"the same list again", Names{"EQ", "Dynamik"}, {"Dynamik"}, std::nullopt},
        {"no categories yet", std::nullopt, {"Dynamik", "EQ"}, Names{"EQ", "Dynamik"}},
        {"names that are no category", std::nullopt, {"Compressor", "reverb", "Sonstiges"}, std::nullopt},
        {"a stored Sonstiges goes when something real arrives",
         Names{"Sonstiges"},
         {"Analyse"},
         Names{"Analyse"}},
        {"duplicates count once", std::nullopt, {"Reverb", "Reverb"}, Names{"Reverb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capturedcategories::merged(c.current, c.reported), c.result) << c.what;
}

} // namespace
} // namespace qel
