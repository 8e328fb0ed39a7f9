/*
 * Checks how Waves products receive the AAX WaveShell bundles that belong to them. link() takes
 * the whole inventory, collects the active shells in it and appends to each suitable product the
 * shells whose major version equals that of one of its AU or VST3 installations. The helpers build
 * inventories in memory, so no bundle has to exist on disk. Entries keep their positions, which is
 * why the tests look at results by index, and shell entries come back unchanged.
 */
#include "PluginCore/Scanning/WavesShellLinker.h"

#include <gtest/gtest.h>

using namespace qel;
using Paths = std::vector<std::string>;

namespace {

const std::string aaxFolder = "/Library/Application Support/Avid/Audio/Plug-Ins/";
// Replaces the shell's own warning on an appended installation, so the text has to match the
// linker's exactly.
const std::string linkNote =
    "WaveShell-Zuordnung: aktive AAX-Shell und installierte Produkt-Metadaten derselben Hauptversion. "
    "Nicht in Pro Tools auf Ladefähigkeit geprüft.";

Installation installation(const std::string& path, PluginFormat format, const std::string& version,
                          std::optional<std::string> warning = std::nullopt) {
    return Installation(path, format, version, "com.waves.test", {"arm64"}, std::move(warning));
}

// The version defaults to "1.0", which fits none of the products numbered 13 to 16. A link made
// with that default therefore proves that the major version was read from the file name.
Installation shell(const std::string& fileName, const std::string& version = "1.0",
                   const std::string& folder = aaxFolder) {
    return installation(folder + fileName, PluginFormat::aax, version, "Shell-Bundle: WaveShell");
}

// The id is derived from name and maker, so two calls with the same pair give the same id.
Plugin plugin(const std::string& name, const std::string& maker, std::vector<Installation> installations) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations = std::move(installations);
    return p;
}

// The entry the bundle inspection gives a shell bundle of its own.
Plugin shellEntry(std::vector<Installation> shells) {
    return plugin("WaveShell", "Waves", std::move(shells));
}

Paths paths(const Plugin& p) {
    Paths out;
    for (const auto& i : p.installations)
        out.push_back(i.path);
    return out;
}

} // namespace

// The product is at 15.2, so major version 15 picks "WaveShell1-AAX 15.5" and leaves out 14.12.
// The minor version plays no part.
TEST(WavesShellLinker, LinksShellsOfTheSameMajorVersion) {
    Plugin shells =
        shellEntry({shell("WaveShell1-AAX 15.5.aaxplugin"), shell("WaveShell1-AAX 14.12.aaxplugin")});
    Plugin product =
        plugin("C4", "Waves",
               {installation("/Library/Audio/Plug-Ins/Components/C4.component", PluginFormat::au, "15.2")});
    auto linked = WavesShellLinker::link({shells, product});
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0], shells); // a shell's own entry stays as it is

    Plugin expected = product;
    // The appended installation is a full copy of the shell's, version "1.0" included; only the
    // warning is exchanged.
    Installation appended = shells.installations[0];
    appended.warning = linkNote;
    expected.installations.push_back(appended);
    EXPECT_EQ(linked[1], expected);
}

TEST(WavesShellLinker, SeveralVersionsGiveSeveralShellsInPathOrder) {
    Plugin shells =
        shellEntry({shell("WaveShell2-AAX 15.0.aaxplugin"), shell("WaveShell1-AAX 14.0.aaxplugin"),
                    shell("WaveShell1-AAX 13.0.aaxplugin")});
    // AU 14.1 and VST3 15.0 ask for majors 14 and 15. The VST at 13.0 does not count, so the 13.0
    // shell stays out although it is active. The new paths follow the product's own and are
    // sorted, which puts WaveShell1 before WaveShell2 although the entry lists them the other way
    // round.
    Plugin product = plugin(
        "H-Delay", "Waves",
        {installation("/Library/Audio/Plug-Ins/Components/H-Delay.component", PluginFormat::au, "14.1"),
         installation("/Library/Audio/Plug-Ins/VST3/H-Delay.vst3", PluginFormat::vst3, "15.0"),
         installation("/Library/Audio/Plug-Ins/VST/H-Delay.vst", PluginFormat::vst, "13.0")});
    // The same shells met again in another entry are appended once.
    Plugin again = shellEntry({shell("WaveShell2-AAX 15.0.aaxplugin")});
    auto linked = WavesShellLinker::link({shells, product, again});
    EXPECT_EQ(
        paths(linked[1]),
        (Paths{"/Library/Audio/Plug-Ins/Components/H-Delay.component",
               "/Library/Audio/Plug-Ins/VST3/H-Delay.vst3", "/Library/Audio/Plug-Ins/VST/H-Delay.vst",
               aaxFolder + "WaveShell1-AAX 14.0.aaxplugin", aaxFolder + "WaveShell2-AAX 15.0.aaxplugin"}));
}

TEST(WavesShellLinker, MajorVersionOfAShell) {
    // The major version comes from the first run of digits in the last word of the file name, so
    // "v16-r2" gives 16. A name of one word is its own last word: "WaveShell1-AAX" gives 1 even if
    // the bundle says 15.0. The bundle's version is used only if that word yields no usable
    // number, as with "v" or with 20 digits that do not fit into 64 bits.
    struct Case {
        const char* what;
        Installation shell;
        const char* productVersion;
        bool linked;
    } cases[] = {
        {"one word: its digits", shell("WaveShell1-AAX.aaxplugin", "15.0"), "1.4", true},
        {"one word: not the version", shell("WaveShell1-AAX.aaxplugin", "15.0"), "15.2", false},
        {"last word without digits: the version", shell("WaveShell-AAX v.aaxplugin", "15.0"), "15.2", true},
        {"no digits at all", shell("WaveShell-AAX.aaxplugin", "beta"), "15.2", false},
        {"first digit run of the last word", shell("WaveShell AAX v16-r2.aaxplugin", "1.0"), "16.9", true},
        {"beyond 64 bits: the version", shell("WaveShell 99999999999999999999.aaxplugin", "15.1"), "15.0",
         true},
        {"other scripts' digits: the version", shell("WaveShell \xD9\xA1\xD9\xA5.aaxplugin", "15.1"), "15.0",
         true},
        {"upper-case file name", shell("WAVESHELL1-AAX 15.5.aaxplugin"), "15.2", true},
        {"not a WaveShell", shell("Shell1-AAX 15.5.aaxplugin"), "15.2", false},
        {"an unused folder",
         shell("WaveShell1-AAX 15.5.aaxplugin", "15.5",
               "/Library/Application Support/Avid/Audio/Plug-Ins (Unused)/"),
         "15.2", false},
        {"a disabled folder", shell("WaveShell1-AAX 15.5.aaxplugin", "15.5", "/Users/me/Disabled/"), "15.2",
         false},
        {"an AU, not an AAX",
         installation("/x/WaveShell1-AU 15.5.component", PluginFormat::au, "15.5", "Shell-Bundle: x"), "15.2",
         false},
    };
    for (const auto& c : cases) {
        // The product has a single VST3 installation, so its size after linking is 2 with a shell
        // and 1 without.
        Plugin product =
            plugin("C4", "Waves", {installation("/c/C4.vst3", PluginFormat::vst3, c.productVersion)});
        auto linked = WavesShellLinker::link({shellEntry({c.shell}), product});
        EXPECT_EQ(linked[1].installations.size(), c.linked ? 2u : 1u) << c.what;
    }
}

TEST(WavesShellLinker, WhichProductsAreLinked) {
    const Installation active = shell("WaveShell1-AAX 15.5.aaxplugin");
    // Version 15.2 fits the active 15.5 shell. Cases that contain this installation and are still
    // not linked are therefore refused for their maker or for another installation.
    const Installation au = installation("/c/X.component", PluginFormat::au, "15.2");
    // The maker must match in full: "Waves Audio" counts, the longer "Waves Audio Ltd." does not.
    // One AAX installation, or one carrying a shell warning, rules out the whole product.
    struct Case {
        const char* what;
        Plugin product;
        bool linked;
    } cases[] = {
        {"Waves Audio is Waves", plugin("C4", "Waves Audio", {au}), true},
        {"Waves Audio Ltd. is not", plugin("C4", "Waves Audio Ltd.", {au}), false},
        {"another maker", plugin("C4", "Someone", {au}), false},
        {"already in AAX",
         plugin("C4", "Waves", {au, installation("/a/C4.aaxplugin", PluginFormat::aax, "15.2")}), false},
        {"a shell entry",
         plugin("C4", "Waves",
                {au, installation("/s/S.vst3", PluginFormat::vst3, "15.0", "Shell-Bundle: S")}),
         false},
        {"only VST counts for nothing",
         plugin("C4", "Waves", {installation("/v/C4.vst", PluginFormat::vst, "15.2")}), false},
        {"a version without digits",
         plugin("C4", "Waves", {installation("/c/X.component", PluginFormat::au, "V")}), false},
        {"no installations", plugin("C4", "Waves", {}), false},
    };
    for (const auto& c : cases) {
        // Here the product comes before the shell, in the other tests after it: the position in
        // the inventory must not matter.
        auto linked = WavesShellLinker::link({c.product, shellEntry({active})});
        EXPECT_EQ(linked[0].installations.size(), c.product.installations.size() + (c.linked ? 1 : 0))
            << c.what;
        EXPECT_EQ(linked[1], shellEntry({active})) << c.what;
    }
}

TEST(WavesShellLinker, WithoutActiveShellsNothingChanges) {
    // The versions would match, but the only shell lies in an unused folder, so the inventory has
    // to come back equal in every entry.
    std::vector<Plugin> inventory = {
        plugin("C4", "Waves", {installation("/c/C4.component", PluginFormat::au, "15.2")}),
        shellEntry({shell("WaveShell1-AAX 15.5.aaxplugin", "15.5", "/Users/me/Plug-Ins (Unused)/")}),
    };
    EXPECT_EQ(WavesShellLinker::link(inventory), inventory);
    EXPECT_TRUE(WavesShellLinker::link({}).empty());
}
