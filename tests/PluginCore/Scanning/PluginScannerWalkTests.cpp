#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Text.h"
#include "support/ChildProcess.h"
#include "support/PluginBundles.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Paths = std::vector<fs::path>;
using namespace std::string_literals;

namespace {

Names names(const std::vector<Plugin>& plugins) {
    Names out;
    for (const auto& p : plugins)
        out.push_back(p.name);
    return out;
}

Names paths(const Plugin& plugin) {
    Names out;
    for (const auto& i : plugin.installations)
        out.push_back(i.path);
    return out;
}

const Plugin* named(const std::vector<Plugin>& plugins, std::string_view name) {
    for (const auto& p : plugins)
        if (p.name == name)
            return &p;
    return nullptr;
}

struct Scan {
    TempDir dir;
    SimulatedPlatform platform;
    PluginScanner scanner{platform.platform()};
    Scan() { scanner.steinbergPreferences = dir / "Preferences"; }

    fs::path folder(const std::string& relative) const {
        fs::create_directories(dir / relative);
        return dir / relative;
    }
    ScanReport run(const Paths& roots, double interval = 20,
                   const PluginScanner::ProgressHandler& progress = {}) {
        return scanner.scan(roots, interval, progress);
    }
};

} // namespace

TEST(PluginScannerWalk, EmptyRootListGivesAnEmptyReport) {
    Scan s;
    EXPECT_EQ(s.run({}), ScanReport{});
}

TEST(PluginScannerWalk, FindsBundlesByExtensionAndPrunesWhatIsSetAside) {
    Scan s;
    const fs::path vst3 = s.folder("Plug-Ins/VST3");
    bundles::vst3(vst3, "Plain.vst3", "Acme", "Plain");
    bundles::vst3(vst3, "Capitals.VST3", "Acme", "Capitals");
    bundles::vst3(vst3 / "Nested/Deeper", "Deep.vst3", "Acme", "Deep");
    // A bundle inside a bundle belongs to the outer one.
    bundles::vst3(vst3 / "Plain.vst3/Contents/Resources", "Inner.vst3", "Acme", "Inner");
    bundles::vst3(vst3 / "Old Unused Stuff", "Old.vst3", "Acme", "Old");
    bundles::vst3(vst3 / "Deactivated", "Off.vst3", "Acme", "Off");
    bundles::vst3(vst3 / "Disabled", "Disabled.vst3", "Acme", "Disabled");
    bundles::vst3(vst3 / "Disabled Effects", "Kept.vst3", "Acme", "Kept");
    bundles::vst3(vst3 / ".hidden", "Hidden.vst3", "Acme", "Hidden");
    bundles::vst3(vst3, ".Dot.vst3", "Acme", "Dot");
    bundles::vst3(s.dir / "Elsewhere", "Linked.vst3", "Acme", "Linked");
    fs::create_symlink(s.dir / "Elsewhere/Linked.vst3", vst3 / "Linked.vst3");
    fs::create_symlink(s.dir / "Elsewhere", vst3 / "Linked Folder");
    bundles::writeFile(vst3 / "readme.txt", "not a plug-in");
    bundles::vst3(s.folder("VST3 (Unused)"), "Moved.vst3", "Acme", "Moved");

    const fs::path missing = s.dir / "Missing";
    ScanReport report = s.run({missing, vst3, s.dir / "VST3 (Unused)"});
    EXPECT_EQ(names(report.plugins), (Names{"Capitals", "Deep", "Kept", "Plain"}));
    EXPECT_EQ(report.issues, Names{});
    // Neither the missing root nor the excluded one was checked.
    EXPECT_EQ(report.checkedRoots, Names{vst3.string()});
    EXPECT_EQ(named(report.plugins, "Capitals")->installations.front().format(), PluginFormat::vst3);
    EXPECT_EQ(paths(*named(report.plugins, "Deep")), Names{(vst3 / "Nested/Deeper/Deep.vst3").string()});
}

TEST(PluginScannerWalk, MergesBundlesOfOnePluginById) {
    Scan s;
    const fs::path au = s.folder("Components"), vst3 = s.folder("VST3");
    // The first bundle's plain "Effekt" gives way to the second one's "EQ" ...
    bundles::audioUnit(au, "Equalizer.component", "Acme", "Equalizer");
    bundles::vst3(vst3, "Equalizer.vst3", "Acme", "Equalizer", "Fx|EQ");
    // ... but a first "EQ" stays when the second says "Dynamik".
    bundles::vst3(vst3, "Both.vst3", "Acme", "Both", "Fx|EQ");
    bundles::vst3(s.folder("VST3 More"), "Both.vst3", "Acme", "Both", "Fx|Dynamics");

    ScanReport report = s.run({au, vst3, s.dir / "VST3 More"});
    ASSERT_EQ(names(report.plugins), (Names{"Both", "Equalizer"}));
    const Plugin& eq = *named(report.plugins, "Equalizer");
    EXPECT_EQ(paths(eq), (Names{(au / "Equalizer.component").string(), (vst3 / "Equalizer.vst3").string()}));
    EXPECT_EQ(eq.category, "EQ");
    EXPECT_EQ(eq.categories, (Names{"EQ"}));
    EXPECT_EQ(eq.manufacturer, "Acme");
    const Plugin& both = *named(report.plugins, "Both");
    EXPECT_EQ(both.category, "EQ");
    EXPECT_EQ(both.categories, (Names{"EQ", "Dynamik"}));
    EXPECT_EQ(both.installations.size(), 2u);
}

TEST(PluginScannerWalk, EachBundleIsInspectedOnceHoweverItIsReached) {
    Scan s;
    const fs::path vst3 = s.folder("VST3");
    bundles::vst3(vst3, "Once.vst3", "Acme", "Once");
    fs::create_symlink(vst3, s.dir / "Same VST3");
    ScanReport report = s.run({vst3, s.dir / "Same VST3", vst3});
    ASSERT_EQ(report.plugins.size(), 1u);
    EXPECT_EQ(report.plugins.front().installations.size(), 1u);
    EXPECT_EQ(report.checkedRoots.size(), 3u);
}

TEST(PluginScannerWalk, SortsByNameInFinderOrder) {
    Scan s;
    const fs::path vst = s.folder("VST");
    for (const char* name : {"delay 10", "Delay 2", "alpha", "Zeta", "Ärger"})
        bundles::plain(vst, std::string(name) + ".vst", "com.acme.x", name);
    EXPECT_EQ(names(s.run({vst}).plugins), (Names{"alpha", "Ärger", "Delay 2", "delay 10", "Zeta"}));
}

TEST(PluginScannerWalk, LinkedAAXFolder) {
    Scan s;
    const fs::path drive = s.folder("Volumes/Drive/Avid/Plug-Ins");
    bundles::plain(drive / "Sub", "Tape.aaxplugin", "com.acme.tape", "Tape");
    const fs::path avid = s.folder("Home/Avid");
    fs::create_symlink(drive, avid / "Plug-Ins");

    // Walked through the link; the library keeps the link's location.
    ScanReport report = s.run({avid / "Plug-Ins"});
    EXPECT_EQ(report.issues, Names{});
    ASSERT_EQ(names(report.plugins), Names{"Tape"});
    EXPECT_EQ(paths(report.plugins.front()), Names{(avid / "Plug-Ins/Sub/Tape.aaxplugin").string()});
    EXPECT_EQ(report.checkedRoots, Names{(avid / "Plug-Ins").string()});

    const std::string unreachable = "AAX-Ordner nicht erreichbar. Prüfe das Laufwerk und die Verknüpfung zu ";
    struct Case {
        const char* what;
        fs::path target;
    } cases[] = {
        {"unmounted drive", s.dir / "Volumes/Gone/Plug-Ins"},
        {"a folder of another name", s.folder("Volumes/Drive/AAX")},
        {"a file", bundles::writeFile(s.dir / "Volumes/File/Plug-Ins", "x")},
        {"a folder set aside", s.folder("Volumes/Deactivated/Plug-Ins")},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path root = s.folder("Link" + std::to_string(n++)) / "Plug-Ins";
        fs::create_symlink(c.target, root);
        const fs::path vst3 = s.folder("VST3");
        bundles::vst3(vst3, "Still.vst3", "Acme", "Still");
        ScanReport failed = s.run({root, vst3});
        EXPECT_EQ(failed.issues, Names{unreachable + root.string()}) << c.what;
        EXPECT_EQ(failed.checkedRoots, Names{vst3.string()}) << c.what;
        EXPECT_EQ(names(failed.plugins), Names{"Still"}) << c.what;
    }
    // Only a "Plug-Ins" root is followed; any other linked root is walked as it is.
    fs::create_symlink(drive, s.dir / "Home/AAX");
    EXPECT_EQ(paths(s.run({s.dir / "Home/AAX"}).plugins.front()),
              Names{(s.dir / "Home/AAX/Sub/Tape.aaxplugin").string()});
}

TEST(PluginScannerWalk, AnUnreadableRootIsAnIssueAndTheOthersAreStillWalked) {
    Scan s;
    const fs::path vst = bundles::writeFile(s.dir / "Plug-Ins/VST", "a file where the folder should be");
    const fs::path vst3 = s.folder("Plug-Ins/VST3");
    bundles::vst3(vst3, "Still.vst3", "Acme", "Still");
    ScanReport report = s.run({vst, vst3});
    EXPECT_EQ(report.issues, Names{"Verzeichnis nicht lesbar: " + vst.string()});
    EXPECT_EQ(report.checkedRoots, (Names{vst.string(), vst3.string()}));
    EXPECT_EQ(names(report.plugins), Names{"Still"});
}

TEST(PluginScannerWalk, AnUnreadableFolderInsideARootIsAnIssueAndTheWalkGoesOn) {
    Scan s;
    const fs::path vst3 = s.folder("VST3");
    bundles::vst3(vst3 / "Locked", "Hidden.vst3", "Acme", "Hidden");
    bundles::vst3(vst3 / "Open", "Seen.vst3", "Acme", "Seen");
    bundles::vst3(vst3, "Top.vst3", "Acme", "Top");
    fs::permissions(vst3 / "Locked", fs::perms::none);
    auto outcome = runUnprivileged(s.dir.path(), [&] {
        ScanReport report = s.run({vst3});
        std::string text;
        for (const auto& issue : report.issues)
            text += "issue " + issue + "\n";
        for (const auto& name : names(report.plugins))
            text += "plugin " + name + "\n";
        return text;
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, "issue Locked: " + std::error_code(EACCES, std::system_category()).message() +
                            "\nplugin Seen\nplugin Top\n");
}

TEST(PluginScannerWalk, ProgressReportsComeBeforeEachBundleIsMerged) {
    Scan s;
    const fs::path vst = s.folder("VST");
    for (const char* name : {"A", "B", "C"})
        bundles::plain(vst, std::string(name) + ".vst", "com.acme.x", name);
    std::vector<std::size_t> seen;
    ScanReport report = s.run({vst}, 0, [&](const ScanReport& partial) {
        seen.push_back(partial.plugins.size());
        EXPECT_EQ(partial.checkedRoots, Names{vst.string()});
    });
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(report.plugins.size(), 3u);

    // Within the interval nothing is reported.
    seen.clear();
    s.run({vst}, 10, [&](const ScanReport& partial) { seen.push_back(partial.plugins.size()); });
    EXPECT_EQ(seen, std::vector<std::size_t>{});
}

TEST(PluginScannerWalk, AStopRequestEndsTheWalkAfterTheBundleAtHand) {
    Scan s;
    const fs::path vst = s.folder("VST");
    const fs::path more = s.folder("More");
    for (const char* name : {"A", "B", "C"})
        bundles::plain(vst, std::string(name) + ".vst", "com.acme.x", name);
    bundles::plain(more, "D.vst", "com.acme.x", "D");
    std::stop_source stop;
    // Asked to stop while the second bundle is inspected: it is the last one merged.
    const ScanReport report = s.scanner.scan(
        {vst, more}, 0,
        [&](const ScanReport& partial) {
            if (partial.plugins.size() == 1)
                stop.request_stop();
        },
        stop.get_token());
    EXPECT_EQ(report.plugins.size(), 2u);
    EXPECT_EQ(report.checkedRoots, Names{vst.string()});
}

TEST(PluginScannerWalk, DefaultRootsAddTheHostsOwnEffects) {
    TempDir home;
    ScopedEnvironment environment("HOME", home.path().string());
    SimulatedPlatform platform;
    auto code = [](const char(&c)[5]) { return fourCharCode(c); };
    platform.audioUnitRegistry.add(
        {{code("aufx"), code("dely"), code("appl"), 0, 0}, "Apple: AUDelay", 0x10000});
    platform.audioUnitRegistry.add(
        {{code("aufx"), code("rvb2"), code("appl"), 0, 0}, "Apple: AUReverb2", 0x10000});
    PluginScanner scanner(platform.platform());

    // No plug-in folders at all: only the hosts' effects, no issues, nothing checked.
    ScanReport bare = scanner.scan(PluginScanner::defaultRoots(), 20);
    EXPECT_EQ(names(bare.plugins), (Names{"AUDelay", "AUReverb2"}));
    EXPECT_EQ(bare.issues, Names{});
    EXPECT_EQ(bare.checkedRoots, Names{});
    // Not the default roots: no host effects.
    EXPECT_EQ(scanner.scan({home / "Library/Audio/Plug-Ins/VST3"}, 20).plugins, std::vector<Plugin>{});

    // A scanned bundle of the same id keeps what it says and gains the built-in's installation.
    const fs::path vst3 = home.path() / "Library/Audio/Plug-Ins/VST3";
    bundles::vst3(vst3, "AUDelay.vst3", "Apple", "AUDelay", "Fx|Modulation");
    ScanReport report = scanner.scan(PluginScanner::defaultRoots(), 20);
    const Plugin& delay = *named(report.plugins, "AUDelay");
    EXPECT_EQ(delay.manufacturer, "Apple");
    EXPECT_EQ(delay.categories, Names{"Modulation"});
    EXPECT_EQ(paths(delay),
              (Names{(vst3 / "AUDelay.vst3").string(), "/System/Library/Components/CoreAudio.component"}));
    EXPECT_EQ(delay.includedIn, "macOS");
    EXPECT_EQ(report.checkedRoots, Names{vst3.string()});
}

TEST(PluginScannerWalk, ScanDisabledReadsTheDeactivationFoldersOfTheirFormat) {
    Scan s;
    const fs::path au = s.folder("Library/Components"), vst3 = s.folder("Library/VST3");
    bundles::vst3(vst3, "Duo.vst3", "Acme", "Duo");
    bundles::audioUnit(s.folder("Library/Components (Unused)"), "Duo.component", "Acme", "Duo");
    bundles::vst3(s.folder("Library/VST3 (Unused)"), "Off.vst3", "Acme", "Off");
    bundles::vst3(s.folder("Library/VST3 (Unused)/Old Unused Stuff"), "Older.vst3", "Acme", "Older");
    // A bundle of another format in a deactivation folder is not the folder's.
    bundles::vst3(s.folder("Library/Components (Unused)"), "Stray.vst3", "Acme", "Stray");
    // No deactivation folder for a folder of another name.
    bundles::vst3(s.folder("Library/Plugins (Unused)"), "Other.vst3", "Acme", "Other");

    const Paths roots{au, vst3, s.dir / "Library/Plugins"};
    ScanReport active = s.run(roots);
    EXPECT_EQ(names(active.plugins), Names{"Duo"});
    ScanReport disabled = s.scanner.scanDisabled(roots);
    EXPECT_EQ(names(disabled.plugins), (Names{"Duo", "Off"}));
    EXPECT_EQ(disabled.plugins.front().id, active.plugins.front().id);
    EXPECT_EQ(disabled.plugins.front().installations.front().format(), PluginFormat::au);
    EXPECT_EQ(disabled.checkedRoots, (Names{(s.dir / "Library/Components (Unused)").string(),
                                            (s.dir / "Library/VST3 (Unused)").string()}));
    EXPECT_EQ(disabled.issues, Names{});

    // A deactivation folder reached through a link is someone else's.
    Scan t;
    bundles::vst3(t.folder("Real/VST3 (Unused)"), "Off.vst3", "Acme", "Off");
    t.folder("Linked");
    fs::create_symlink(t.dir / "Real/VST3 (Unused)", t.dir / "Linked/VST3 (Unused)");
    EXPECT_EQ(t.scanner.scanDisabled({t.dir / "Linked/VST3"}), ScanReport{});
    EXPECT_EQ(names(t.scanner.scanDisabled({t.dir / "Real/VST3"}).plugins), Names{"Off"});
}

TEST(PluginScannerWalk, ForeignBytesInBundlesNeverReachTheRecordsAndTheScanGoesOn) {
    Scan s;
    const fs::path vst = s.folder("VST");
    const std::string latin1 = "M\xFCller"; // "Müller" in Latin-1, not UTF-8
    // Names and maker from an Info.plist in a foreign encoding.
    bundles::writeFile(vst / "Foreign.vst/Contents/Info.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>com.mueller.foreign</string>"
                       "<key>CFBundleName</key><string>" +
                           latin1 + " Verb</string></dict></plist>\n");
    // A NUL inside a text: the text counts as unreadable, the bundle as one without that value.
    bundles::writeFile(vst / "Nul.vst/Contents/Info.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>com.acme.nul</string>"
                       "<key>CFBundleName</key><string>Bad\0Name</string></dict></plist>\n"s);
    // A bundle whose own path is not UTF-8 cannot be stored: its path is what names the file.
    const std::string foreignFile = "Caf\xE9.vst";
    bundles::plain(vst, foreignFile, "com.acme.cafe", "Cafe");
    bundles::plain(vst, "Plain.vst", "com.acme.plain", "Plain");

    ScanReport report = s.run({vst});
    EXPECT_EQ(report.issues, Names{"Plugin übersprungen, sein Pfad ist kein gültiger UTF-8-Text: " +
                                   (vst / "Caf\xEF\xBF\xBD.vst").string()});
    EXPECT_EQ(names(report.plugins), (Names{"M\xEF\xBF\xBDller Verb", "Nul", "Plain"}));
    for (const Plugin& plugin : report.plugins)
        EXPECT_TRUE(text::isValidUTF8(json::write(plugin.toJson()))) << plugin.name;
    EXPECT_EQ(named(report.plugins, "Nul")->installations.at(0).bundleID, "com.acme.nul");
}
