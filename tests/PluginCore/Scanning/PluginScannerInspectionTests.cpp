#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Scanning/SteinbergVST3Cache.h"
#include "support/MachOBuilder.h"
#include "support/PropertyListBuilder.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qel {
// The inspection is the scanner's own; tests reach it through this door.
class PluginScannerTesting {
public:
    static std::vector<Plugin> inspect(const std::filesystem::path& bundle, PluginFormat format,
                                       SteinbergVST3Cache* hostCache = nullptr,
                                       const PluginScanner::AAXSuites& suites = {}) {
        return PluginScanner::inspect(bundle, format, hostCache, suites);
    }
};
} // namespace qel

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Opt = std::optional<std::string>;

namespace {

const std::string missingNote = "Metadaten fehlen oder sind nicht lesbar";
const std::string shellNote = "Shell-Bundle: enthaltene Produkte noch nicht einzeln erfasst. Nicht bewerten.";
const std::string referenceNote =
    "Eintrag zur Plugin-Datei. Zum Einsetzen wähle in deiner Bibliothek das Instrument oder den Effekt mit "
    "Herstellernamen.";

std::vector<Plugin> inspect(const fs::path& bundle, PluginFormat format, SteinbergVST3Cache* cache = nullptr,
                            const PluginScanner::AAXSuites& suites = {}) {
    return PluginScannerTesting::inspect(bundle, format, cache, suites);
}

// Writes a bundle with an XML Info.plist at "Contents/Info.plist" (unless told otherwise) and
// returns its path.
fs::path writeBundle(const TempDir& dir, const std::string& name, const plist::Dictionary& info,
                     const std::string& location = "Contents/Info.plist") {
    dir.write(name + "/" + location, plistfile::xml(info));
    return dir / name;
}

Names names(const std::vector<Plugin>& plugins) {
    Names out;
    for (const auto& p : plugins)
        out.push_back(p.name);
    return out;
}

Names makers(const std::vector<Plugin>& plugins) {
    Names out;
    for (const auto& p : plugins)
        out.push_back(p.manufacturer);
    return out;
}

plist::Dictionary component(const std::string& name, const std::string& type = "aufx",
                            std::optional<plist::Array> tags = std::nullopt) {
    plist::Dictionary entry{{"name", name}, {"type", type}, {"subtype", "dely"}, {"manufacturer", "Acme"}};
    if (tags)
        entry["tags"] = *tags;
    return entry;
}

} // namespace

TEST(PluginScannerInspection, ReadsInfoPlistInEitherFormAtEachLocation) {
    const plist::Dictionary info{{"CFBundleIdentifier", "com.fabfilter.Pro-Q.3"},
                                 {"CFBundleName", "Pro-Q 3"},
                                 {"CFBundleExecutable", "Pro-Q 3"},
                                 {"CFBundleShortVersionString", "3.2.1"},
                                 {"Ünïcode", "Grüße"}};
    for (const char* location : {"Contents/Info.plist", "Resources/Info.plist", "Info.plist"}) {
        for (bool binary : {false, true}) {
            TempDir dir;
            dir.write(std::string("Pro-Q 3.vst3/") + location,
                      binary ? plistfile::binary(info) : plistfile::xml(info));
            dir.write("Pro-Q 3.vst3/Contents/MacOS/Pro-Q 3", macho::fat({macho::x86_64, macho::arm64}));
            auto plugins = inspect(dir / "Pro-Q 3.vst3", PluginFormat::vst3);
            std::string what = std::string(location) + (binary ? " binary" : " XML");
            ASSERT_EQ(plugins.size(), 1u) << what;
            const Plugin& p = plugins[0];
            EXPECT_EQ(p.name, "Pro-Q 3") << what;
            EXPECT_EQ(p.manufacturer, "FabFilter") << what;
            EXPECT_EQ(p.id, Plugin::identity("Pro-Q 3", "FabFilter")) << what;
            EXPECT_EQ(p.category, std::nullopt) << what;
            EXPECT_EQ(p.categories, std::nullopt) << what;
            EXPECT_EQ(p.manufacturerWebsite, std::nullopt) << what;
            ASSERT_EQ(p.installations.size(), 1u);
            const Installation& i = p.installations[0];
            EXPECT_EQ(i.path, (dir / "Pro-Q 3.vst3").string()) << what;
            EXPECT_EQ(i.format(), PluginFormat::vst3) << what;
            EXPECT_EQ(i.version, "3.2.1") << what;
            EXPECT_EQ(i.bundleID, "com.fabfilter.Pro-Q.3") << what;
            EXPECT_EQ(i.architectures, (Names{"arm64", "x86_64"})) << what;
            EXPECT_EQ(i.warning, std::nullopt) << what;
            EXPECT_EQ(i.isBundleReference, std::nullopt) << what;
            EXPECT_EQ(i.processorCID, std::nullopt) << what;
        }
    }
}

TEST(PluginScannerInspection, UnreadableMetadataGivesAMarkedEntryForThatBundleOnly) {
    const plist::Dictionary good{
        {"CFBundleIdentifier", "com.acme.echo"}, {"CFBundleName", "Echo Pro"}, {"CFBundleVersion", "2.0"}};
    const std::string xml = plistfile::xml(good);
    std::string huge = plistfile::xml(
        plist::Dictionary{{"CFBundleIdentifier", "com.acme.echo"}, {"Padding", std::string(3'000'000, 'x')}});
    struct Case {
        const char* what;
        std::function<void(const TempDir&, const fs::path& plist)> make;
    } cases[] = {
        {"no Info.plist", [](auto&, auto&) {}},
        {"truncated XML",
         [&](const TempDir& d, const fs::path& p) { d.write(p.string(), xml.substr(0, xml.size() / 2)); }},
        {"truncated binary",
         [&](const TempDir& d, const fs::path& p) {
             std::string bytes = plistfile::binary(good);
             d.write(p.string(), bytes.substr(0, bytes.size() - 10));
         }},
        {"binary garbage",
         [](const TempDir& d, const fs::path& p) {
             std::string garbage = "bplist00";
             for (int i = 0; i < 500; ++i)
                 garbage.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
             d.write(p.string(), garbage);
         }},
        {"random bytes", [](const TempDir& d,
                            const fs::path& p) { d.write(p.string(), std::string("\x7F\x00\x13\xFE", 4)); }},
        {"empty file", [](const TempDir& d, const fs::path& p) { d.write(p.string(), ""); }},
        {"3 MB property list", [&](const TempDir& d, const fs::path& p) { d.write(p.string(), huge); }},
        {"symbolic link to a good list",
         [&](const TempDir& d, const fs::path& p) {
             auto target = d.write("elsewhere/Info.plist", xml);
             fs::create_directories(d.path() / p.parent_path());
             fs::create_symlink(target, d.path() / p);
         }},
        {"a folder", [](const TempDir& d, const fs::path& p) { fs::create_directories(d.path() / p); }},
        {"a pipe",
         [](const TempDir& d, const fs::path& p) {
             fs::create_directories(d.path() / p.parent_path());
             ASSERT_EQ(::mkfifo((d.path() / p).c_str(), 0600), 0);
         }},
        {"an array at the top",
         [](const TempDir& d, const fs::path& p) { d.write(p.string(), plistfile::xml(plist::Array{"x"})); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        c.make(dir, "Echo.vst/Contents/Info.plist");
        auto plugins = inspect(dir / "Echo.vst", PluginFormat::vst);
        ASSERT_EQ(plugins.size(), 1u) << c.what;
        EXPECT_EQ(plugins[0].name, "Echo") << c.what;
        EXPECT_EQ(plugins[0].manufacturer, "Unbekannter Hersteller") << c.what;
        EXPECT_EQ(plugins[0].category, std::nullopt) << c.what;
        const Installation& i = plugins[0].installations.at(0);
        EXPECT_EQ(i.version, "Unbekannt") << c.what;
        EXPECT_EQ(i.bundleID, "") << c.what;
        EXPECT_EQ(i.warning, missingNote) << c.what;

        // A bad first location gives way to a good later one.
        dir.write("Echo.vst/Resources/Info.plist", xml);
        plugins = inspect(dir / "Echo.vst", PluginFormat::vst);
        ASSERT_EQ(plugins.size(), 1u) << c.what;
        EXPECT_EQ(plugins[0].name, "Echo Pro") << c.what;
        EXPECT_EQ(plugins[0].installations[0].version, "2.0") << c.what;
        EXPECT_EQ(plugins[0].installations[0].warning, std::nullopt) << c.what;
    }
}

TEST(PluginScannerInspection, NamesAndMakersFromTheBundle) {
    struct Case {
        const char* what;
        plist::Dictionary info;
        std::string name;
        std::string maker;
    } cases[] = {
        {"display name first",
         {{"CFBundleDisplayName", "Echo Deluxe"}, {"CFBundleName", "Echo"}},
         "Echo Deluxe",
         "Unbekannter Hersteller"},
        {"blank display name",
         {{"CFBundleDisplayName", " \n"}, {"CFBundleName", "Echo Two"}},
         "Echo Two",
         "Unbekannter Hersteller"},
        {"names that are no texts",
         {{"CFBundleDisplayName", 5}, {"CFBundleName", true}},
         "Delay Box",
         "Unbekannter Hersteller"},
        {"kept as written, then trimmed of blanks",
         {{"CFBundleName", "\t Echo  "}},
         "Echo",
         "Unbekannter Hersteller"},
        {"maker from the bundle id", {{"CFBundleIdentifier", "com.acme.x"}}, "Delay Box", "acme"},
        {"two pieces are too few",
         {{"CFBundleIdentifier", "com.acme"}},
         "Delay Box",
         "Unbekannter Hersteller"},
        {"empty pieces dropped", {{"CFBundleIdentifier", ".com..acme.x."}}, "Delay Box", "acme"},
        {"bundle id no text",
         {{"CFBundleIdentifier", 42}, {"CFBundleName", "Box"}},
         "Box",
         "Unbekannter Hersteller"},
        {"placeholder maker",
         {{"CFBundleIdentifier", "com.YourCompany.Box"}},
         "Delay Box",
         "Unbekannter Hersteller"},
        {"unknown maker", {{"CFBundleIdentifier", "com.unknown.Box"}}, "Delay Box", "Unbekannter Hersteller"},
        {"spelling table", {{"CFBundleIdentifier", "com.lewittaudio.box"}}, "Delay Box", "LEWITT"},
        {"spelling table, normalised",
         {{"CFBundleIdentifier", "com.native-instruments.Box"}},
         "Delay Box",
         "Native Instruments"},
        {"spelling table, short name", {{"CFBundleIdentifier", "ch.tal.box"}}, "Delay Box", "TAL"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto plugins = inspect(writeBundle(dir, "Delay Box.vst", c.info), PluginFormat::vst);
        ASSERT_EQ(plugins.size(), 1u) << c.what;
        EXPECT_EQ(plugins[0].name, c.name) << c.what;
        EXPECT_EQ(plugins[0].manufacturer, c.maker) << c.what;
        EXPECT_EQ(plugins[0].id, Plugin::identity(c.name, c.maker)) << c.what;
    }
}

TEST(PluginScannerInspection, CleanNameDropsOneTrailingFormatWord) {
    struct Case {
        const char* bundleName;
        const char* name;
    } cases[] = {
        {"Pro-Q 3 (VST3)", "Pro-Q 3"}, {"Synth_AU", "Synth"},         {"Reverb-AAX", "Reverb"},
        {"Bass (aax)", "Bass"},        {"Comp VST VST3", "Comp VST"}, {"Tape vst", "Tape"},
        {"Chorus __ - AU", "Chorus"},  {"Auditor", "Auditor"},        {"Flux AUX", "Flux AUX"},
        {"Sub(VST)", "Sub"},           {"Drive VST4", "Drive VST4"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto plugins =
            inspect(writeBundle(dir, "X.vst", {{"CFBundleName", c.bundleName}}), PluginFormat::vst);
        EXPECT_EQ(names(plugins), Names{c.name}) << c.bundleName;
    }
}

TEST(PluginScannerInspection, VSTiNamesMakeInstrumentsOnlyInTheVSTFormat) {
    struct Case {
        const char* name;
        PluginFormat format;
        Opt category;
    } cases[] = {
        {"Strings VSTi", PluginFormat::vst, "Instrument"},
        {"Strings vsti  ", PluginFormat::vst, "Instrument"},
        {"Strings VSTi", PluginFormat::vst3, std::nullopt},
        {"Strings VSTi", PluginFormat::aax, std::nullopt},
        {"StringsVSTi", PluginFormat::vst, std::nullopt},
        {"VSTi Strings", PluginFormat::vst, std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir dir;
        auto plugins = inspect(writeBundle(dir, "Strings.x", {{"CFBundleName", c.name}}), c.format);
        ASSERT_EQ(plugins.size(), 1u);
        EXPECT_EQ(plugins[0].category, c.category) << c.name << " " << rawValue(c.format);
        EXPECT_EQ(plugins[0].categories, std::nullopt);
    }
}

TEST(PluginScannerInspection, AudioUnitComponents) {
    TempDir dir;
    plist::Dictionary info{
        {"CFBundleIdentifier", "com.acme.audiounit.suite"},
        {"CFBundleName", "Acme Suite"},
        {"AudioComponents", plist::Array{
                                component("Acme: Delay", "aufx", plist::Array{"Delay", "MIDI"}),
                                component("  Acme  :  Verb: Hall ", "aumf", plist::Array{"Reverb"}),
                                component("Flanger", "aufx"),
                                component("acme: DELAY!", "aumu"),   // the same plug-in as the first one
                                plist::Dictionary{},                 // empty
                                plist::Dictionary{{"type", "aufx"}}, // no name
                                plist::Dictionary{{"name", 7}},
                                component("Acme: Keys", "aumu", plist::Array{"Delay"}),
                                component("Acme: Notes", "aumi", plist::Array{"Synth"}),
                                component("Acme: Codec", "aenc"),
                                component("Acme: Odd", "zzzz", plist::Array{"midi", "EQ", 3}),
                                plist::Dictionary{{"name", "Acme: Typeless"}},
                            }}};
    auto plugins = inspect(writeBundle(dir, "Acme.component", info), PluginFormat::au);
    EXPECT_EQ(names(plugins),
              (Names{"Delay", "Verb: Hall", "Flanger", "Keys", "Notes", "Codec", "Odd", "Typeless"}));
    EXPECT_EQ(makers(plugins), (Names{"Acme", "Acme", "acme", "Acme", "Acme", "Acme", "Acme", "Acme"}));
    struct Expected {
        Opt category;
        std::optional<Names> categories;
    } expected[] = {
        {"Effekt", Names{"Delay"}},          {"Effekt", Names{"Reverb"}},  {"Effekt", std::nullopt},
        {"Instrument", Names{"Instrument"}}, {"MIDI", Names{"MIDI"}},      {"System", std::nullopt},
        {std::nullopt, std::nullopt},        {std::nullopt, std::nullopt},
    };
    ASSERT_EQ(plugins.size(), std::size(expected));
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        EXPECT_EQ(plugins[i].category, expected[i].category) << plugins[i].name;
        EXPECT_EQ(plugins[i].categories, expected[i].categories) << plugins[i].name;
        EXPECT_EQ(plugins[i].id, Plugin::identity(plugins[i].name, plugins[i].manufacturer));
        const Installation& inst = plugins[i].installations.at(0);
        EXPECT_EQ(inst.format(), PluginFormat::au);
        EXPECT_EQ(inst.bundleID, "com.acme.audiounit.suite");
        EXPECT_EQ(inst.componentType, std::nullopt);
        EXPECT_EQ(inst.processorCID, std::nullopt);
        EXPECT_EQ(inst.warning, std::nullopt);
    }
}

TEST(PluginScannerInspection, AudioUnitComponentListsThatCannotBeUsed) {
    struct Case {
        const char* what;
        plist::Value components;
        Names names;
        Names makers;
    } cases[] = {
        {"not a list", "Acme: Delay", {"Acme Box"}, {"acme"}},
        {"a list with a text in it", plist::Array{component("Acme: Delay"), "x"}, {"Acme Box"}, {"acme"}},
        {"empty list", plist::Array{}, {"Acme Box"}, {"acme"}},
        {"only unnamed entries", plist::Array{plist::Dictionary{{"type", "aufx"}}}, {"Acme Box"}, {"acme"}},
        // An empty piece on either side of the colon names nothing.
        {"nothing before the colon", plist::Array{component(" : Delay")}, {": Delay"}, {"acme"}},
        {"nothing after the colon", plist::Array{component("Acme:")}, {"Acme:"}, {"acme"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        plist::Dictionary info{{"CFBundleIdentifier", "com.acme.box"},
                               {"CFBundleName", "Acme Box"},
                               {"AudioComponents", c.components}};
        auto plugins = inspect(writeBundle(dir, "Box.component", info), PluginFormat::au);
        EXPECT_EQ(names(plugins), c.names) << c.what;
        EXPECT_EQ(makers(plugins), c.makers) << c.what;
    }
}

TEST(PluginScannerInspection, ShellBundles) {
    plist::Dictionary listing{{"CFBundleIdentifier", "com.waves.WaveShell1-AU.14"},
                              {"AudioComponents", plist::Array{component("Waves: CLA-2A Mono"),
                                                               component("Waves: H-Delay Stereo")}}};
    plist::Dictionary unlisted{{"CFBundleIdentifier", "com.waves.WaveShell1-AU.14"}};
    plist::Dictionary oddListing{{"CFBundleIdentifier", "com.waves.WaveShell1-AU.14"},
                                 {"AudioComponents", "none"}};
    struct Case {
        const char* what;
        std::optional<plist::Dictionary> info;
        PluginFormat format;
        Names names;
        Opt warning;
    } cases[] = {
        {"AU that lists its products",
         listing,
         PluginFormat::au,
         {"CLA-2A Mono", "H-Delay Stereo"},
         std::nullopt},
        {"AU without a component list", unlisted, PluginFormat::au, {"WaveShell1-AU 14.12"}, shellNote},
        {"AU whose list is no list", oddListing, PluginFormat::au, {"WaveShell1-AU 14.12"}, std::nullopt},
        {"VST keeps the note", listing, PluginFormat::vst, {"WaveShell1-AU 14.12"}, shellNote},
        {"the shell note wins over the missing metadata",
         std::nullopt,
         PluginFormat::au,
         {"WaveShell1-AU 14.12"},
         shellNote},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::create_directories(dir / "WaveShell1-AU 14.12.component");
        if (c.info)
            writeBundle(dir, "WaveShell1-AU 14.12.component", *c.info);
        auto plugins = inspect(dir / "WaveShell1-AU 14.12.component", c.format);
        EXPECT_EQ(names(plugins), c.names) << c.what;
        for (const auto& p : plugins)
            EXPECT_EQ(p.installations[0].warning, c.warning) << c.what;
    }
    // The word in any letter case.
    TempDir dir;
    auto plugins = inspect(writeBundle(dir, "MySHELLbox.vst", {{"CFBundleName", "Box"}}), PluginFormat::vst);
    EXPECT_EQ(plugins.at(0).installations[0].warning, shellNote);
}

TEST(PluginScannerInspection, ModuleInfoClasses) {
    TempDir dir;
    fs::path bundle = writeBundle(dir, "Acme FX.vst3",
                                  {{"CFBundleIdentifier", "com.acme.fx"},
                                   {"CFBundleName", "Acme FX"},
                                   {"CFBundleExecutable", "Acme FX"},
                                   {"CFBundleVersion", "1.4"}});
    dir.write("Acme FX.vst3/Contents/MacOS/Acme FX", macho::thin(macho::arm64));
    dir.write("Acme FX.vst3/Contents/Resources/moduleinfo.json", R"js({
  // written by the SDK's module info tool
  "Name": "Acme FX",
  "Factory Info": { "Vendor": "Acme Audio", "URL": "https://acme.example", },
  "Classes": [
    {
      "CID": "{5A3B1C2D-0000-4000-8000-00000000ABCD}",
      "Category": "Audio Module Class",
      "Name": "Acme EQ (VST3)",
      "Vendor": "FabFilter",
      "Sub Categories": ["Fx", "EQ",],
    },
    /* the controller is no plug-in of its own */
    { "CID": "11111111111111111111111111111111", "Category": "Component Controller Class", "Name": "Acme EQ", },
    { 'CID': '22222222222222222222222222222222', 'Category': 'Audio Module Class', 'Name': 'Acme Verb',
      'Sub Categories': 'Fx|Reverb|Delay', },
    { "CID": "3333", "Category": "Audio Module Class", "Name": "Acme Synth", "Sub Categories": "Instrument|Synth",
      "Vendor": "company" },
    { "CID": 4444, "Category": "Audio Module Class", "Name": "Acme Tool", "Sub Categories": 12 },
    { "Category": "Audio Module Class", "Name": " \n " },
    { "Category": "audio module class", "Name": "Wrong Case" },
    { "Category": "Audio Module Class", "Name": "Acme Verb", "CID": "55555555555555555555555555555555" },
  ],
})js");
    // Never read: the first file already gives classes.
    dir.write("Acme FX.vst3/Contents/moduleinfo.json",
              R"js({"Classes": [{"Category": "Audio Module Class", "Name": "Other"}]})js");

    auto plugins = inspect(bundle, PluginFormat::vst3);
    EXPECT_EQ(names(plugins), (Names{"Acme EQ", "Acme Verb", "Acme Synth", "Acme Tool"}));
    EXPECT_EQ(makers(plugins), (Names{"FabFilter", "Acme Audio", "Unbekannter Hersteller", "Acme Audio"}));
    struct Expected {
        Opt category;
        Names categories;
        Opt cid;
    } expected[] = {
        {"EQ", {"EQ"}, "{5A3B1C2D-0000-4000-8000-00000000ABCD}"},
        {"Reverb", {"Reverb", "Delay"}, "22222222222222222222222222222222"},
        {"Instrument", {"Instrument"}, "3333"},
        {std::nullopt, {}, std::nullopt},
    };
    ASSERT_EQ(plugins.size(), std::size(expected));
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        EXPECT_EQ(plugins[i].category, expected[i].category) << plugins[i].name;
        EXPECT_EQ(plugins[i].categories, expected[i].categories) << plugins[i].name;
        EXPECT_EQ(plugins[i].manufacturerWebsite, "https://acme.example") << plugins[i].name;
        const Installation& inst = plugins[i].installations.at(0);
        EXPECT_EQ(inst.processorCID, expected[i].cid) << plugins[i].name;
        EXPECT_EQ(inst.version, "1.4");
        EXPECT_EQ(inst.architectures, Names{"arm64"});
        EXPECT_EQ(inst.isBundleReference, std::nullopt);
    }
}

TEST(PluginScannerInspection, ModuleInfoFallsBackToTheSecondLocation) {
    struct Case {
        const char* what;
        std::optional<std::string> first; // Contents/Resources/moduleinfo.json
        Names names;
        Opt website;
    } cases[] = {
        {"missing", std::nullopt, {"Second"}, "https://second.example"},
        {"not JSON5", "{ \"Classes\": [ {\"Name\": \"X\" ", {"Second"}, "https://second.example"},
        {"plain garbage", std::string("\x89PNG\r\n\x1a\n", 8), {"Second"}, "https://second.example"},
        {"a list at the top", "[1, 2]", {"Second"}, "https://second.example"},
        {"classes no list", R"js({"Classes": {"Name": "X"}})js", {"Second"}, "https://second.example"},
        {"a class that is no map",
         R"js({"Classes": [{"Category": "Audio Module Class", "Name": "X"}, 5]})js",
         {"Second"},
         "https://second.example"},
        // Read, but without classes: the file read last decides the website.
        {"no audio classes",
         R"js({"Classes": [], "Factory Info": {"URL": "https://first.example"}})js",
         {"Second"},
         "https://second.example"},
        {"classes found",
         R"js({"Classes": [{"Category": "Audio Module Class", "Name": "First"}]})js",
         {"First"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path bundle = writeBundle(dir, "Pair.vst3", {{"CFBundleIdentifier", "com.acme.pair"}});
        if (c.first)
            dir.write("Pair.vst3/Contents/Resources/moduleinfo.json", *c.first);
        dir.write("Pair.vst3/Contents/moduleinfo.json",
                  R"js({"Factory Info": {"URL": "https://second.example"},
                      "Classes": [{"Category": "Audio Module Class", "Name": "Second"}]})js");
        auto plugins = inspect(bundle, PluginFormat::vst3);
        EXPECT_EQ(names(plugins), c.names) << c.what;
        EXPECT_EQ(plugins.at(0).manufacturerWebsite, c.website) << c.what;
    }
}

TEST(PluginScannerInspection, UnusableModuleInfoLeavesTheBundleEntry) {
    const std::string valid =
        R"js({"Classes": [{"Category": "Audio Module Class", "Name": "Inner", "CID": "1"}]})js";
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> make;
    } cases[] = {
        {"not JSON5",
         [](const TempDir& d) { d.write("Box.vst3/Contents/moduleinfo.json", "Classes: [oops"); }},
        {"3 MB file",
         [&](const TempDir& d) {
             d.write("Box.vst3/Contents/moduleinfo.json", valid + std::string(3'000'000, ' '));
         }},
        {"a symbolic link",
         [&](const TempDir& d) {
             auto target = d.write("elsewhere/moduleinfo.json", valid);
             fs::create_directories(d / "Box.vst3/Contents/Resources");
             fs::create_symlink(target, d / "Box.vst3/Contents/Resources/moduleinfo.json");
         }},
        {"nested too deeply",
         [](const TempDir& d) {
             d.write("Box.vst3/Contents/moduleinfo.json",
                     std::string(100'000, '[') + std::string(100'000, ']'));
         }},
        {"a website but no name",
         [](const TempDir& d) {
             d.write("Box.vst3/Contents/moduleinfo.json",
                     R"js({"Factory Info": {"URL": "https://acme.example"},
                          "Classes": [{"Category": "Audio Module Class"}]})js");
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeBundle(dir, "Box.vst3", {{"CFBundleIdentifier", "com.acme.box"}, {"CFBundleName", "Box"}});
        c.make(dir);
        auto plugins = inspect(dir / "Box.vst3", PluginFormat::vst3);
        ASSERT_EQ(plugins.size(), 1u) << c.what;
        EXPECT_EQ(plugins[0].name, "Box") << c.what;
        EXPECT_EQ(plugins[0].manufacturer, "acme") << c.what;
        EXPECT_EQ(plugins[0].categories, std::nullopt) << c.what;
        EXPECT_EQ(plugins[0].installations[0].processorCID, std::nullopt) << c.what;
        EXPECT_EQ(plugins[0].installations[0].warning, std::nullopt) << c.what;
    }
}

TEST(PluginScannerInspection, EmptyWebsiteIsNoWebsite) {
    TempDir dir;
    fs::path bundle = writeBundle(dir, "Box.vst3", {{"CFBundleIdentifier", "com.acme.box"}});
    dir.write(
        "Box.vst3/Contents/moduleinfo.json",
        R"js({"Factory Info": {"URL": " "}, "Classes": [{"Category": "Audio Module Class", "Name": "Box"}]})js");
    EXPECT_EQ(inspect(bundle, PluginFormat::vst3).at(0).manufacturerWebsite, std::nullopt);
}

TEST(PluginScannerInspection, VST3ShellListedByClassIDs) {
    TempDir dir;
    fs::path bundle =
        writeBundle(dir, "WaveShell1-VST3 14.vst3", {{"CFBundleIdentifier", "com.waves.shell.vst3"}});
    dir.write("WaveShell1-VST3 14.vst3/Contents/Resources/moduleinfo.json", R"js({"Classes": [
        {"Category": "Audio Module Class", "Name": "CLA-2A Mono", "CID": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {"Category": "Audio Module Class", "Name": "H-Delay Stereo", "CID": "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"},
        {"Category": "Audio Module Class", "Name": "Loose"}]})js");
    auto plugins = inspect(bundle, PluginFormat::vst3);
    EXPECT_EQ(names(plugins), (Names{"CLA-2A Mono", "H-Delay Stereo", "Loose"}));
    EXPECT_EQ(makers(plugins), (Names{"Waves", "Waves", "Waves"}));
    EXPECT_EQ(plugins[0].installations[0].warning, std::nullopt);
    EXPECT_EQ(plugins[1].installations[0].warning, std::nullopt);
    EXPECT_EQ(plugins[2].installations[0].warning, shellNote); // listed without a class id
}

namespace {

// A VST3 bundle that the Steinberg caches can vouch for, and the cache files describing it.
class HostCacheFixture {
public:
    HostCacheFixture() {
        bundle = writeBundle(dir, "Echo.vst3",
                             {{"CFBundleIdentifier", "com.acme.echo"},
                              {"CFBundleName", "Echo"},
                              {"CFBundleExecutable", "Echo"}});
        dir.write("Echo.vst3/Contents/MacOS/Echo", macho::fat({macho::x86_64, macho::arm64}));
        setModified(bundle / "Contents/MacOS/Echo", epoch("2024-05-01T10:20:30Z"));
        setModified(bundle / "Contents/Info.plist", epoch("2024-05-01T10:20:00Z"));
    }

    struct Class {
        std::string cid, name, vendor, categories;
    };

    void writeCache(const std::vector<Class>& classes) {
        std::string xml = "<?xml version=\"1.0\"?>\n<plugins><plugin><path>" + bundle.string() +
                          "</path><timestamps><executable>2024-05-01T10:20:30Z</executable>"
                          "<plist>2024-05-01T10:20:00Z</plist></timestamps>";
        for (const auto& c : classes)
            xml += "<class><category>Audio Module Class</category><cid>" + c.cid + "</cid><name>" + c.name +
                   "</name><vendor>" + c.vendor + "</vendor><subCategories>" + c.categories +
                   "</subCategories></class>";
        xml += "</plugin></plugins>\n";
        dir.write("Preferences/Cubase 13/Cubase Pro VST3 Cache (x86_64)/vst3plugins.xml", xml);
    }

    std::vector<Plugin> inspectWithCache() {
        SteinbergVST3Cache cache(dir / "Preferences");
        return inspect(bundle, PluginFormat::vst3, &cache);
    }

    TempDir dir;
    fs::path bundle;

private:
    static std::int64_t epoch(const char* iso) {
        return static_cast<std::int64_t>(Date::fromISO8601(iso)->secondsSince1970());
    }
    static void setModified(const fs::path& file, std::int64_t seconds) {
        struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
};

const std::string cidA = "AAAAAAAA00000000000000000000000A";
const std::string cidB = "BBBBBBBB00000000000000000000000B";

} // namespace

TEST(PluginScannerInspection, HostCacheListsTheProcessorsOfABundleWithoutClasses) {
    struct Expected {
        std::string name;
        Opt cid;
        bool reference;
        Opt category;
    };
    struct Case {
        const char* what;
        std::vector<HostCacheFixture::Class> classes;
        std::vector<Expected> expected;
    } cases[] = {
        {"two other processors",
         {{cidA, "Echo Tape (VST3)", "Acme", "Fx|Delay"}, {cidB, "Echo Space", "Acme", ""}},
         {{"Echo", std::nullopt, true, std::nullopt},
          {"Echo Tape", cidA, false, "Delay"},
          {"Echo Space", cidB, false, std::nullopt}}},
        {"one processor is the bundle",
         {{cidA, "Echo", "acme", "Fx"}, {cidB, "Echo Space", "Acme", ""}},
         {{"Echo", std::nullopt, true, std::nullopt}, {"Echo Space", cidB, false, std::nullopt}}},
        {"the only processor is the bundle",
         {{cidA, "Echo VST3", "acme", "Fx|Reverb"}},
         {{"Echo", cidA, false, "Reverb"}}},
        {"the only processor is another",
         {{cidA, "Echo Space", "Acme", ""}},
         {{"Echo", std::nullopt, true, std::nullopt}, {"Echo Space", cidA, false, std::nullopt}}},
        {"processors that share a key are dropped",
         {{cidA, "Twin", "Acme", ""}, {cidB, "Twin (AU)", "Acme", ""}},
         {{"Echo", std::nullopt, true, std::nullopt}}},
    };
    for (const auto& c : cases) {
        HostCacheFixture fixture;
        fixture.writeCache(c.classes);
        auto plugins = fixture.inspectWithCache();
        ASSERT_EQ(plugins.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < plugins.size(); ++i) {
            const auto& e = c.expected[i];
            const Installation& inst = plugins[i].installations.at(0);
            EXPECT_EQ(plugins[i].name, e.name) << c.what;
            EXPECT_EQ(inst.processorCID, e.cid) << c.what << " " << e.name;
            EXPECT_EQ(inst.isBundleReference, e.reference ? std::optional<bool>(true) : std::nullopt)
                << c.what;
            EXPECT_EQ(inst.warning, e.reference ? Opt(referenceNote) : std::nullopt) << c.what;
            EXPECT_EQ(plugins[i].category, e.category) << c.what << " " << e.name;
            EXPECT_EQ(inst.architectures, (Names{"arm64", "x86_64"}));
        }
    }

    // Without a host cache, or with a cache that does not know the bundle: the bundle entry, unmarked.
    HostCacheFixture fixture;
    for (bool withCache : {false, true}) {
        SteinbergVST3Cache cache(fixture.dir / "Preferences");
        auto plugins = inspect(fixture.bundle, PluginFormat::vst3, withCache ? &cache : nullptr);
        ASSERT_EQ(plugins.size(), 1u);
        EXPECT_EQ(plugins[0].name, "Echo");
        EXPECT_EQ(plugins[0].installations[0].isBundleReference, std::nullopt);
        EXPECT_EQ(plugins[0].installations[0].warning, std::nullopt);
    }
}

TEST(PluginScannerInspection, HostCacheOnlyFillsInMissingClassIDs) {
    const std::vector<HostCacheFixture::Class> cached{{cidA, "Echo Tape", "Acme", ""},
                                                      {cidB, "Echo Space", "Acme", ""}};
    struct Case {
        const char* what;
        std::string classes;
        Names names;
        std::vector<Opt> cids;
    } cases[] = {
        {"valid ids in braces with hyphens keep the cache out",
         R"js([{"Category": "Audio Module Class", "Name": "Echo Tape", "Vendor": "Acme",
              "CID": "{cccccccc-0000-0000-0000-00000000000c}"},
             {"Category": "Audio Module Class", "Name": "Echo Space", "Vendor": "Acme"}])js",
         {"Echo Tape", "Echo Space"},
         {"{cccccccc-0000-0000-0000-00000000000c}", std::nullopt}},
        {"four digits are no id: ids come from the cache by name and maker",
         R"js([{"Category": "Audio Module Class", "Name": "Echo Tape (VST3)", "Vendor": "ACME", "CID": "1234"},
             {"Category": "Audio Module Class", "Name": "Echo Space", "Vendor": "Acme"},
             {"Category": "Audio Module Class", "Name": "Echo Other", "Vendor": "Acme"}])js",
         {"Echo Tape", "Echo Space", "Echo Other"},
         {cidA, cidB, std::nullopt}},
        {"candidates sharing a key get none",
         R"js([{"Category": "Audio Module Class", "Name": "Echo Tape", "Vendor": "Acme"},
             {"Category": "Audio Module Class", "Name": "Echo Tape AU", "Vendor": "Acme"}])js",
         {"Echo Tape"},
         {std::nullopt}},
    };
    for (const auto& c : cases) {
        HostCacheFixture fixture;
        fixture.writeCache(cached);
        fixture.dir.write("Echo.vst3/Contents/moduleinfo.json", "{\"Classes\": " + c.classes + "}");
        auto plugins = fixture.inspectWithCache();
        EXPECT_EQ(names(plugins), c.names) << c.what;
        std::vector<Opt> cids;
        for (const auto& p : plugins) {
            cids.push_back(p.installations[0].processorCID);
            EXPECT_EQ(p.installations[0].isBundleReference, std::nullopt) << c.what;
        }
        EXPECT_EQ(cids, c.cids) << c.what;
    }
}

TEST(PluginScannerInspection, AvidSuitesThroughTheGivenTable) {
    TempDir dir;
    fs::path bundle =
        writeBundle(dir, "Avid Channel Strip.aaxplugin",
                    {{"CFBundleIdentifier", "com.Avid.ChannelStrip"}, {"CFBundleName", "Channel Strip"}});
    std::vector<std::string> asked;
    PluginScanner::AAXSuites suites =
        [&](std::string_view id) -> std::optional<PluginScanner::AAXSuiteModules> {
        asked.emplace_back(id);
        if (id != "com.avid.channelstrip")
            return std::nullopt;
        return PluginScanner::AAXSuiteModules{"Dynamik",
                                              {"Channel Strip", "Channel Strip (mono)", "Dyn3 (AAX)"}};
    };
    auto plugins = inspect(bundle, PluginFormat::aax, nullptr, suites);
    EXPECT_EQ(asked, Names{"com.avid.channelstrip"});
    EXPECT_EQ(names(plugins), (Names{"Channel Strip", "Channel Strip (mono)", "Dyn3"}));
    for (const auto& p : plugins) {
        EXPECT_EQ(p.manufacturer, "Avid");
        EXPECT_EQ(p.category, "Dynamik");
        EXPECT_EQ(p.categories, Names{"Dynamik"});
        EXPECT_EQ(p.installations[0].format(), PluginFormat::aax);
    }

    // Bundles outside the table, and every bundle without one, give the bundle entry.
    EXPECT_EQ(names(inspect(bundle, PluginFormat::aax)), Names{"Channel Strip"});
    TempDir other;
    auto single = inspect(writeBundle(other, "Tape.aaxplugin", {{"CFBundleIdentifier", "com.acme.tape"}}),
                          PluginFormat::aax, nullptr, suites);
    EXPECT_EQ(names(single), Names{"Tape"});
    EXPECT_EQ(makers(single), Names{"acme"});
}

TEST(PluginScannerInspection, SharedEngine) {
    struct Case {
        const char* name;
        const char* bundleID;
        bool shared;
    } cases[] = {
        {"NUW", "com.acustica.nuw", true},
        {"N-U-W", "com.AcusticaAudio.x", true},
        {"NUW", "com.acme.nuw", false},
        {"NUW 2", "com.acustica.nuw", false},
        {"nuw", "", false},
        {"Other", "com.acustica.other", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginScanner::isSharedEngine(c.name, c.bundleID), c.shared) << c.name;

    // Bundles that name themselves after the engine take their file name.
    TempDir dir;
    plist::Dictionary info{
        {"CFBundleIdentifier", "com.acustica.celestial"},
        {"CFBundleName", "NUW"},
        {"AudioComponents", plist::Array{component("Acustica: NUW"), component("Acustica: Ruby")}}};
    auto plugins = inspect(writeBundle(dir, "Celestial.component", info), PluginFormat::au);
    EXPECT_EQ(names(plugins), (Names{"Celestial", "Ruby"}));
    auto vst = inspect(writeBundle(dir, "Celestial.vst", info), PluginFormat::vst);
    EXPECT_EQ(names(vst), Names{"Celestial"});
    // Without the engine's bundle name, an "NUW" component keeps its name.
    info["CFBundleName"] = "Celestial Suite";
    EXPECT_EQ(names(inspect(writeBundle(dir, "Celestial2.component", info), PluginFormat::au)),
              (Names{"NUW", "Ruby"}));
}

TEST(PluginScannerInspection, ExecutableArchitectures) {
    struct Case {
        const char* what;
        std::string executable;
        Names expected;
    } cases[] = {
        {"thin arm64", macho::thin(macho::arm64), {"arm64"}},
        {"thin big-endian PowerPC", macho::thin(macho::powerPC, macho::ByteOrder::big, false), {"CPU 18"}},
        {"fat", macho::fat({macho::x86_64, macho::arm64}), {"arm64", "x86_64"}},
        {"65 fat entries read as 64",
         [] {
             std::vector<std::uint32_t> types(64, macho::arm64);
             types.push_back(macho::x86_64);
             return macho::fat(types);
         }(),
         {"arm64"}},
        {"a fat header cut short", macho::fat({macho::arm64, macho::x86_64}, {.size = 30}), {}},
        {"no Mach-O file", "#!/bin/sh\n", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path bundle = writeBundle(dir, "Box.component", {{"CFBundleExecutable", "Box"}});
        dir.write("Box.component/Contents/MacOS/Box", c.executable);
        auto plugins = inspect(bundle, PluginFormat::au);
        ASSERT_EQ(plugins.size(), 1u) << c.what;
        EXPECT_EQ(plugins[0].installations[0].architectures, c.expected) << c.what;
    }
}

TEST(PluginScannerInspection, TrailingSlashesAreNoPartOfTheBundle) {
    TempDir dir;
    fs::path bundle = writeBundle(dir, "Box.vst", {{"CFBundleIdentifier", "com.acme.box"}});
    auto plugins = inspect(bundle.string() + "/", PluginFormat::vst);
    EXPECT_EQ(names(plugins), Names{"Box"});
    EXPECT_EQ(plugins[0].installations[0].path, bundle.string());
}

namespace {

Plugin libraryPlugin(const std::string& name, const std::string& maker,
                     std::vector<Installation> installations) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations = std::move(installations);
    return p;
}

Installation at(const fs::path& path, PluginFormat format, Opt cid = std::nullopt) {
    Installation i(path.string(), format, "1", "", {});
    i.processorCID = std::move(cid);
    return i;
}

} // namespace

TEST(PluginScannerInspection, DefaultScannerLooksInTheHomeFolder) {
    ScopedEnvironment home("HOME", "/Users/anna");
    SimulatedPlatform platform;
    EXPECT_EQ(PluginScanner(platform.platform()).steinbergPreferences,
              fs::path("/Users/anna/Library/Preferences"));
}

TEST(PluginScannerInspection, RefreshedCategories) {
    TempDir dir;
    auto au = [&](const std::string& bundle, std::vector<plist::Value> components) {
        return writeBundle(
            dir, bundle,
            {{"CFBundleIdentifier", "com.acme.au"}, {"AudioComponents", plist::Array(components)}});
    };
    fs::path delay = au("Delay.component", {component("Acme: Delay", "aufx", plist::Array{"Delay"})});
    fs::path delayFX = au("Delay FX.component", {component("Acme: Delay", "aufx")});
    fs::path plain = au("Plain.component", {component("Acme: Plain", "aufx")});
    fs::path other = au("Other.component", {component("Acme: Other", "zzzz")});
    // Two makers' products of one name: no way to tell which one the library means.
    fs::path twins = au("Twins.component", {component("Acme: Twin", "aufx", plist::Array{"EQ"}),
                                            component("Other: Twin", "aufx", plist::Array{"EQ"})});
    fs::path vst3 = writeBundle(dir, "Pair.vst3", {{"CFBundleIdentifier", "com.acme.pair"}});
    dir.write("Pair.vst3/Contents/moduleinfo.json", R"js({"Classes": [
        {"Category": "Audio Module Class", "Name": "Pair A", "CID": "aaaaaaaa00000000000000000000000a",
         "Sub Categories": "Fx|Dynamics"},
        {"Category": "Audio Module Class", "Name": "Pair B", "CID": "BBBBBBBB00000000000000000000000B",
         "Sub Categories": "Fx|Reverb"}]})js");
    fs::create_directories(dir / "Old Unused Stuff");
    fs::copy(delay, dir / "Old Unused Stuff/Delay.component", fs::copy_options::recursive);
    fs::create_symlink(delay, dir / "Linked.component");
    fs::create_symlink(dir / "Old Unused Stuff", dir / "Shelf");

    SimulatedPlatform platform;
    PluginScanner scanner(platform.platform());
    scanner.steinbergPreferences = dir / "Preferences";
    std::vector<Plugin> library{
        // "Effekt" from one bundle gives way to "Delay" from the other.
        libraryPlugin("Delay", "Acme", {at(delayFX, PluginFormat::au), at(delay, PluginFormat::au)}),
        libraryPlugin("Plain", "Acme", {at(plain, PluginFormat::au)}),
        libraryPlugin("Other", "Acme", {at(other, PluginFormat::au)}),
        libraryPlugin("Twin", "Acme", {at(twins, PluginFormat::au)}),
        // Matched by class id in any letter case, whatever the library's name.
        libraryPlugin("Renamed", "Acme", {at(vst3, PluginFormat::vst3, "AAAAAAAA00000000000000000000000A")}),
        // By product name: the maker word in front and the format word behind fall away.
        libraryPlugin("Acme Pair B VST3", "Acme", {at(vst3, PluginFormat::vst3)}),
        // Both installations count.
        libraryPlugin("Pair", "Acme",
                      {at(vst3, PluginFormat::vst3, "aaaaaaaa00000000000000000000000a"),
                       at(vst3, PluginFormat::vst3, "bbbbbbbb00000000000000000000000b")}),
        // Only AU and VST3 installations are looked at, and not through links or set-aside folders.
        libraryPlugin("Delay", "Vendor", {at(delay, PluginFormat::vst)}),
        libraryPlugin("Delay", "Moved", {at(dir / "Old Unused Stuff/Delay.component", PluginFormat::au)}),
        libraryPlugin("Delay", "Linked", {at(dir / "Linked.component", PluginFormat::au)}),
        libraryPlugin("Delay", "Shelved", {at(dir / "Shelf/Delay.component", PluginFormat::au)}),
        libraryPlugin("Delay", "Relative", {at("Delay.component", PluginFormat::au)}),
        libraryPlugin("Delay", "Gone", {at(dir / "Gone.component", PluginFormat::au)}),
        libraryPlugin("Unrelated", "Acme", {at(delay, PluginFormat::au)}),
    };
    auto refreshed = scanner.refreshedCategories(library);
    std::map<std::string, Names> expected{
        {library[0].id, {"Delay"}},   {library[1].id, {"Effekt"}}, // unless it is all there is
        {library[4].id, {"Dynamik"}}, {library[5].id, {"Reverb"}}, {library[6].id, {"Dynamik", "Reverb"}},
    };
    EXPECT_EQ(refreshed, expected);
}
