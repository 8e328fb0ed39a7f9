// A capture batch over the real helper programs and the project's own test plug-ins, on an X
// server of the test's own, in real time: a picture, another maker's licence window, a crash and a
// VST3 editor, with the report's states and one library save at the end.

#include "CaptureHelpers/CaptureHelperTesting.h"
#include "CaptureHelpers/VST3HelperTesting.h"
#include "Orrelin/Capture/HelperCaptureSession.h"
#include "Orrelin/CaptureBatch/AUCaptureBatch.h"
#include "Orrelin/Store/Store.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/SystemProcesses.h"
#include "PluginCore/Capture/CaptureHelperProtocol.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Support/Files.h"
#include "support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

Plugin pluginAt(const std::string& name, const fs::path& bundle, PluginFormat format) {
    Plugin plugin;
    plugin.id = Plugin::identity(name, "QEL");
    plugin.name = name;
    plugin.manufacturer = "QEL";
    plugin.installations.emplace_back(bundle.string(), format, "1.0",
                                      "ch.qelmedia.test." + Plugin::normalized(name),
                                      std::vector<std::string>{CaptureHelperProtocol::nativeArchitecture()});
    return plugin;
}

TEST(CaptureBatchHelpers, ABatchOverTheTestPluginsEndsEachInItsState) {
    XvfbServer x;
    if (!x.running())
        GTEST_SKIP() << "Xvfb is not installed";
    TempDir home;
    TempDir root;
    const fs::path temporary = root / "tmp";
    const fs::path runtime = root / "run";
    for (const fs::path& folder : {temporary, runtime}) {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
    }
    ScopedEnvironment homeVariable("HOME", home.path().string());
    ScopedEnvironment dataVariable("XDG_DATA_HOME", (home / ".local/share").string());
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", (home / ".config").string());

    std::vector<Plugin> plugins;
    const auto unit = [&](const char* name, TestComponent component) {
        component.bundle = name;
        plugins.push_back(pluginAt(name, installComponent(home.path(), component), PluginFormat::au));
    };
    unit("Normal", {.behaviour = "normal", .subtype = "Tnrm", .name = "QEL: Normal"});
    unit("Dialog", {.behaviour = "dialog", .subtype = "Tdlg", .name = "QEL: Dialog"});
    unit("Crash", {.behaviour = "crash", .subtype = "Tcra", .name = "QEL: Crash"});
    // The VST3 test bundle as an installed one, with its Info.plist.
    const fs::path vst3 = home / "Library/Audio/Plug-Ins/VST3/QELTestColour.vst3";
    fs::create_directories(vst3.parent_path());
    fs::copy(testBundle("QELTestColour"), vst3, fs::copy_options::recursive);
    files::writeAtomically(vst3 / "Contents/Info.plist",
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                           "<string>ch.qelmedia.test.colour</string></dict></plist>");
    plugins.push_back(pluginAt("QEL Test Colour", vst3, PluginFormat::vst3));

    fs::path application = auCaptureHelper;
    for (int level = 0; level < 6; ++level)
        application = application.parent_path();
    platform::linux_impl::SystemClock clock;
    platform::linux_impl::SystemProcesses processes(clock);
    QtScheduler scheduler;
    std::atomic<int> writes{0};
    LibraryWriter writer([&](const Library& library, const fs::path& target) {
        ++writes;
        LibraryWriter::store(library, target);
    });
    QSettings settings(QString::fromStdString((root / "settings.conf").string()), QSettings::IniFormat);
    StoreServices services;
    services.makeCaptureSession = [&]() -> std::shared_ptr<AUCaptureSession> {
        CaptureHelperProtocol::User user{
            home.path().string(),
            "tester",
            temporary.string(),
            {{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", runtime.string()}}};
        return std::make_shared<HelperCaptureSession>(HelperCaptureSession::Context{
            processes, clock, scheduler, nullptr, application, temporary, user});
    };
    const fs::path folder = root / "library";
    {
        Store store(StoreContext{clock, scheduler, writer, services}, folder, settings, false);
        Library library;
        library.plugins = plugins;
        store.document().setLibrary(library);

        AUBatchRequest request;
        request.options = ScanOptions(ScanMode::plugins);
        AUCaptureBatch::start(
            store, AUCaptureBatchContext{scheduler, clock, nullptr, [] { return true; }, nullptr, nullptr},
            request);
        QElapsedTimer timer;
        timer.start();
        while (store.captures().auBatchRunning() && timer.elapsed() < 240'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(store.captures().auBatchRunning());

        const auto& report = store.captures().auBatchReport();
        ASSERT_TRUE(report);
        std::map<std::string, AUBatchEntry> rows;
        for (const auto& entry : report->entries)
            rows.emplace(entry.name, entry);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows.at("Normal").state, AUBatchState::saved) << rows.at("Normal").message;
        EXPECT_EQ(rows.at("QEL Test Colour").state, AUBatchState::saved)
            << rows.at("QEL Test Colour").message;
        // Unattended, another maker's licence window is not waited out: the plug-in waits for later.
        EXPECT_EQ(rows.at("Dialog").state, AUBatchState::deferred);
        EXPECT_NE(rows.at("Dialog").message.find("Aktivierungsdialog"), std::string::npos)
            << rows.at("Dialog").message;
        EXPECT_EQ(rows.at("Crash").state, AUBatchState::deferred);
        EXPECT_NE(rows.at("Crash").message.find("unerwartet beendet"), std::string::npos)
            << rows.at("Crash").message;
        EXPECT_EQ(report->hostAttempts, 4);
        writer.flush();
        QCoreApplication::sendPostedEvents();
        // One write for the categories the VST3 helper read ("Fx|EQ"), one for the batch's pictures.
        EXPECT_EQ(writes, 2);
        const auto saved = LibraryFile::load(folder);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->plugins.at(3).categories, std::vector<std::string>{"EQ"});
        EXPECT_TRUE(saved->details.at(plugins[0].id).imageFile);
        EXPECT_TRUE(saved->details.at(plugins[3].id)
                        .imageSource->starts_with("Automatische lokale VST3-Interface-Aufnahme"));
        EXPECT_TRUE(fs::is_empty(temporary));
    }
    writer.flush();
}

} // namespace
} // namespace qel::test
