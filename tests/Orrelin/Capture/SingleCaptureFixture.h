#pragma once
// A store over a library with one Audio Unit whose bundle the stand-in helper "loads", and an
// application bundle whose "Contents/Helpers" hold the stand-in as both capture helpers.

#include "Orrelin/Capture/CaptureTesting.h"
#include "Orrelin/Capture/HelperCaptureSession.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Capture/CaptureHelperProtocol.h"
#include "support/PropertyListWriter.h"

#include <sys/stat.h>

namespace qel::test {

// Writes an Audio Unit bundle for "Shine" by "Maker" and points the stand-in's scenario at it.
inline Plugin shineAudioUnit(const TempDir& root) {
    const plist::Value info(
        plist::Dictionary{{"CFBundleIdentifier", "com.maker.shine"},
                          {"AudioComponents",
                           plist::Value(plist::Array{plist::Value(plist::Dictionary{{"name", "Maker: Shine"},
                                                                                    {"type", "aufx"},
                                                                                    {"subtype", "Shin"},
                                                                                    {"manufacturer", "Mkr1"},
                                                                                    {"version", 65536}})})}});
    // The write yields the path of Info.plist, so two steps up, past Contents, lead to
    // Shine.component.
    const std::filesystem::path bundle =
        root.write("Plug-Ins/Shine.component/Contents/Info.plist", plistBytes(info, PlistForm::xml))
            .parent_path()
            .parent_path();
    Plugin plugin;
    // The identity is built from the same two strings as the name and manufacturer below; change
    // them together.
    plugin.id = Plugin::identity("Shine", "Maker");
    plugin.name = "Shine";
    plugin.manufacturer = "Maker";
    plugin.installations.emplace_back(bundle.string(), PluginFormat::au, "1.0", "com.maker.shine",
                                      std::vector<std::string>{CaptureHelperProtocol::nativeArchitecture()});
    return plugin;
}

// An application bundle with the stand-in as both helpers.
inline std::filesystem::path applicationWithHelpers(const TempDir& root) {
    const std::filesystem::path bundle = root / "QELOrrelin.app";
    // create_symlink throws when the link already exists, so this can run only once for a given
    // root.
    for (const char* name : {CaptureHelperProtocol::audioUnitHelper, CaptureHelperProtocol::vst3Helper}) {
        const auto executable = CaptureHelperProtocol::executable(bundle, name);
        std::filesystem::create_directories(executable.parent_path());
        std::filesystem::create_symlink(standInHelper, executable);
    }
    return bundle;
}

class SingleCaptureTest : public StoreTest {
protected:
    SingleCaptureTest() {
        // create_directories leaves the mode to the umask; the chmod afterwards narrows the folder
        // to its owner.
        std::filesystem::create_directories(temporary);
        ::chmod(temporary.c_str(), 0700);
        writeInterfacePicture(picture);
    }

    Store& openWithShine() {
        Store& s = open();
        s.document().setLibrary(libraryWith({shine}));
        return s;
    }
    // The stand-in saves the interface picture.
    void helperSaves() const {
        play({{"steps", json::Array{json::Object{{"picture", picture.string()}},
                                    json::Object{{"stage", "complete"}}}}});
    }
    void helperHangs() const { play({{"steps", json::Array{json::Object{{"hang", true}}}}}); }
    void play(json::Object scenario) const {
        // The path is the same for each call, so a later scenario replaces an earlier one.
        files::writeAtomically(std::filesystem::path(shine.installations[0].path) / "Contents" / "Resources" /
                                   "capture-scenario.json",
                               json::write(json::Value(std::move(scenario)), json::Style::compact));
    }

    std::shared_ptr<HelperCaptureSession> makeSession() {
        return std::make_shared<HelperCaptureSession>(
            HelperCaptureSession::Context{processes, realClock, scheduler, nullptr, bundle, temporary,
                                          HelperCaptureSession::currentUser(temporary)});
    }

    // Declaration order matters: the paths, both bundles and the plug-in are initialised from
    // root, and processes takes realClock. Moving root or realClock below its users would hand
    // them an object not yet constructed.
    TempDir root;
    std::filesystem::path temporary = root / "tmp";
    std::filesystem::path picture = root / "interface.png";
    std::filesystem::path bundle = applicationWithHelpers(root);
    Plugin shine = shineAudioUnit(root);
    platform::linux_impl::SystemClock realClock;
    platform::linux_impl::SystemProcesses processes{realClock};
};

} // namespace qel::test
