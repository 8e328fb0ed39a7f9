#pragma once
// A store for the capture batch: plug-in bundles the stand-in helper "loads" with a scenario each,
// an application bundle with the stand-in as both helpers, pictures in the library's "Images",
// and a library writer that counts its writes and can be made to fail.

#include "Orrelin/Capture/CaptureTesting.h"
#include "Orrelin/Capture/HelperCaptureSession.h"
#include "Orrelin/CaptureBatch/AUCaptureBatch.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Capture/CaptureHelperProtocol.h"
#include "support/PropertyListWriter.h"

#include <atomic>
#include <stdexcept>
#include <sys/stat.h>

namespace qel::test {

class BatchTest : public StoreTest {
protected:
    BatchTest() {
        std::filesystem::create_directories(temporary);
        ::chmod(temporary.c_str(), 0700);
        writeInterfacePicture(picture);
        writeInterfacePicture(tinyPicture, 20, 20);
        services.makeCaptureSession = [this]() -> std::shared_ptr<AUCaptureSession> {
            return std::make_shared<HelperCaptureSession>(
                HelperCaptureSession::Context{processes, realClock, scheduler, nullptr, application,
                                              temporary, HelperCaptureSession::currentUser(temporary)});
        };
    }
    ~BatchTest() override {
        store.reset();
        settle();
    }

    LibraryWriter& writerFor() override { return writer; }

    AUCaptureBatchContext context() {
        return AUCaptureBatchContext{scheduler,           clock,   nullptr,
                                     [] { return true; }, nullptr, makeFallbackSession};
    }

    // An Audio Unit of "Acme" whose bundle plays the scenario; with `vst3` also a VST3 bundle that
    // plays `vst3Scenario`.
    Plugin audioUnit(const std::string& name, const json::Value& scenario) {
        Plugin plugin = named(name);
        plugin.installations.push_back(audioUnitBundle(name, scenario));
        return plugin;
    }
    Plugin vst3(const std::string& name, const json::Value& scenario) {
        Plugin plugin = named(name);
        plugin.installations.push_back(vst3Bundle(name, scenario));
        return plugin;
    }
    static Plugin named(const std::string& name, const std::string& maker = "Acme") {
        Plugin plugin;
        plugin.id = Plugin::identity(name, maker);
        plugin.name = name;
        plugin.manufacturer = maker;
        return plugin;
    }
    Installation audioUnitBundle(const std::string& name, const json::Value& scenario) {
        const std::string code = fourCC(name);
        const plist::Value info(plist::Dictionary{
            {"CFBundleIdentifier", "com.acme." + Plugin::normalized(name)},
            {"AudioComponents",
             plist::Value(plist::Array{plist::Value(plist::Dictionary{{"name", "Acme: " + name},
                                                                      {"type", "aufx"},
                                                                      {"subtype", code},
                                                                      {"manufacturer", "Acme"},
                                                                      {"version", 65536}})})}});
        const auto bundle = root.write("Components/" + name + ".component/Contents/Info.plist",
                                       plistBytes(info, PlistForm::xml))
                                .parent_path()
                                .parent_path();
        play(bundle, scenario);
        return Installation(bundle.string(), PluginFormat::au, "1.0", "com.acme." + Plugin::normalized(name),
                            std::vector<std::string>{CaptureHelperProtocol::nativeArchitecture()});
    }
    Installation vst3Bundle(const std::string& name, const json::Value& scenario) {
        const plist::Value info(
            plist::Dictionary{{"CFBundleIdentifier", "com.acme.vst3." + Plugin::normalized(name)}});
        const auto bundle =
            root.write("VST3/" + name + ".vst3/Contents/Info.plist", plistBytes(info, PlistForm::xml))
                .parent_path()
                .parent_path();
        play(bundle, scenario);
        return Installation(bundle.string(), PluginFormat::vst3, "1.0",
                            "com.acme.vst3." + Plugin::normalized(name),
                            std::vector<std::string>{CaptureHelperProtocol::nativeArchitecture()});
    }
    static void play(const std::filesystem::path& bundle, const json::Value& scenario) {
        std::filesystem::create_directories(bundle / "Contents" / "Resources");
        files::writeAtomically(bundle / "Contents" / "Resources" / "capture-scenario.json",
                               json::write(scenario, json::Style::compact));
    }

    // The scenarios of the stand-in.
    json::Value saves(const std::filesystem::path& file) const {
        return json::Object{{"steps", json::Array{json::Object{{"picture", file.string()}},
                                                  json::Object{{"stage", "complete"}}}}};
    }
    json::Value good() const { return saves(picture); }
    static json::Value hangs() { return json::Object{{"steps", json::Array{json::Object{{"hang", true}}}}}; }
    static json::Value fails(const std::string& text) {
        return json::Object{{"steps", json::Array{json::Object{{"error", text}}}},
                            {"end", json::Object{{"exit", 1}}}};
    }
    static json::Value crashes() {
        return json::Object{{"steps", json::Array{json::Object{{"stage", "drawing"}}}},
                            {"end", json::Object{{"segfault", true}}}};
    }

    // A usable picture stored in the library's "Images".
    std::string storedPicture(const std::string& name) {
        const auto file = folder / "Images" / name;
        std::filesystem::create_directories(file.parent_path());
        writeInterfacePicture(file);
        return name;
    }

    // Runs the batch until it has ended (the store's running flag down).
    bool finishBatch(int limitMs = 60000) {
        return runUntil([&] { return !store->captures().auBatchRunning(); }, limitMs);
    }

    static std::string fourCC(const std::string& name) {
        std::string code = Plugin::normalized(name) + "xxxx";
        code[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
        return code.substr(0, 4);
    }

    TempDir root;
    std::filesystem::path temporary = root / "tmp";
    std::filesystem::path picture = root / "interface.png";
    std::filesystem::path tinyPicture = root / "tiny.png";
    std::filesystem::path application = applicationWithHelpers(root);
    platform::linux_impl::SystemClock realClock;
    platform::linux_impl::SystemProcesses processes{realClock};
    std::atomic<int> writes{0};
    std::atomic<bool> failWrites{false};
    LibraryWriter writer{[this](const Library& library, const std::filesystem::path& target) {
        if (failWrites)
            throw std::runtime_error("Datenträger voll");
        ++writes;
        LibraryWriter::store(library, target);
    }};
    std::function<std::shared_ptr<ArtworkFallbackSession>()> makeFallbackSession;

private:
    static std::filesystem::path applicationWithHelpers(const TempDir& root) {
        const std::filesystem::path bundle = root / "QELOrrelin.app";
        for (const char* name : {CaptureHelperProtocol::audioUnitHelper, CaptureHelperProtocol::vst3Helper}) {
            const auto executable = CaptureHelperProtocol::executable(bundle, name);
            std::filesystem::create_directories(executable.parent_path());
            std::filesystem::create_symlink(standInHelper, executable);
        }
        return bundle;
    }
};

} // namespace qel::test
