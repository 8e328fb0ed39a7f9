// The window "Kompatibilität & Aufräumen" in the assembled application: the findings over a library
// of real bundle folders, their counts and the kind filter, the check of a folder of Live sets with
// its remembered folder and cache file, and pictures of the window at its two widths.

#include "Orrelin/App/AppTesting.h"
#include "Orrelin/App/OrrelinApp.h"
#include "Orrelin/App/SceneWindow.h"
#include "Orrelin/LibraryHealthView/LibraryHealthView.h"
#include "Orrelin/Store/LibraryDocument.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Support/BoundedProcess.h"
#include "support/PluginBundles.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThreadPool>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <thread>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Kind = LibraryHealth::Finding::Kind;
using Model = LibraryHealthViewModel;

namespace {

Plugin plugin(const std::string& maker, const std::string& name, std::vector<Installation> installations) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations = std::move(installations);
    return p;
}

Installation at(const fs::path& path, PluginFormat format, std::vector<std::string> architectures = {"arm64"},
                std::string bundleID = "") {
    return Installation(path.string(), format, "1.0", std::move(bundleID), std::move(architectures));
}

// The texts a widget shows now, labels and buttons, top to bottom as laid out.
QStringList shownTexts(const QWidget& root) {
    QStringList out;
    for (const auto* l : root.findChildren<QLabel*>())
        if (l->isVisibleTo(&root) && !l->text().isEmpty())
            out << l->text();
    return out;
}

int enabledButtons(const QWidget& root, const QString& title) {
    int n = 0;
    for (const auto* b : root.findChildren<QPushButton*>())
        if (b->text() == title && b->isEnabled())
            ++n;
    return n;
}

class LibraryHealthWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        userDefaults().remove(QLatin1String(Model::bookmarkKey));
        userDefaults().remove(QLatin1String(Model::folderNameKey));
    }
    void TearDown() override {
        app.reset();
        LibraryWriter::shared().flush();
    }

    void start(const Library& library) {
        LibraryFile::save(env.library(), library);
        auto context = OrrelinApp::assemble(env.simulated.platform(), env.scheduler, LibraryWriter::shared(),
                                            env.settings, env.library());
        context.quickDeck = std::make_unique<RecordingQuickDeck>();
        app = std::make_unique<OrrelinApp>(std::move(context));
    }

    LibraryHealthView& open() {
        app->openWindow(AppWindows::libraryHealthID);
        auto* view = qobject_cast<LibraryHealthView*>(app->libraryHealthWindow()->content());
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(waitUntil([&] { return !view->model().checking(); }));
        return *view;
    }

    // A library folder tree: a plug-in installed twice, three Intel-only ones, a marked download,
    // a VST2 beside its VST3 and a bundle the scanner could not read.
    Library troubledLibrary() {
        const fs::path root = env.home / "Plug-Ins";
        const auto bundle = [&](const std::string& relative) {
            return bundles::writeFile(root / relative / "Contents/Info.plist", "x")
                .parent_path()
                .parent_path();
        };
        Library library;
        library.plugins = {
            plugin("Acme", "Echo",
                   {at(bundle("VST3/Echo.vst3"), PluginFormat::vst3, {"arm64"}, "com.acme.echo"),
                    at(bundle("Old/VST3/Echo.vst3"), PluginFormat::vst3, {"arm64"}, "com.acme.echo"),
                    at(bundle("VST/Echo.vst"), PluginFormat::vst)}),
            plugin("Bolt", "Synth 9", {at(bundle("VST3/Synth 9.vst3"), PluginFormat::vst3, {"x86_64"})}),
            plugin("Bolt", "Synth 10",
                   {at(bundle("VST3/Synth 10.vst3"), PluginFormat::vst3, {"x86_64", "i386"})}),
            plugin("Cyan", "Gone", {at(root / "Components/Gone.component", PluginFormat::au, {"x86_64"})}),
            plugin("Dune", "Fresh", {at(bundle("Components/Fresh.component"), PluginFormat::au)}),
            plugin("Eden", "Bare", {at(bundle("VST3/Bare.vst3"), PluginFormat::vst3)}),
        };
        library.plugins.back().installations[0].warning = "Metadaten fehlen oder sind nicht lesbar";
        const std::string mark = "0081;65f1a2b3;Safari;";
        const fs::path fresh = root / "Components/Fresh.component";
        EXPECT_EQ(::setxattr(fresh.c_str(), LibraryHealth::quarantineAttribute, mark.data(), mark.size(), 0),
                  0);
        return library;
    }

    void save(QWidget& window, const QString& name, const QStringList& texts) {
        EXPECT_TRUE(saveScreenshot(
            window, screenshotFolder() + QStringLiteral("/library-health-") + name + QStringLiteral(".png"),
            texts));
    }

    AppHome env;
    std::unique_ptr<OrrelinApp> app;
};

} // namespace

TEST_F(LibraryHealthWindowTest, CountsTheFindingsPerKindAndNarrowsTheListToOne) {
    start(troubledLibrary());
    LibraryHealthView& view = open();
    Model& model = view.model();
    const std::vector<std::pair<Kind, int>> counts{{Kind::duplicate, 1},
                                                   {Kind::intelOnly, 3},
                                                   {Kind::quarantined, 1},
                                                   {Kind::legacyVST2, 1},
                                                   {Kind::warning, 1}};
    for (const auto& [kind, n] : counts) {
        EXPECT_EQ(view.tile(kind)->number(), QString::number(n));
        EXPECT_TRUE(view.tile(kind)->isEnabled());
        EXPECT_EQ(view.tile(kind)->accessibleName(),
                  QString::fromStdString(LibraryHealth::Finding::rawValue(kind)) + ": " + QString::number(n));
    }
    const QStringList all = shownTexts(view);
    EXPECT_TRUE(all.contains(QString::fromUtf8("Nur Intel · braucht Rosetta · 3")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("VST2 neben VST3 · 1")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("Bolt · Synth 9")));
    EXPECT_TRUE(all.contains(QString::fromUtf8("Metadaten fehlen oder sind nicht lesbar")));
    // A path that is gone keeps its line; only its button is off. The copies' finding has two lines.
    EXPECT_EQ(enabledButtons(view, "Im Dateimanager zeigen"), 7);
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("health-path")).size(), 8);
    save(*app->libraryHealthWindow(), "840", {QString::fromUtf8("Kompatibilität & Aufräumen")});

    // The tile narrows the list, again shows all, and another tile moves the narrowing.
    view.tile(Kind::intelOnly)->click();
    EXPECT_EQ(model.focus(), Kind::intelOnly);
    EXPECT_EQ(model.shownKinds(), std::vector<Kind>{Kind::intelOnly});
    EXPECT_TRUE(view.tile(Kind::intelOnly)->focused());
    EXPECT_FALSE(shownTexts(view).contains(QString::fromUtf8("VST2 neben VST3 · 1")));
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("health-finding")).size(), 3);
    app->libraryHealthWindow()->resize(640, 640);
    waitUntil([&] { return view.width() == 640; }, 2000);
    save(*app->libraryHealthWindow(), "640-intel", {QString::fromUtf8("Nur Intel · braucht Rosetta · 3")});
    view.tile(Kind::intelOnly)->click();
    EXPECT_EQ(model.focus(), std::nullopt);
    view.tile(Kind::intelOnly)->click();
    view.tile(Kind::legacyVST2)->click();
    EXPECT_EQ(model.focus(), Kind::legacyVST2);

    // Revealing a path asks the file manager.
    for (auto* b : view.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Im Dateimanager zeigen") && b->isEnabled()) {
            b->click();
            break;
        }
    ASSERT_EQ(env.simulated.fileViewer.revealed.size(), 1u);
    EXPECT_EQ(env.simulated.fileViewer.revealed[0], env.home / "Plug-Ins/VST/Echo.vst");

    // The last VST2 goes: the narrowing ends with the next inspection.
    Library fixed = app->store().document().library();
    for (auto& p : fixed.plugins)
        std::erase_if(p.installations, [](const Installation& i) { return i.format() == PluginFormat::vst; });
    app->store().document().setLibrary(fixed);
    ASSERT_TRUE(waitUntil([&] { return !model.checking() && model.count(Kind::legacyVST2) == 0; }));
    EXPECT_EQ(model.focus(), std::nullopt);
    EXPECT_FALSE(view.tile(Kind::legacyVST2)->isEnabled());
    EXPECT_EQ(view.tile(Kind::legacyVST2)->number(), QStringLiteral("0"));

    // Closing discards the window's state; the next opening inspects anew.
    view.tile(Kind::intelOnly)->click();
    app->libraryHealthWindow()->close();
    EXPECT_TRUE(waitUntil([&] { return app->libraryHealthWindow()->content() == nullptr; }));
    LibraryHealthView& again = open();
    EXPECT_NE(&again.model(), &model);
    EXPECT_EQ(again.model().focus(), std::nullopt);
    EXPECT_EQ(again.tile(Kind::intelOnly)->number(), QStringLiteral("3"));
}

TEST_F(LibraryHealthWindowTest, AnEmptyLibraryAndALibraryWithoutFindings) {
    start(Library{});
    LibraryHealthView& view = open();
    EXPECT_TRUE(shownTexts(view).contains(QString::fromUtf8("Erfasse zuerst das Plugin-Inventar.")));
    for (Kind kind : LibraryHealth::Finding::allCases()) {
        EXPECT_EQ(view.tile(kind)->number(), QStringLiteral("0"));
        EXPECT_FALSE(view.tile(kind)->isEnabled());
    }
    EXPECT_EQ(view.model().controls(), Model::Controls::choose);
    save(*app->libraryHealthWindow(), "empty", {QString::fromUtf8("Erfasse zuerst das Plugin-Inventar.")});

    Library fine;
    fine.plugins = {
        plugin("Acme", "Fine", {at("/Library/Audio/Plug-Ins/VST3/Fine.vst3", PluginFormat::vst3)})};
    app->store().document().setLibrary(fine);
    ASSERT_TRUE(waitUntil([&] { return !view.model().checking(); }));
    const QStringList texts = shownTexts(view);
    EXPECT_TRUE(
        texts.contains(QString::fromUtf8("Alles in Ordnung: keine Mehrfachinstallationen, Rosetta-Plugins, "
                                         "Quarantäne-Markierungen oder Scannerwarnungen.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Installationen")));
}

TEST_F(LibraryHealthWindowTest, TilesWaitForTheInspectionAndTheLatestListWins) {
    start(troubledLibrary());
    // Shared with the held-back inspection, which may outlive a failed check of this test.
    auto released = std::make_shared<std::atomic<int>>(0);
    auto started = std::make_shared<std::atomic<int>>(0);
    struct Release {
        std::shared_ptr<std::atomic<int>> flag;
        ~Release() { *flag = 1; }
    } releaseAtEnd{released};
    LibraryHealthView::Services services;
    // The first inspection is held back until the second has finished. It is told by its list, the
    // one with "Synth 9": on a busy machine the second may well start running first.
    services.model.inspect = [released, started](const std::vector<Plugin>& plugins) {
        ++*started;
        if (std::any_of(plugins.begin(), plugins.end(), [](const Plugin& p) { return p.name == "Synth 9"; }))
            while (released->load() == 0)
                std::this_thread::yield();
        return LibraryHealth::inspect(plugins);
    };
    LibraryHealthView view(app->store(), env.settings, env.simulated.fileViewer, std::move(services));
    view.resize(840, 640);
    view.show();
    EXPECT_TRUE(view.model().checking());
    EXPECT_EQ(view.tile(Kind::intelOnly)->number(), QStringLiteral("…"));

    Library smaller = app->store().document().library();
    std::erase_if(smaller.plugins, [](const Plugin& p) { return p.name == "Synth 9"; });
    app->store().document().setLibrary(smaller);
    ASSERT_TRUE(waitUntil([&] { return !view.model().checking(); }));
    EXPECT_EQ(view.tile(Kind::intelOnly)->number(), QStringLiteral("2"));
    *released = 1;
    // The first, superseded inspection ends later and changes nothing.
    ASSERT_TRUE(waitUntil([&] { return *started == 2; }));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.model().count(Kind::intelOnly), 2);
    EXPECT_FALSE(view.model().checking());
}

namespace {

// gzip-compressed as Live saves its sets, by the system's gzip.
std::string gzipped(const std::string& text) {
    process::Options options;
    options.inputLimit = 1 << 20;
    const auto result = process::run("/usr/bin/gzip", {"-c", "-n"}, text, options);
    EXPECT_EQ(result.exitStatus, 0);
    return result.output;
}

std::string liveSet(const std::string& devices) {
    return gzipped("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton><LiveSet><Tracks>" + devices +
                   "</Tracks></LiveSet></Ableton>\n");
}

std::string vst(const std::string& name) {
    return "<PluginDevice><PluginDesc><VstPluginInfo><PlugName Value=\"" + name +
           "\"/></VstPluginInfo></PluginDesc></PluginDevice>";
}

} // namespace

TEST_F(LibraryHealthWindowTest, ChecksAFolderOfLiveSetsAndKeepsItsCache) {
    Library library;
    library.plugins = {
        plugin("Acme", "Echo", {at("/Library/Audio/Plug-Ins/VST/Echo.vst", PluginFormat::vst)})};
    start(library);
    const fs::path sets = env.home / "Live Sets";
    const std::string echo = liveSet(vst("Echo") + vst("Lost Synth"));
    bundles::writeFile(sets / "One.als", echo);
    bundles::writeFile(sets / "Two Project/Two.als", liveSet(vst("Echo")));
    bundles::writeFile(sets / "Broken.als", "not a set");

    LibraryHealthView& view = open();
    Model& model = view.model();
    EXPECT_EQ(model.controls(), Model::Controls::choose);
    model.start(sets, false);
    EXPECT_EQ(model.controls(), Model::Controls::running);
    ASSERT_TRUE(waitUntil([&] { return !model.scanning(); }));
    ASSERT_TRUE(model.usage());
    EXPECT_EQ(model.usage()->scanned, 2);
    EXPECT_EQ(model.usage()->failed, 1);
    EXPECT_EQ(model.controls(), Model::Controls::recheck);
    EXPECT_EQ(env.settings.value(Model::folderNameKey).toString(), QStringLiteral("Live Sets"));
    EXPECT_FALSE(env.settings.value(Model::bookmarkKey).toByteArray().isEmpty());
    const QStringList texts = shownTexts(view);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Ableton Live · Live Sets")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("2 Sets geprüft · 0 unverändert · 1 nicht lesbar")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Fehlt im Inventar · 1")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Vorhanden · 1")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("2 Sets")));
    const fs::path cache = env.library() / Model::cacheFileName;
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_EQ(LibraryHealth::AbletonCache::decode(readFile(cache)).files.size(), 2u);
    save(*app->libraryHealthWindow(), "sets", {QString::fromUtf8("Ableton Live · Live Sets")});

    // "Erneut prüfen" takes the unchanged sets from the cache; "Alle Sets neu lesen" reads them all.
    model.recheck(false);
    ASSERT_TRUE(waitUntil([&] { return !model.scanning(); }));
    EXPECT_EQ(model.usage()->reused, 2);
    EXPECT_TRUE(
        shownTexts(view).contains(QString::fromUtf8("2 Sets geprüft · 2 unverändert · 1 nicht lesbar")));
    auto* options = view.findChild<QToolButton*>(QStringLiteral("health-folder-options"));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->accessibleName(), QString::fromUtf8("Optionen für den Ableton-Ordner"));
    ASSERT_EQ(options->menu()->actions().size(), 2);
    options->menu()->actions()[1]->trigger();
    ASSERT_TRUE(waitUntil([&] { return !model.scanning(); }));
    EXPECT_EQ(model.usage()->reused, 0);

    // A cache of another version is read as none, and replaced.
    std::string text = readFile(cache);
    text.replace(text.find("\"version\":1"), 11, "\"version\":2");
    bundles::writeFile(cache, text);
    model.recheck(false);
    ASSERT_TRUE(waitUntil([&] { return !model.scanning(); }));
    EXPECT_EQ(model.usage()->reused, 0);
    EXPECT_EQ(LibraryHealth::AbletonCache::decode(readFile(cache)).version, 1);

    // The folder gone: the remembered one is unreachable, a chosen one unreadable; the result stays.
    fs::rename(sets, env.home / "Moved");
    model.recheck(false);
    EXPECT_FALSE(model.scanning());
    EXPECT_EQ(model.error(),
              QString::fromUtf8("Der gespeicherte Ordner ist gerade nicht erreichbar. Verbinde das "
                                "Laufwerk oder wähle den Ordner erneut."));
    EXPECT_TRUE(shownTexts(view).contains(model.error()));
    model.start(env.home / "Nowhere", false);
    ASSERT_TRUE(waitUntil([&] { return !model.scanning(); }));
    EXPECT_EQ(model.error(), QString::fromUtf8("Der Ableton-Ordner konnte nicht gelesen werden."));
    EXPECT_EQ(model.usage()->scanned, 2);
    EXPECT_EQ(model.directoryName(), QStringLiteral("Live Sets"));
}

TEST_F(LibraryHealthWindowTest, ACancelledCheckWritesNoCacheAndKeepsTheLastResult) {
    start(Library{});
    const fs::path sets = env.home / "Sets";
    bundles::writeFile(sets / "One.als", liveSet(vst("Echo")));
    std::atomic<bool> entered{false};
    LibraryHealthView::Services services;
    services.model.scanAbletonFolder =
        [&](const fs::path& folder, const std::vector<Plugin>& installed, const std::vector<Plugin>& disabled,
            const std::optional<LibraryHealth::AbletonCache>& previous, std::stop_token stop) {
            auto run = LibraryHealth::scanAbletonFolder(folder, installed, disabled, previous, stop);
            if (folder.filename() == "Slow") {
                entered = true;
                // Stands for a set that takes long to read: the scan looks at its stop token next.
                while (!stop.stop_requested())
                    std::this_thread::yield();
                throw platform::Cancelled();
            }
            return run;
        };
    LibraryHealthView view(app->store(), env.settings, env.simulated.fileViewer, std::move(services));
    view.show();
    Model& model = view.model();
    model.start(sets, false);
    ASSERT_TRUE(waitUntil([&] { return !model.scanning(); }));
    const fs::path cache = env.library() / Model::cacheFileName;
    const std::string written = readFile(cache);

    fs::create_directories(env.home / "Slow");
    model.start(env.home / "Slow", false);
    ASSERT_TRUE(waitUntil([&] { return entered.load(); }));
    EXPECT_EQ(model.controls(), Model::Controls::running);
    for (auto* b : view.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Abbrechen"))
            b->click();
    ASSERT_TRUE(waitUntil([&] { return !model.scanning(); }));
    EXPECT_EQ(model.error(), QString());
    EXPECT_EQ(readFile(cache), written);
    EXPECT_EQ(model.usage()->scanned, 1);
    EXPECT_EQ(model.directoryName(), QStringLiteral("Sets"));
}
