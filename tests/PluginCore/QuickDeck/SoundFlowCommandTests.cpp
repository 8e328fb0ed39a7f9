// The SoundFlow script commands made from the template.
#include "PluginCore/QuickDeck/SoundFlowCommand.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

const std::string script = "// Vellumo\nconst action = \"launcher\";\r\nconst configuredBinding = \"\";\n"
                           "run(action, configuredBinding);\n  const action = \"launcher\";\n";

TEST(SoundFlowCommand, FillsOnlyTheWholePlaceholderLines) {
    struct Case {
        std::string action, binding, expected;
    };
    const Case cases[] = {
        {sound_flow::searchAction(), "",
         "// Vellumo\nconst action = \"search\";\r\nconst configuredBinding = \"\";\n"
         "run(action, configuredBinding);\n  const action = \"launcher\";\n"},
        {sound_flow::slotAction(5), "chain:ab12",
         "// Vellumo\nconst action = 5;\r\nconst configuredBinding = \"chain:ab12\";\n"
         "run(action, configuredBinding);\n  const action = \"launcher\";\n"},
        {sound_flow::launcherAction(), "", script},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sound_flow::command(script, c.action, c.binding), c.expected) << c.action;
    // A template without the lines stays as it is; one without a final line feed keeps that.
    EXPECT_EQ(sound_flow::command("x = 1", "3", "b"), "x = 1");
    EXPECT_EQ(sound_flow::command("const action = \"launcher\";", "3", ""), "const action = 3;");
}

} // namespace
} // namespace qel
