// Deactivating and reactivating a plug-in format by moving its bundle in a real home folder: the
// refusals that leave file and library alone, and the library update after a move.

#include "Orrelin/Store/StoreAwait.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Scanning/PluginScanner.h"

#include <fstream>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// Builds one plug-in, Echo, with an AU and a VST3 bundle on disk below the home folder, and moves
// those bundles through an opened store. A test writes the library, opens the store, looks up a
// placement by format with placementOf() and hands it to move() with the ids it expects to be
// affected. Afterwards it compares the files, the store's library and the notices. The hook set in
// the constructor does the real file move and keeps a snapshot of the saved library, so the order
// of the two steps can be checked as well.
class StorePlacementTest : public StoreTest {
protected:
    StorePlacementTest() {
        // The hook runs at the moment the store wants the files moved, which makes it the one
        // place to see what was saved by then. A missing library.json gives an empty Library
        // instead of a failing load.
        services.movePlacementFiles = [this](const PluginFilePlacement& placement) {
            // The library on disk still has the old path while the file moves.
            onDiskBeforeMove =
                fs::exists(folder / "library.json") ? LibraryFile::load(folder).value() : Library{};
            placement.move();
        };
        echo = makePlugin("Echo");
        // makePlugin() brings an installation of its own. It is dropped so that Echo's entries are
        // exactly the two bundles created on disk here.
        echo.installations.clear();
        echo.installations.push_back(bundle("Audio/Plug-Ins/Components/Echo.component", PluginFormat::au));
        // The Maker subfolder is deliberate: deactivating has to keep it, so VST3/Maker/Echo.vst3
        // must become VST3 (Unused)/Maker/Echo.vst3.
        echo.installations.push_back(bundle("Audio/Plug-Ins/VST3/Maker/Echo.vst3", PluginFormat::vst3));
    }

    fs::path library() const { return home / "Library"; }

    // Creates the bundle on disk and returns the matching library entry. The Info.plist inside
    // lets a test see that the content moved along with the folder. A caller that needs just the
    // files can ignore the result.
    Installation bundle(const std::string& relative, PluginFormat format) {
        const fs::path path = library() / relative;
        fs::create_directories(path / "Contents");
        std::ofstream(path / "Contents" / "Info.plist") << "<plist/>";
        return Installation(path.string(), format, "1.0", "com.acme.echo", {"x86_64"});
    }

    // Returns a copy, so the placement stays usable after later moves have changed the library. A
    // format without a placement throws, which ends the test as a failure instead of going on with
    // an empty path.
    PluginFilePlacement placementOf(Store& s, const Plugin& plugin, PluginFormat format) {
        for (const auto& placement : s.placements(plugin))
            if (placement.format == format)
                return placement;
        throw std::runtime_error("no placement");
    }

    // Runs the move to its end and returns whether it succeeded. The set names the plug-ins the
    // caller believes share the file; the store refuses when that no longer matches.
    bool move(Store& s, const PluginFilePlacement& placement, std::set<std::string> expecting) {
        return finish(s.movePlacement(placement, std::move(expecting), "Echo"));
    }

    Plugin echo;
    // Overwritten by each move that reaches the hook, so it describes the latest one.
    Library onDiskBeforeMove;
};

TEST_F(StorePlacementTest, DeactivatesIntoTheTwinAndBack) {
    writeLibrary(libraryWith({echo}));
    // Planted so that its removal can be seen. Without a value here the later contains() check
    // would pass even if the move left the signature alone.
    settings.setValue("installedPluginSignature", "old");
    Store& s = open();

    const auto vst3 = placementOf(s, echo, PluginFormat::vst3);
    ASSERT_TRUE(move(s, vst3, {echo.id}));
    EXPECT_FALSE(fs::exists(vst3.active));
    EXPECT_TRUE(fs::exists(library() / "Audio/Plug-Ins/VST3 (Unused)/Maker/Echo.vst3/Contents/Info.plist"));
    // Two installations in the snapshot mean that the saved library still listed the VST3 when its
    // file was about to move. Saving first would show one.
    EXPECT_EQ(onDiskBeforeMove.plugins.at(0).installations.size(), 2u) << "library changed before the move";
    EXPECT_FALSE(settings.contains("installedPluginSignature"));
    EXPECT_EQ(s.notices().status(),
              "Echo · VST3 deaktiviert. Starte die DAW neu, damit sie ihre Plugin-Liste aktualisiert.");
    EXPECT_FALSE(s.busy().placementBusy());
    {
        const Library& l = s.document().library();
        // The entry is split: Echo stays active with its AU alone, while a deactivated entry takes
        // the VST3 under its new path.
        ASSERT_EQ(l.plugins.size(), 1u);
        ASSERT_EQ(l.plugins[0].installations.size(), 1u);
        EXPECT_EQ(l.plugins[0].installations[0].storedFormat(), PluginFormat::au);
        ASSERT_TRUE(l.disabledPlugins && l.disabledPlugins->size() == 1u);
        EXPECT_EQ((*l.disabledPlugins)[0].installations.at(0).path, vst3.disabled.string());
    }

    // The AU follows into the same deactivated entry and the plug-in leaves the active list.
    const auto au = placementOf(s, s.document().library().plugins[0], PluginFormat::au);
    ASSERT_TRUE(move(s, au, {echo.id}));
    EXPECT_TRUE(s.document().library().plugins.empty());
    ASSERT_EQ(s.document().library().disabledPlugins->size(), 1u);
    // The count goes from one to two within the same entry; a second deactivated Echo would be
    // wrong.
    EXPECT_EQ((*s.document().library().disabledPlugins)[0].installations.size(), 2u);
    EXPECT_EQ(saved().disabledPlugins->size(), 1u);

    // Reactivating the VST3 twice over asks for its picture again, once.
    const Plugin disabledEcho = (*s.document().library().disabledPlugins)[0];
    const auto back = placementOf(s, disabledEcho, PluginFormat::vst3);
    // The same call moves in both directions; isDisabled on the placement tells which one applies.
    ASSERT_TRUE(back.isDisabled);
    ASSERT_TRUE(move(s, back, {echo.id}));
    EXPECT_TRUE(fs::exists(vst3.active / "Contents/Info.plist"));
    EXPECT_EQ(s.notices().status(),
              "Echo · VST3 aktiviert. Starte die DAW neu, damit sie ihre Plugin-Liste aktualisiert.");
    const auto& retakes = s.document().library().pendingArtworkRetakes;
    ASSERT_TRUE(retakes);
    // The vector must hold VST3 a single time, and not the AU, which is still deactivated at this
    // point.
    EXPECT_EQ(retakes->at(echo.id), std::vector<PluginFormat>{PluginFormat::vst3});

    const auto auBack = placementOf(s, (*s.document().library().disabledPlugins)[0], PluginFormat::au);
    ASSERT_TRUE(move(s, auBack, {echo.id}));
    // After the last installation has left, the list is still set but empty. A library that never
    // had a deactivated plug-in has no list at all, as the refusals below check.
    EXPECT_TRUE(s.document().library().disabledPlugins && s.document().library().disabledPlugins->empty());
    EXPECT_EQ(s.document().library().plugins.at(0).installations.size(), 2u);
}

TEST_F(StorePlacementTest, RefusalsMoveNothing) {
    Plugin waves = makePlugin("Waves");
    waves.installations.clear();
    waves.installations.push_back(bundle("Audio/Plug-Ins/VST3/Shared.vst3", PluginFormat::vst3));
    // Waves and Other point to the same bundle, and the warning marks just the Waves entry. Other
    // starts as a copy of that installation, so its warning has to be cleared again.
    waves.installations.back().warning = "WaveShell-Zuordnung: Shared";
    Plugin other = makePlugin("Other");
    other.installations = {waves.installations[0]};
    other.installations[0].warning.reset();
    writeLibrary(libraryWith({echo, waves, other}));
    Store& s = open();
    // A copy, not a reference: it has to keep the old state to be comparable after each refusal.
    const std::vector<Plugin> before = s.document().library().plugins;
    const auto vst3 = placementOf(s, echo, PluginFormat::vst3);
    const auto shared = placementOf(s, other, PluginFormat::vst3);

    // Each case breaks one condition. Echo's VST3 belongs to Echo alone, so expecting Waves too is
    // a mismatch. Ghost is not in the library and nothing is expected, so the two empty sets agree
    // and must still be refused. For the shared bundle the expected ids are right, which leaves
    // the sharing itself as the reason.
    struct Case {
        const char* what;
        PluginFilePlacement placement;
        std::set<std::string> expecting;
        std::string message;
    } cases[] = {
        {"changed members",
         vst3,
         {echo.id, waves.id},
         "Die zugehörigen Plugin-Dateien haben sich geändert. Öffne die Aktion erneut."},
        {"no members",
         placementOf(s, makePlugin("Ghost"), PluginFormat::au),
         {},
         "Die zugehörigen Plugin-Dateien haben sich geändert. Öffne die Aktion erneut."},
        {"shared with a WaveShell entry",
         shared,
         {waves.id, other.id},
         "Diese Datei wird von mehreren Plugins gemeinsam verwendet."},
    };
    for (const auto& c : cases) {
        // Clears the previous case's problem; otherwise a case that reports nothing would pass on
        // the old one.
        s.notices().setProblem(std::nullopt);
        EXPECT_FALSE(move(s, c.placement, c.expecting)) << c.what;
        ASSERT_TRUE(s.notices().problem()) << c.what;
        EXPECT_EQ(s.notices().problemTitle(), "Aktion nicht möglich");
        EXPECT_EQ(s.notices().problem()->message, c.message) << c.what;
        // Ghost's bundle was never created on disk, so its source cannot be expected to exist.
        EXPECT_TRUE(fs::exists(c.placement.source()) || std::string(c.what) == "no members") << c.what;
        EXPECT_EQ(s.document().library().plugins, before) << c.what;
        EXPECT_FALSE(s.document().library().disabledPlugins) << c.what;
    }

    // A destination that appeared meanwhile: the move fails, the library stays.
    bundle("Audio/Plug-Ins/VST3 (Unused)/Maker/Echo.vst3", PluginFormat::vst3);
    // The placement was taken before the destination existed, so the collision has to be noticed
    // during the move itself.
    EXPECT_FALSE(move(s, vst3, {echo.id}));
    EXPECT_EQ(s.notices().problem()->message,
              "Am Ziel liegt bereits eine Plugin-Datei mit diesem Namen. Beide Dateien bleiben erhalten.");
    EXPECT_FALSE(s.busy().placementBusy());
    EXPECT_EQ(s.document().library().plugins, before);
    EXPECT_TRUE(fs::exists(vst3.active));

    // With saving locked the saving message wins.
    s.document().lockSaving();
    // The blocking bundle is removed first, so the locked library is the one remaining reason to
    // refuse.
    fs::remove_all(vst3.disabled);
    EXPECT_FALSE(move(s, vst3, {echo.id}));
    EXPECT_EQ(s.notices().problem()->message, "Die Bibliothek kann gerade nicht gespeichert werden.");
    EXPECT_TRUE(fs::exists(vst3.active));
}

TEST_F(StorePlacementTest, WithoutAFileMoveNothingMovesAndTheUserIsTold) {
    // Takes away the hook the fixture installed, leaving the store without a way to move files. It
    // must then report a problem and return false, not update the library as if the move had
    // happened.
    services.movePlacementFiles = nullptr;
    writeLibrary(libraryWith({echo}));
    Store& s = open();
    const auto vst3 = placementOf(s, echo, PluginFormat::vst3);
    EXPECT_FALSE(move(s, vst3, {echo.id}));
    ASSERT_TRUE(s.notices().problem());
    EXPECT_NE(s.notices().problem()->message.find("noch nicht verschoben"), std::string::npos);
    EXPECT_TRUE(fs::exists(vst3.active));
}

} // namespace
} // namespace qel::test
