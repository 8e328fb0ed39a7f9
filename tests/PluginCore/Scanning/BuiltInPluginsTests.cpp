/*
 * Checks how built-in plug-ins are recognised from four sides: the fixed name tables, Logic
 * applications, Apple's Audio Units and the stock plug-ins of Pro Tools. The Logic tests write
 * application bundles into a temporary folder and let BuiltInPlugins::logic search them, so a
 * result depends on the files written before the call. The Apple tests fill a simulated registry
 * instead of asking the system. The Avid tests pass finished Plugin values through annotate and
 * compare them whole, which also catches changes to fields that should stay as they were.
 */
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Scanning/BuiltInPlugins.h"
#include "support/MachOBuilder.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedAudioUnitRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <set>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

namespace {

// An empty version leaves the key out altogether, which is how a test gets an application without
// a version.
std::string infoPlist(const std::string& bundleID, const std::string& version = "11.1.2") {
    std::string versionEntry =
        version.empty() ? "" : "<key>CFBundleShortVersionString</key><string>" + version + "</string>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>" +
           bundleID + "</string>" + versionEntry +
           "<key>CFBundleExecutable</key><string>Logic Pro X</string></dict></plist>\n";
}

// A parameter description as Logic's DSP framework ships it: a list of sections.
const std::string parameterFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
    "<dict><key>sectionName</key><string>Main</string></dict></array></plist>\n";

// The same framework's resources can be found through the versioned folder or directly below the
// framework, and presets in the library bundle or beside it. Evidence in each of these places has
// to count.
const std::string versionsResources = "Contents/Frameworks/MADSP.framework/Versions/A/Resources/";
const std::string plainResources = "Contents/Frameworks/MADSP.framework/Resources/";
const std::string librarySettings = "Contents/Resources/Library.bundle/Plug-In Settings/";
const std::string plainSettings = "Contents/Resources/Plug-In Settings/";
const std::string guiResources = "Contents/Frameworks/MAPlugInGUI.framework/Versions/A/Resources/";

// An application bundle in `folder` with an Info.plist and a universal executable.
fs::path makeApplication(const TempDir& dir, const std::string& relative, const std::string& bundleID,
                         const std::string& version = "11.1.2") {
    dir.write(relative + "/Contents/Info.plist", infoPlist(bundleID, version));
    // The two slices are where the architectures "arm64" and "x86_64" of an entry come from, since
    // a Logic effect has no binary of its own here.
    dir.write(relative + "/Contents/MacOS/Logic Pro X", macho::fat({macho::arm64, macho::x86_64}));
    return dir / relative;
}

// Returns the first match, or null if there is none. The pointer refers into the given vector, so
// that must outlive it and must not grow meanwhile.
const Plugin* named(const std::vector<Plugin>& plugins, std::string_view name) {
    for (const auto& p : plugins)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Keeps order and duplicates, so comparing the result also checks the sequence of the entries.
Names names(const std::vector<Plugin>& plugins) {
    Names out;
    for (const auto& p : plugins)
        out.push_back(p.name);
    return out;
}

} // namespace

TEST(BuiltInPluginsTables, LogicEntries) {
    const auto& entries = BuiltInPlugins::logicEntries();
    // Stops the test on a wrong size, because front(), back() and entries[5] below rely on the
    // entries being there.
    ASSERT_EQ(entries.size(), 93u);
    EXPECT_EQ(entries.front(), (BuiltInPlugins::LogicEntry{"Channel EQ", {"EQ"}}));
    EXPECT_EQ(entries[5], (BuiltInPlugins::LogicEntry{"Vintage Console EQ", {"EQ", "Harmonics"}}));
    EXPECT_EQ(entries.back(), (BuiltInPlugins::LogicEntry{"Fuzz-Wah", {"Effekt"}}));
    std::set<std::string> seen;
    for (const auto& entry : entries) {
        // insert reports false in its second member when the name was seen before, so a duplicate
        // table entry fails here with its name.
        EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
        ASSERT_FALSE(entry.categories.empty()) << entry.name;
        // Categories are stored as plain text, so a misspelt one would compile. Each must convert
        // to a known PluginCategory.
        for (const auto& c : entry.categories)
            EXPECT_TRUE(pluginCategoryFromRaw(c)) << entry.name << ": " << c;
    }
}

TEST(BuiltInPluginsTables, AvidNamesIncludeTheSuites) {
    // Keys are lower case without spaces or punctuation, so "D-Verb" is looked up as "dverb". A
    // new key in another form would not be found.
    const auto& avid = BuiltInPlugins::avidNames();
    struct Case {
        const char* key;
        Names categories;
    } cases[] = {
        {"eq3", {"EQ"}},
        {"bf76", {"Dynamik"}},
        {"channelstrip", {"EQ", "Dynamik"}},
        {"dverb", {"Reverb"}},
        {"timeadjuster", {"Delay"}},
        {"sansamppsa1", {"Distortion", "Harmonics"}},
        {"scifi", {"Modulation"}},
        {"powrdither", {"Monitoring"}},
        {"dynamicsiii", {"Dynamik"}},
        {"dynamics3", {"Dynamik"}},
        {"dyn3compressorlimiter", {"Dynamik"}},
        {"eqiii", {"EQ"}},
        {"eq37band", {"EQ"}},
    };
    for (const auto& c : cases) {
        auto it = avid.find(c.key);
        // Ends the test before a missing key leads to dereferencing end() on the next line.
        ASSERT_NE(it, avid.end()) << c.key;
        EXPECT_EQ(it->second, c.categories) << c.key;
    }
    ASSERT_EQ(BuiltInPlugins::aaxSuites().size(), 2u);
    // The suite is keyed by bundle identifier and lists the separate modules that one AAX bundle
    // contains.
    EXPECT_EQ(BuiltInPlugins::aaxSuites().at("com.avid.plugin.eqiii").modules,
              (Names{"EQ3 1-Band", "EQ3 7-Band"}));
}

// One application holds a parameter file in each framework folder, presets in each settings
// folder, and interface files for the tuner and the loudness meter. Each piece alone must be
// enough for its entry.
TEST(BuiltInPluginsLogic, EachKindOfEvidenceGivesAnEntry) {
    TempDir dir;
    fs::path app = makeApplication(dir, "Apps/Logic Pro.app", "com.apple.logic10");
    dir.write("Apps/Logic Pro.app/" + versionsResources + "Channel EQ.plist", parameterFile);
    // The first dictionary has neither known key and the second has "groups", so one fitting
    // section is enough.
    dir.write("Apps/Logic Pro.app/" + plainResources + "Compressor.plist",
              "<plist><array><dict><key>other</key><true/></dict><dict><key>groups</key><array/></dict></"
              "array></plist>");
    // The preset lies a level deeper and has an upper-case extension; both must be accepted. The
    // evidence named in the entry is the effect's folder, not the preset file.
    dir.write("Apps/Logic Pro.app/" + librarySettings + "ChromaVerb/Rooms/Hall.PST", "x");
    dir.write("Apps/Logic Pro.app/" + plainSettings + "Alchemy/Pads/Warm.exs", "x");
    dir.write("Apps/Logic Pro.app/" + guiResources + "GTunerViewController.nib", "x");
    // The meter's interface file carries a suffix after "ViewController" and still counts.
    dir.write("Apps/Logic Pro.app/" + guiResources + "GLoudnessMeterViewControllerVertical.nib", "x");

    auto plugins = BuiltInPlugins::logic({dir / "Apps"});
    // Table order, whatever the order of the evidence.
    EXPECT_EQ(names(plugins),
              (Names{"Channel EQ", "Compressor", "ChromaVerb", "Alchemy", "Loudness Meter", "Tuner"}));

    const Plugin* eq = named(plugins, "Channel EQ");
    // Ends the test on null, since the pointer is dereferenced from here on.
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->id, Plugin::identity("Channel EQ", "Apple Logic Pro"));
    EXPECT_EQ(eq->manufacturer, "Apple Logic Pro");
    EXPECT_EQ(eq->category, "EQ");
    EXPECT_EQ(eq->categories, (Names{"EQ"}));
    EXPECT_EQ(eq->manufacturerWebsite, "https://support.apple.com/guide/logicpro/welcome/mac");
    EXPECT_EQ(eq->includedIn, "Logic Pro");
    ASSERT_EQ(eq->installations.size(), 1u);
    // The path and the version are those of the application, while the evidence file appears only
    // in the note. Comparing the whole Installation also proves that its remaining fields keep
    // their defaults.
    Installation expected(app.string(), PluginFormat::logic, "11.1.2", "com.apple.logic10",
                          {"arm64", "x86_64"},
                          "Logic-interner Effekt. Architektur des Logic-Pro-Programms. Nachweis: " +
                              (app / versionsResources / "Channel EQ.plist").string());
    EXPECT_EQ(eq->installations[0], expected);

    EXPECT_EQ(*named(plugins, "Compressor")->installations[0].warning,
              "Logic-interner Effekt. Architektur des Logic-Pro-Programms. Nachweis: " +
                  (app / plainResources / "Compressor.plist").string());
    EXPECT_EQ(*named(plugins, "ChromaVerb")->installations[0].warning,
              "Logic-interner Effekt. Architektur des Logic-Pro-Programms. Nachweis: " +
                  (app / librarySettings / "ChromaVerb").string());
    EXPECT_EQ(named(plugins, "Alchemy")->categories, (Names{"Instrument"}));
    EXPECT_EQ(*named(plugins, "Tuner")->installations[0].warning,
              "Logic-interner Effekt. Architektur des Logic-Pro-Programms. Nachweis: " +
                  (app / guiResources / "GTunerViewController.nib").string());
}

// Each rejected piece belongs to an effect of its own, so a wrongly accepted one shows up by name
// in the final list. Expander, Echo and Tuner are the accepted counterparts.
TEST(BuiltInPluginsLogic, WhatIsNoEvidence) {
    TempDir dir;
    fs::path app = makeApplication(dir, "Apps/Logic Pro.app", "com.apple.logic10");
    const std::string base = "Apps/Logic Pro.app/";
    // Parameter files of the wrong shape.
    dir.write(base + versionsResources + "Channel EQ.plist",
              "<plist><dict><key>sectionName</key><string>x</string></dict></plist>");
    dir.write(base + versionsResources + "Match EQ.plist",
              "<plist><array><dict><key>name</key><string>x</string></dict></array></plist>");
    // The second element would do on its own, but the array also holds a plain string, and that
    // rules out the whole file.
    dir.write(base + versionsResources + "Graphic EQ.plist",
              "<plist><array><string>sectionName</string>"
              "<dict><key>groups</key><array/></dict></array></plist>");
    dir.write(base + versionsResources + "Single Band EQ.plist", "not a property list");
    dir.write(base + versionsResources + "Linear Phase EQ.plist", "<plist><array/></plist>");
    // A parameter file of 2,000,000 bytes is too large, one byte less is read.
    auto padded = [](std::size_t size) {
        // The spaces go in front of "<plist", where XML ignores them, so the content stays valid
        // and only the size differs. The size must not be below that of parameterFile, or the
        // unsigned subtraction wraps around.
        std::string bytes = parameterFile;
        bytes.insert(bytes.find("<plist"), std::string(size - bytes.size(), ' '));
        return bytes;
    };
    dir.write(base + versionsResources + "Compressor.plist", padded(2'000'000));
    dir.write(base + versionsResources + "Expander.plist", padded(1'999'999));
    // Settings without presets, and presets outside the application behind a link.
    dir.write(base + librarySettings + "Chorus/readme.txt", "x");
    // A hidden preset file does not count, nor does a visible one inside a hidden folder, as the
    // next line has it.
    dir.write(base + librarySettings + "Flanger/.hidden.pst", "x");
    dir.write(base + librarySettings + "Phaser/.Presets/a.pst", "x");
    dir.write("Elsewhere/Tremolo/a.pst", "x");
    fs::create_directories(app / librarySettings);
    // The target holds a real preset, so the only reason to reject Tremolo is that the link leads
    // out of the application.
    fs::create_directory_symlink(dir / "Elsewhere/Tremolo", app / librarySettings / "Tremolo");
    // A link that stays inside the bundle is fine.
    dir.write(base + "Contents/Resources/Shared/Echo/a.pst", "x");
    fs::create_directory_symlink(app / "Contents/Resources/Shared/Echo", app / librarySettings / "Echo");
    // An interface file counts only for the tuner and the loudness meter.
    dir.write(base + guiResources + "GTunerViewController.nib", "x");
    // Named just like the tuner's file, but for an effect that needs other evidence.
    dir.write(base + guiResources + "GMultiMeterViewController.nib", "x");

    auto plugins = BuiltInPlugins::logic({dir / "Apps"});
    EXPECT_EQ(names(plugins), (Names{"Expander", "Echo", "Tuner"}));
}

TEST(BuiltInPluginsLogic, SettingsSearchStopsAfter129Items) {
    TempDir dir;
    fs::path app = makeApplication(dir, "Apps/Logic Pro.app", "com.apple.logic10");
    // A chain of folders gives a fixed walking order: folder k is item k-1, the preset follows the last.
    auto chain = [&](const std::string& entry, int folders) {
        fs::path p = app / librarySettings / entry;
        for (int i = 0; i < folders; ++i)
            p /= "d";
        fs::create_directories(p);
        // TempDir::write is given a path relative to its folder, so the absolute path is cut back
        // first.
        dir.write((p / "preset.pst").lexically_relative(dir.path()).string(), "x");
    };
    // With 128 folders the items 0 to 127 are folders and the preset is item 128, the last of the
    // 129 examined. One more folder pushes the preset to item 129.
    chain("Chorus", 128);  // the preset is item 128: found
    chain("Flanger", 129); // the preset is item 129: the search has ended
    auto plugins = BuiltInPlugins::logic({dir / "Apps"});
    EXPECT_EQ(names(plugins), (Names{"Chorus"}));
}

TEST(BuiltInPluginsLogic, WhichApplicationsCount) {
    TempDir dir;
    // The accepted application uses the other identifier, "com.apple.logic.pro", and has no
    // version, which is reported as "Unbekannt".
    makeApplication(dir, "Apps/Logic Pro.app", "com.apple.logic.pro", "");
    dir.write("Apps/Logic Pro.app/" + versionsResources + "Channel EQ.plist", parameterFile);
    struct Case {
        const char* bundle;
        std::string info;
    } ignored[] = {
        {"Other.app", infoPlist("com.example.other")},
        {"Logic Pro.APP", infoPlist("com.apple.logic10")},
        {"Broken.app", "garbage"},
        {"List.app", "<plist><array><string>com.apple.logic10</string></array></plist>"},
        {"NoIdentifier.app", "<plist><dict><key>CFBundleName</key><string>Logic</string></dict></plist>"},
        {".Hidden.app", infoPlist("com.apple.logic10")},
        {"Huge.app", infoPlist("com.apple.logic10") + std::string(2'000'000, ' ')},
    };
    // Each of these bundles also gets a valid Compressor file. If one were accepted, Compressor
    // would join the result, so the single Channel EQ entry proves that all were ignored.
    for (const auto& c : ignored) {
        dir.write(std::string("Apps/") + c.bundle + "/Contents/Info.plist", c.info);
        dir.write(std::string("Apps/") + c.bundle + "/" + versionsResources + "Compressor.plist",
                  parameterFile);
    }
    // Has evidence but no Info.plist at all, so it cannot be identified.
    dir.write("Apps/Missing.app/" + versionsResources + "Compressor.plist", parameterFile);

    // "Nowhere" does not exist. A missing folder is passed over and the search goes on with the
    // next one.
    auto plugins = BuiltInPlugins::logic({dir / "Nowhere", dir / "Apps"});
    ASSERT_EQ(names(plugins), (Names{"Channel EQ"}));
    const Installation& installation = plugins[0].installations[0];
    EXPECT_EQ(installation.bundleID, "com.apple.logic.pro");
    EXPECT_EQ(installation.version, "Unbekannt");
    EXPECT_EQ(installation.storedFormat(), PluginFormat::logic);
}

// Position decides, not version: Compressor comes from 11.1 in the first folder although 12.0 in
// the second has it too. Channel EQ comes from 10.8, and only Expander is left for the last
// application.
TEST(BuiltInPluginsLogic, FirstApplicationWithEvidenceSuppliesEachEntry) {
    TempDir dir;
    fs::path first = makeApplication(dir, "Apps/Logic Pro 10.app", "com.apple.logic10", "10.8");
    fs::path second = makeApplication(dir, "Apps/Logic Pro 11.app", "com.apple.logic10", "11.1");
    fs::path later = makeApplication(dir, "Home/Logic Pro.app", "com.apple.logic10", "12.0");
    dir.write("Apps/Logic Pro 10.app/" + versionsResources + "Channel EQ.plist", parameterFile);
    dir.write("Apps/Logic Pro 11.app/" + versionsResources + "Channel EQ.plist", parameterFile);
    dir.write("Apps/Logic Pro 11.app/" + versionsResources + "Compressor.plist", parameterFile);
    dir.write("Home/Logic Pro.app/" + versionsResources + "Compressor.plist", parameterFile);
    dir.write("Home/Logic Pro.app/" + versionsResources + "Expander.plist", parameterFile);

    auto plugins = BuiltInPlugins::logic({dir / "Apps", dir / "Home"});
    ASSERT_EQ(names(plugins), (Names{"Channel EQ", "Compressor", "Expander"}));
    EXPECT_EQ(plugins[0].installations[0].path, first.string());
    EXPECT_EQ(plugins[1].installations[0].path, second.string());
    EXPECT_EQ(plugins[1].installations[0].version, "11.1");
    EXPECT_EQ(plugins[2].installations[0].path, later.string());
}

TEST(BuiltInPluginsLogic, DefaultFoldersAreTheSystemsAndTheUsers) {
    TempDir home;
    // Points HOME at the temporary folder, so the expected path does not depend on the account
    // that runs the test.
    ScopedEnvironment environment("HOME", home.path().string());
    EXPECT_EQ(BuiltInPlugins::defaultApplicationFolders(),
              (std::vector<fs::path>{"/Applications", home / "Applications"}));
}

namespace {

// The array type char[5] takes only literals of four characters plus the terminator, so a code of
// the wrong length does not compile.
platform::AudioComponentDescription describe(const char (&type)[5], const char (&subType)[5]) {
    return {fourCharCode(type), fourCharCode(subType), fourCharCode("appl"), 0, 0};
}

} // namespace

TEST(BuiltInPluginsApple, SearchesApplesComponentsAndBuildsEntries) {
    SimulatedAudioUnitRegistry registry;
    // The version is packed with the major number in the upper 16 bits and one byte each for minor
    // and patch: 0x010203 becomes "1.2.3".
    registry.add({describe("aufx", "dely"), "Apple: AUDelay", 0x010203});
    auto plugins = BuiltInPlugins::appleAudioUnits(registry);
    ASSERT_EQ(registry.searches().size(), 1u);
    // Zero in a field matches anything in a component search, so this asks for all types and
    // subtypes from the manufacturer "appl", in a single pass.
    EXPECT_EQ(registry.searches()[0],
              (platform::AudioComponentDescription{0, 0, fourCharCode("appl"), 0, 0}));

    ASSERT_EQ(plugins.size(), 1u);
    const Plugin& p = plugins[0];
    EXPECT_EQ(p.id, Plugin::identity("AUDelay", "Apple"));
    // The maker's prefix is cut from "Apple: AUDelay" for the name, while the installation keeps
    // the full registered name.
    EXPECT_EQ(p.name, "AUDelay");
    EXPECT_EQ(p.manufacturer, "Apple");
    EXPECT_EQ(p.categories, (Names{"Delay"}));
    EXPECT_EQ(p.category, "Delay");
    EXPECT_EQ(p.includedIn, "macOS");
    EXPECT_FALSE(p.manufacturerWebsite);
    Installation expected(
        "/System/Library/Components/CoreAudio.component", PluginFormat::au, "1.2.3", "com.apple.audio.units",
        {}, "Registriertes Apple-Audio-Unit; Bestandteil von macOS.", std::nullopt, fourCharCode("aufx"),
        fourCharCode("dely"), fourCharCode("appl"), "Apple: AUDelay", 0x010203u);
    ASSERT_EQ(p.installations.size(), 1u);
    EXPECT_EQ(p.installations[0], expected);
}

// The type comes before the name: AUEQSynth contains "EQ" but is an instrument because of "aumu".
// If no rule fits, the list holds the general "Effekt" and the single category stays empty, as for
// AUPitch.
TEST(BuiltInPluginsApple, CategoryRules) {
    struct Case {
        std::uint32_t type;
        const char* name;
        Names categories;
        std::optional<std::string> category;
    } cases[] = {
        {fourCharCode("aufx"), "Apple: AUNBandEQ", {"EQ"}, "EQ"},
        {fourCharCode("aufx"), "Apple: AUHipass", {"EQ"}, "EQ"},
        {fourCharCode("aufx"), "Apple: AUFilter", {"EQ"}, "EQ"},
        {fourCharCode("aufx"), "Apple: AUPeakLimiter", {"Dynamik"}, "Dynamik"},
        {fourCharCode("aufx"), "Apple: AUMultibandCompressor", {"Dynamik"}, "Dynamik"},
        {fourCharCode("aufx"), "Apple: AUSoundIsolation", {"Restaurierung"}, "Restaurierung"},
        {fourCharCode("aumu"), "Apple: AUEQSynth", {"Instrument"}, "Instrument"},
        {fourCharCode("aumu"), "Apple: DLSMusicDevice", {"Instrument"}, "Instrument"},
        {fourCharCode("aufx"), "Apple: AUMatrixReverb", {"Reverb"}, "Reverb"},
        {fourCharCode("aumi"), "Apple: AUNetSend", {"Effekt"}, std::nullopt},
        {fourCharCode("aufx"), "Apple: AUPitch", {"Effekt"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SimulatedAudioUnitRegistry registry;
        // The subtype is an arbitrary 1 in each case, since only type and name may influence the
        // category.
        registry.add({{c.type, 1, fourCharCode("appl"), 0, 0}, c.name, 1});
        auto plugins = BuiltInPlugins::appleAudioUnits(registry);
        ASSERT_EQ(plugins.size(), 1u) << c.name;
        EXPECT_EQ(plugins[0].categories, c.categories) << c.name;
        EXPECT_EQ(plugins[0].category, c.category) << c.name;
    }
}

// Left out are the unreadable component, the output unit "auou", missing or empty names, a name
// without a maker prefix, one with only blanks behind it, and another manufacturer's component.
TEST(BuiltInPluginsApple, SkipsWhatCannotBeRead) {
    SimulatedAudioUnitRegistry registry;
    registry.add({describe("aufx", "aaaa"), "Apple: Unreadable", 1, false});
    registry.add({describe("auou", "ahal"), "Apple: AUHAL", 1});
    registry.add({describe("aufx", "bbbb"), std::nullopt, 1});
    registry.add({describe("aufx", "cccc"), "", 1});
    registry.add({describe("aufx", "dddd"), "AUNoMaker", 1});
    registry.add({describe("aufx", "eeee"), "Apple:   ", 1});
    // A missing version is no reason to skip the component; it is reported as 0 and "0.0.0".
    registry.add({describe("aufx", "ffff"), "Apple: AUBandpass", std::nullopt});
    // Only the first colon separates the maker, and blanks at the ends are trimmed, which gives
    // "Part: Two".
    registry.add({describe("aumi", "gggg"), "Apple: Part: Two ", 1});
    registry.add({describe("aufx", "hhhh"), "Apple: AUBandpass", 2});
    registry.add({{fourCharCode("aufx"), 1, fourCharCode("othr"), 0, 0}, "Other: AUClone", 1});

    auto plugins = BuiltInPlugins::appleAudioUnits(registry);
    ASSERT_EQ(names(plugins), (Names{"AUBandpass", "Part: Two", "AUBandpass"}));
    EXPECT_EQ(plugins[0].installations[0].version, "0.0.0");
    EXPECT_EQ(plugins[0].installations[0].componentVersion, 0u);
    // Nothing is merged here.
    EXPECT_EQ(plugins[0].id, plugins[2].id);

    SimulatedAudioUnitRegistry empty;
    EXPECT_TRUE(BuiltInPlugins::appleAudioUnits(empty).empty());
}

TEST(BuiltInPluginsAvid, StockPluginsAreAnnotated) {
    // Starts each plug-in with the general category and a website, so it shows that annotate
    // replaces the first and keeps the second. The installation path is the same everywhere and
    // cannot explain a difference between cases.
    auto plugin = [](const char* maker, const char* name, const char* bundleID = "com.example.plugin") {
        Plugin p;
        p.manufacturer = maker;
        p.name = name;
        p.id = Plugin::identity(name, maker);
        p.installations.emplace_back("/Library/Application Support/Avid/Audio/Plug-Ins/X.aaxplugin",
                                     PluginFormat::aax, "1.0", bundleID, std::vector<std::string>{"arm64"});
        p.categories = Names{"Effekt"};
        p.manufacturerWebsite = "https://www.example.com";
        return p;
    };
    // A plug-in needs a known name plus proof of origin, either its maker or its bundle
    // identifier. "Avid D-Verb AAX" matches without the added words, and the identifier's case
    // does not matter. "com.avidity.verb" merely begins with the same letters and fails, as does
    // Avid's own Pro Compressor, which is not a stock name.
    struct Case {
        Plugin plugin;
        std::optional<Names> categories; // absent: not included
    } cases[] = {
        {plugin("Digidesign", "D-Verb"), Names{"Reverb"}},
        {plugin("Avid", "Avid D-Verb AAX"), Names{"Reverb"}},
        {plugin("Avid Technology, Inc.", "Channel Strip"), Names{"EQ", "Dynamik"}},
        {plugin("Bomb Factory", "BF-76"), Names{"Dynamik"}},
        {plugin("Someone", "EQ3 7-Band", "com.avid.plugin.eqiii"), Names{"EQ"}},
        {plugin("Someone", "Dyn3 De-Esser", "COM.DIGIDESIGN.dyn3"), Names{"Dynamik"}},
        {plugin("Someone", "D-Verb"), std::nullopt},
        {plugin("Someone", "D-Verb", "com.avidity.verb"), std::nullopt},
        {plugin("Avid", "Pro Compressor"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuiltInPlugins::avidIncluded(c.plugin), c.categories.has_value()) << c.plugin.name;
        Plugin annotated = BuiltInPlugins::annotate(c.plugin);
        // Without a match annotate must return the plug-in unchanged. The continue also keeps the
        // empty optional from being dereferenced below.
        if (!c.categories) {
            EXPECT_EQ(annotated, c.plugin) << c.plugin.name;
            continue;
        }
        // Built from the input with just three fields replaced, so the comparison fails if
        // annotate touches the identity, the maker or the installations.
        Plugin expected = c.plugin;
        expected.categories = *c.categories;
        expected.category = c.categories->front();
        expected.includedIn = "Pro Tools";
        EXPECT_EQ(annotated, expected) << c.plugin.name;
    }
}
