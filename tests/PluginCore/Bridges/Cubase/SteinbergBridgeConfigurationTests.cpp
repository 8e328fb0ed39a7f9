#include "PluginCore/Bridges/Cubase/SteinbergBridgeConfiguration.h"
#include "PluginCore/Support/CocoaFileError.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {
const std::string fullScript =
    "// Local insert bridge for Cubase 16\nvar port='Orrelin Cubase';\n"
    "var cmd=[0xf0,0x7d,0x51,0x45,0x4c,0x43];\nvar fb=[0xf0,0x7d,0x51,0x45,0x4c,0x44];\n"
    "value.instance=instance;\n";
} // namespace

TEST(SteinbergBridgeConfiguration, MembersDifferPerDAW) {
    SteinbergBridgeConfiguration cubase(DAWTarget::cubase), nuendo(DAWTarget::nuendo);
    EXPECT_EQ(cubase.protocolID(), DAWSysExProtocol::cubase);
    EXPECT_EQ(nuendo.protocolID(), DAWSysExProtocol::nuendo);
    EXPECT_EQ(cubase.portName(), "Orrelin Cubase");
    EXPECT_EQ(nuendo.folderName(), "Nuendo");
    EXPECT_EQ(nuendo.setupMessage(),
              "Verbinde Nuendo unter Einstellungen \u2192 DAW & iLok. Lade dort die MIDI "
              "Remote-Skripte neu. Beide Ports heissen Orrelin Nuendo.");
    for (const auto& [version, accepted] : {std::pair{"16.0.20", true},
                                            {"16.1", true},
                                            {"15.0.10", false},
                                            {"1.6", false},
                                            {"160.0", false},
                                            {"15.0.40", false}})
        EXPECT_EQ(cubase.acceptsHostVersion(version), accepted) << version;
    EXPECT_TRUE(nuendo.acceptsHostVersion("15.0.10"));
}

TEST(SteinbergBridgeConfiguration, CubaseScriptIsUnchangedAndNuendoRewritesEveryRow) {
    SteinbergBridgeConfiguration cubase(DAWTarget::cubase), nuendo(DAWTarget::nuendo);
    EXPECT_EQ(cubase.script(""), "");
    EXPECT_EQ(cubase.script("anything"), "anything");

    const auto twice = fullScript + "value.instance=instance;\nOrrelin Cubase Orrelin Cubase\n";
    const auto out = nuendo.script(twice);
    EXPECT_EQ(out.find("Orrelin Cubase"), std::string::npos);
    EXPECT_NE(out.find("0x4c,0x4e]"), std::string::npos);
    EXPECT_NE(out.find("0x4c,0x4f]"), std::string::npos);
    EXPECT_NE(out.find("Local insert bridge for Nuendo 15"), std::string::npos);
    std::size_t count = 0;
    for (auto at = out.find("value.host='nuendo'; value.instance=instance;"); at != std::string::npos;
         at = out.find("value.host='nuendo'; value.instance=instance;", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(out.find("value.host='nuendo'; value.host"), std::string::npos);

    // Without the heading line it still succeeds.
    EXPECT_NO_THROW(nuendo.script(fullScript.substr(fullScript.find('\n') + 1)));
}

TEST(SteinbergBridgeConfiguration, NuendoRewriteRefusesAScriptMissingARow) {
    SteinbergBridgeConfiguration nuendo(DAWTarget::nuendo);
    for (const std::string missing :
         {"Orrelin Cubase", "0x4c,0x43]", "0x4c,0x44]", "value.instance=instance;"}) {
        auto script = fullScript;
        script.erase(script.find(missing), missing.size());
        try {
            nuendo.script(script);
            ADD_FAILURE() << "accepted without " << missing;
        } catch (const CocoaFileError& error) {
            EXPECT_EQ(error.code(), CocoaFileError::Code::fileReadCorruptFile);
        }
    }
}
