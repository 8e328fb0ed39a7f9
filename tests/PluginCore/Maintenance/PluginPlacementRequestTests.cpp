// The confirmation texts of a pending file move, and the placement's two sides.

#include "PluginCore/Maintenance/PluginPlacementRequest.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace qel;

namespace {

PluginFilePlacement vst3(const std::string& relative, bool disabled) {
    PluginFilePlacement p;
    p.activeRoot = "/Library/Audio/Plug-Ins/VST3";
    p.disabledRoot = "/Library/Audio/Plug-Ins/VST3 (Unused)";
    p.active = p.activeRoot / relative;
    p.disabled = p.disabledRoot / relative;
    p.format = PluginFormat::vst3;
    p.isDisabled = disabled;
    return p;
}

} // namespace

TEST(PluginFilePlacement, TheSourceIsTheSideTheBundleLiesOnAndTheIdIsItsPath) {
    const auto active = vst3("Maker/Echo.vst3", false);
    EXPECT_EQ(active.source(), "/Library/Audio/Plug-Ins/VST3/Maker/Echo.vst3");
    EXPECT_EQ(active.destination(), "/Library/Audio/Plug-Ins/VST3 (Unused)/Maker/Echo.vst3");
    EXPECT_EQ(active.id(), "/Library/Audio/Plug-Ins/VST3/Maker/Echo.vst3");

    const auto disabled = vst3("Maker/Echo.vst3", true);
    EXPECT_EQ(disabled.source(), active.destination());
    EXPECT_EQ(disabled.destination(), active.source());
    EXPECT_EQ(disabled.id(), "/Library/Audio/Plug-Ins/VST3 (Unused)/Maker/Echo.vst3");

    // All six fields count: the same file on the other side is another placement.
    EXPECT_NE(active, disabled);
    auto otherFormat = active;
    otherFormat.format = PluginFormat::vst;
    EXPECT_NE(active, otherFormat);
    std::unordered_set<PluginFilePlacement> set{active, disabled, vst3("Maker/Echo.vst3", false)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PluginPlacementRequest, TitleAndMessageFollowTheSideAndTheMembers) {
    struct Case {
        const char* what;
        bool disabled;
        std::vector<std::string> names;
        std::string title;
        std::string message;
    } cases[] = {
        {"one plug-in deactivated",
         false,
         {"Echo"},
         "Echo · VST3 deaktivieren?",
         "Die Datei wird nach «VST3 (Unused)» verschoben. Schliesse laufende DAWs vor dem Verschieben. Nach "
         "dem "
         "Neustart der DAW fehlt dieses Format auch in älteren Projekten."},
        {"one plug-in activated",
         true,
         {"Echo"},
         "Echo · VST3 aktivieren?",
         "Die Datei wird zurück nach «VST3» verschoben. Beim nächsten Start der DAW kann der Lizenzdialog "
         "erscheinen."},
        {"no member",
         false,
         {},
         "Echo · VST3 deaktivieren?",
         "Die Datei wird nach «VST3 (Unused)» verschoben. Schliesse laufende DAWs vor dem Verschieben. Nach "
         "dem "
         "Neustart der DAW fehlt dieses Format auch in älteren Projekten."},
        {"a shared bundle",
         true,
         {"Echo A", "Echo B"},
         "Echo · VST3 aktivieren?",
         "Die Datei wird zurück nach «VST3» verschoben. Beim nächsten Start der DAW kann der Lizenzdialog "
         "erscheinen. Diese Datei gehört zu: Echo A, Echo B."},
    };
    for (const auto& c : cases) {
        PluginPlacementRequest request;
        request.memberNames = c.names;
        request.name = "Echo";
        request.placement = vst3("Maker/Echo.vst3", c.disabled);
        EXPECT_EQ(request.title(), c.title) << c.what;
        EXPECT_EQ(request.message(), c.message) << c.what;
        EXPECT_EQ(request.id(), request.placement.source().string()) << c.what;
    }
}

TEST(PluginPlacementRequest, TheTargetFolderIsNamedWithoutATrailingSlash) {
    PluginPlacementRequest request;
    request.name = "Verb";
    request.placement.activeRoot = "/Users/anna/Library/Audio/Plug-Ins/Components/";
    request.placement.disabledRoot = "/Users/anna/Library/Audio/Plug-Ins/Components (Unused)/";
    request.placement.format = PluginFormat::au;
    EXPECT_EQ(request.title(), "Verb · AU deaktivieren?");
    EXPECT_TRUE(request.message().starts_with("Die Datei wird nach «Components (Unused)» verschoben."))
        << request.message();
}
