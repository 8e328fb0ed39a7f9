#include "EventLoopTesting.h"
#include "Orrelin/Shell/DirectAppInstallation.h"
#include "Orrelin/Shell/WidgetRelocationPrompt.h"
#include "PluginCore/Support/Uuid.h"
#include "support/SimulatedPlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Alert = RelocationPrompt::Alert;
using Installation = platform::ApplicationInstallation;

namespace {

// Answers every alert with its first button unless told otherwise, and cancels the open panel.
class ScriptedPrompt final : public RelocationPrompt {
public:
    QCoro::Task<std::optional<std::size_t>> alert(Alert alert) override {
        alerts.push_back(alert);
        std::optional<std::size_t> answer = 0;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<std::optional<fs::path>> chooseApplication(ApplicationChoice choice) override {
        choices.push_back(choice);
        co_return chosen;
    }

    std::vector<Alert> alerts;
    std::deque<std::optional<std::size_t>> answers;
    std::vector<ApplicationChoice> choices;
    std::optional<fs::path> chosen;
};

const Alert question{"Vellumo nach «Programme» verschieben?",
                     "Vellumo wird in «Programme» abgelegt und von dort neu geöffnet.",
                     {"Verschieben und öffnen", "Jetzt nicht"},
                     1};

Alert failure(const std::string& text) {
    return {"Vellumo konnte nicht nach «Programme» verschoben werden.", text, {"OK"}, std::nullopt};
}

const Alert downloadsCopyRemains{
    "Vellumo wurde in «Programme» abgelegt.",
    "Die Kopie in «Downloads» ist noch vorhanden. Du kannst sie im Dateimanager in den "
    "Papierkorb legen.",
    {"OK"},
    std::nullopt};

const Alert restartFailed{
    "Vellumo wurde in «Programme» abgelegt.",
    "Der automatische Neustart hat nicht geklappt. Öffne Vellumo im Dateimanager im Ordner «Programme».",
    {"OK"},
    std::nullopt};

const std::string notWritable = "Prüfe im Dateimanager, ob «Programme» beschreibbar ist. Du kannst Vellumo "
                                "auch im Dateimanager dorthin ziehen.";

// A Mac's folders in a temporary folder: a fresh download of Vellumo in Downloads, started from there.
struct Mac : EventLoopApplication {
    TempDir dir;
    fs::path downloads = dir / "Users/anna/Downloads";
    fs::path applications = dir / "Applications";
    fs::path trash = dir / "Users/anna/.Trash";
    fs::path download = downloads / "Vellumo.app";
    fs::path target = applications / "Vellumo.app";
    SimulatedPlatform simulated;
    ScriptedPrompt prompt;
    std::vector<std::string> arguments{"/Users/anna/Downloads/Vellumo.app/Contents/MacOS/QELOrrelin"};

    Mac() {
        fs::create_directories(downloads);
        fs::create_directories(applications);
        auto& installation = simulated.applicationInstallation;
        installation.downloads = downloads;
        installation.applications = applications;
        installation.trash = trash;
        installation.volumes = dir / "Volumes";
        SimulatedApplicationInstallation::writeSignedBundle(download, "Vellumo 1.4");
        simulated.mainBundle.place(download);
    }

    bool install() {
        DirectAppInstallation installation(simulated.platform(), prompt, arguments);
        return serveUntilFinished(installation.installFromDownloads("Vellumo"));
    }

    std::vector<std::string> applicationsContents() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(applications))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string installedProgram() const { return readFile(target / "Contents/MacOS/QELOrrelin"); }
};

using Launches = std::vector<SimulatedApplicationInstallation::LaunchRequest>;

bool relaunched(const Mac& mac) {
    auto launches = mac.simulated.applicationInstallation.launches();
    return launches.size() == 1 && launches[0].bundle == mac.target &&
           launches[0].arguments == std::vector<std::string>{"--qel-relocated-from", "1000"};
}

} // namespace

TEST(DirectAppInstallation, MovesADownloadIntoApplicationsTrashesItAndStartsTheInstalledCopy) {
    Mac mac;
    EXPECT_TRUE(mac.install());
    EXPECT_EQ(mac.prompt.alerts, std::vector<Alert>{question});
    EXPECT_EQ(mac.applicationsContents(), std::vector<std::string>{"Vellumo.app"}); // no staging folder left
    EXPECT_EQ(mac.installedProgram(), "Vellumo 1.4");
    EXPECT_EQ(mac.simulated.applicationInstallation.trashed(), std::vector<fs::path>{mac.download});
    EXPECT_FALSE(fs::exists(mac.download));
    EXPECT_TRUE(relaunched(mac));
}

TEST(DirectAppInstallation, StaysWhereItIsWithoutAWordWhenTheMoveDoesNotApply) {
    struct Case {
        const char* name;
        std::function<void(Mac&)> change;
        bool asked;
    } cases[] = {
        {"the relaunched copy",
         [](Mac& m) {
             m.arguments.insert(m.arguments.end(), {"--qel-relocated-from", "77"});
         },
         false},
        {"any double-hyphen switch", [](Mac& m) { m.arguments.push_back("--verbose"); }, false},
        {"no application bundle", [](Mac& m) { m.simulated.mainBundle.place(m.downloads / "Vellumo"); },
         false},
        {"no bundle at all", [](Mac& m) { m.simulated.mainBundle.bundle.reset(); }, false},
        {"no Downloads folder", [](Mac& m) { m.simulated.applicationInstallation.downloads.reset(); }, false},
        {"no Applications folder", [](Mac& m) { m.simulated.applicationInstallation.applications.reset(); },
         false},
        {"started from another folder",
         [](Mac& m) {
             SimulatedApplicationInstallation::writeSignedBundle(m.dir / "Users/anna/Tools/Vellumo.app",
                                                                 "Vellumo 1.4");
             m.simulated.mainBundle.place(m.dir / "Users/anna/Tools/Vellumo.app");
         },
         false},
        {"a folder named like Downloads",
         [](Mac& m) {
             SimulatedApplicationInstallation::writeSignedBundle(m.dir / "Users/anna/Downloads2/Vellumo.app",
                                                                 "Vellumo 1.4");
             m.simulated.mainBundle.place(m.dir / "Users/anna/Downloads2/Vellumo.app");
         },
         false},
        {"the user says not now", [](Mac& m) { m.prompt.answers.push_back(1); }, true},
        {"no answer", [](Mac& m) { m.prompt.answers.push_back(std::nullopt); }, true},
    };
    for (const auto& c : cases) {
        Mac mac;
        c.change(mac);
        EXPECT_FALSE(mac.install()) << c.name;
        EXPECT_EQ(mac.prompt.alerts, c.asked ? std::vector<Alert>{question} : std::vector<Alert>{}) << c.name;
        EXPECT_TRUE(mac.applicationsContents().empty()) << c.name;
        EXPECT_TRUE(fs::exists(mac.download)) << c.name;
        EXPECT_TRUE(mac.simulated.applicationInstallation.launches().empty()) << c.name;
    }
}

TEST(DirectAppInstallation, ACopyThatCannotBeInstalledIsExplainedAndTheLaunchGoesOn) {
    struct Case {
        const char* name;
        std::function<void(Mac&)> change;
        std::string text;
    } cases[] = {
        {"an app of that name in Applications", [](Mac& m) { fs::create_directories(m.target / "Contents"); },
         "Im Ordner «Programme» befindet sich bereits Vellumo. Öffne diese App oder verwende dort «Nach "
         "Updates suchen»."},
        {"a file of that name in Applications", [](Mac& m) { std::ofstream(m.target) << "x"; },
         "Im Ordner «Programme» befindet sich bereits Vellumo. Öffne diese App oder verwende dort «Nach "
         "Updates suchen»."},
        {"a dangling link of that name", [](Mac& m) { fs::create_symlink(m.dir / "gone", m.target); },
         "Im Ordner «Programme» befindet sich bereits Vellumo. Öffne diese App oder verwende dort «Nach "
         "Updates suchen»."},
        {"a download changed while unpacking",
         [](Mac& m) { std::ofstream(m.download / "Contents/MacOS/QELOrrelin") << "patched"; },
         "Diese Kopie wurde beim Entpacken oder Kopieren verändert und ist nicht mehr gültig signiert. Lade "
         "Vellumo neu "
         "herunter und öffne die heruntergeladene Datei direkt im Dateimanager."},
        {"an unsigned download", [](Mac& m) { fs::remove_all(m.download / "Contents/_CodeSignature"); },
         "Diese Kopie wurde beim Entpacken oder Kopieren verändert und ist nicht mehr gültig signiert. Lade "
         "Vellumo neu "
         "herunter und öffne die heruntergeladene Datei direkt im Dateimanager."},
        {"an Applications folder that is gone", [](Mac& m) { fs::remove_all(m.applications); }, notWritable},
    };
    for (const auto& c : cases) {
        Mac mac;
        c.change(mac);
        EXPECT_FALSE(mac.install()) << c.name;
        EXPECT_EQ(mac.prompt.alerts, (std::vector<Alert>{question, failure(c.text)})) << c.name;
        EXPECT_TRUE(fs::exists(mac.download)) << c.name;
        EXPECT_TRUE(mac.simulated.applicationInstallation.launches().empty()) << c.name;
    }
}

TEST(DirectAppInstallation, AFailedCopyLeavesNoStagingFolderBehind) {
    Mac mac;
    ASSERT_EQ(::mkfifo((mac.download / "Contents/Resources.pipe").c_str(), 0600), 0); // cannot be copied
    EXPECT_FALSE(mac.install());
    EXPECT_EQ(mac.prompt.alerts, (std::vector<Alert>{question, failure(notWritable)}));
    EXPECT_TRUE(mac.applicationsContents().empty());
    EXPECT_TRUE(fs::exists(mac.download));
}

TEST(DirectAppInstallation, ATranslocatedCopyIsInstalledFromItsDownload) {
    const std::string uuid = Uuid::random().string();
    // Where the running copy lies, what Downloads holds, what the system says of the original and
    // what the user picks in the panel (absent: the panel is cancelled, or not shown at all).
    struct Case {
        const char* name;
        std::string runningName;
        std::vector<std::pair<std::string, std::string>> downloads; // bundle name, its program
        std::optional<std::string> original;
        std::optional<std::string> picked;
        std::optional<std::string> installedFrom; // absent: not installed
        bool panel;
        std::optional<std::string> message;
    } cases[] = {
        {"found through the translocation",
         "Vellumo.app",
         {{"Elsewhere.app", "Vellumo 1.4"}},
         "Elsewhere.app",
         std::nullopt,
         "Elsewhere.app",
         false,
         std::nullopt},
        {"by its own name",
         "Vellumo-1.4.app",
         {{"Vellumo-1.4.app", "Vellumo 1.4"}, {"Vellumo.app", "Vellumo 1.4"}},
         std::nullopt,
         std::nullopt,
         "Vellumo-1.4.app",
         false,
         std::nullopt},
        {"by the app's name",
         "Vellumo-1.4.app",
         {{"Vellumo-1.4.app", "Vellumo 1.3"}, {"Vellumo.app", "Vellumo 1.4"}},
         std::nullopt,
         std::nullopt,
         "Vellumo.app",
         false,
         std::nullopt},
        {"an original from another download",
         "Vellumo.app",
         {{"Old.app", "Vellumo 1.3"}, {"Vellumo.app", "Vellumo 1.4"}},
         "Old.app",
         std::nullopt,
         "Vellumo.app",
         false,
         std::nullopt},
        {"picked in the panel",
         "Vellumo.app",
         {{"Unpacked/Vellumo.app", "Vellumo 1.4"}},
         std::nullopt,
         "Unpacked/Vellumo.app",
         "Unpacked/Vellumo.app",
         true,
         std::nullopt},
        {"the panel cancelled",
         "Vellumo.app",
         {},
         std::nullopt,
         std::nullopt,
         std::nullopt,
         true,
         std::nullopt},
        {"another download picked",
         "Vellumo.app",
         {{"Vellumo.app", "Vellumo 1.3"}},
         std::nullopt,
         "Vellumo.app",
         std::nullopt,
         true,
         "Die ausgewählte App stimmt nicht mit der geöffneten App überein. Wähle die App aus demselben "
         "Download."},
        {"an app outside Downloads picked",
         "Vellumo.app",
         {},
         std::nullopt,
         "../../../Outside/Vellumo.app",
         std::nullopt,
         true,
         "Die ausgewählte App stimmt nicht mit der geöffneten App überein. Wähle die App aus demselben "
         "Download."},
    };
    for (const auto& c : cases) {
        Mac mac;
        fs::remove_all(mac.download);
        const fs::path running =
            mac.dir / "private/var/folders/xy/T/AppTranslocation" / uuid / "d" / c.runningName;
        SimulatedApplicationInstallation::writeSignedBundle(running, "Vellumo 1.4");
        SimulatedApplicationInstallation::writeSignedBundle(mac.dir / "Outside/Vellumo.app", "Vellumo 1.4");
        for (const auto& [name, program] : c.downloads)
            SimulatedApplicationInstallation::writeSignedBundle(mac.downloads / name, program);
        mac.simulated.mainBundle.place(running);
        if (c.original)
            mac.simulated.applicationInstallation.translocations[running] = mac.downloads / *c.original;
        if (c.picked)
            mac.prompt.chosen = mac.downloads / *c.picked;

        EXPECT_EQ(mac.install(), c.installedFrom.has_value()) << c.name;
        EXPECT_EQ(mac.prompt.choices.size(), c.panel ? 1u : 0u) << c.name;
        if (c.panel) {
            const RelocationPrompt::ApplicationChoice panel{
                mac.downloads, "Wähle die entpackte App im Ordner «Downloads» aus.", "App auswählen"};
            EXPECT_EQ(mac.prompt.choices.front(), panel) << c.name;
        }
        std::vector<Alert> alerts{question};
        if (c.message)
            alerts.push_back(failure(*c.message));
        EXPECT_EQ(mac.prompt.alerts, alerts) << c.name;
        if (c.installedFrom) {
            EXPECT_EQ(mac.installedProgram(), "Vellumo 1.4") << c.name;
            EXPECT_EQ(mac.simulated.applicationInstallation.trashed(),
                      std::vector<fs::path>{mac.downloads / *c.installedFrom})
                << c.name;
            EXPECT_TRUE(fs::exists(running)) << c.name; // the system's copy is the system's business
            EXPECT_TRUE(relaunched(mac)) << c.name;
        } else {
            EXPECT_TRUE(mac.applicationsContents().empty()) << c.name;
        }
    }
}

TEST(DirectAppInstallation, ACopyOnADiskImageIsLeftAlone) {
    Mac mac;
    const fs::path image = mac.dir / "Volumes/Vellumo 1.4";
    SimulatedApplicationInstallation::writeSignedBundle(image / "Vellumo.app", "Vellumo 1.4");
    mac.simulated.mainBundle.place(image / "Vellumo.app");
    mac.simulated.applicationInstallation.volumeFlagsByVolume[image] = {true, true};

    EXPECT_TRUE(mac.install());
    EXPECT_EQ(mac.prompt.alerts, std::vector<Alert>{question}); // no word about a Downloads copy
    EXPECT_EQ(mac.installedProgram(), "Vellumo 1.4");
    EXPECT_TRUE(fs::exists(image / "Vellumo.app"));
    EXPECT_TRUE(mac.simulated.applicationInstallation.trashed().empty());
    EXPECT_TRUE(fs::exists(mac.download));
    EXPECT_TRUE(relaunched(mac));
}

TEST(DirectAppInstallation, ADownloadThatCannotBeTrashedIsMentionedAndTheInstalledCopyStarts) {
    struct Case {
        const char* name;
        std::function<void(Mac&)> change;
    } cases[] = {
        {"no Trash", [](Mac& m) { m.simulated.applicationInstallation.trash.reset(); }},
        {"a Trash that cannot take it",
         [](Mac& m) { std::ofstream(m.trash.parent_path() / ".Trash") << "file"; }},
    };
    for (const auto& c : cases) {
        Mac mac;
        c.change(mac);
        EXPECT_TRUE(mac.install()) << c.name;
        EXPECT_EQ(mac.prompt.alerts, (std::vector<Alert>{question, downloadsCopyRemains})) << c.name;
        EXPECT_TRUE(fs::exists(mac.download)) << c.name;
        EXPECT_EQ(mac.installedProgram(), "Vellumo 1.4") << c.name;
        EXPECT_TRUE(relaunched(mac)) << c.name;
    }
}

TEST(DirectAppInstallation, ARelaunchThatFailsLeavesTheInstalledCopyAndEndsThisOne) {
    struct Case {
        const char* name;
        Installation::LaunchResult result;
    } cases[] = {
        {"the start fails", Installation::LaunchError{"refused"}},
        {"no bundle reported", Installation::LaunchedApplication{std::nullopt, 5000}},
        {"another bundle started", Installation::LaunchedApplication{"/Applications/Other.app", 5000}},
        {"this process reported", Installation::LaunchedApplication{std::nullopt, 1000}},
    };
    for (const auto& c : cases) {
        Mac mac;
        mac.simulated.applicationInstallation.launchResult = c.result;
        EXPECT_TRUE(mac.install()) << c.name;
        EXPECT_EQ(mac.prompt.alerts, (std::vector<Alert>{question, restartFailed})) << c.name;
        EXPECT_EQ(mac.applicationsContents(), std::vector<std::string>{"Vellumo.app"}) << c.name;
    }

    // The same bundle in this very process is no restart either.
    Mac mac;
    mac.simulated.applicationInstallation.launchResult = Installation::LaunchedApplication{mac.target, 1000};
    EXPECT_TRUE(mac.install());
    EXPECT_EQ(mac.prompt.alerts, (std::vector<Alert>{question, restartFailed}));
}

TEST(DirectAppInstallation, TranslocatedPathsHaveAUuidAndDAndTheBundleAfterTheMarker) {
    const std::string uuid = Uuid::random().string();
    struct Case {
        std::string path;
        bool translocated;
    } cases[] = {
        {"/private/var/folders/xy/T/AppTranslocation/" + uuid + "/d/Vellumo.app", true},
        {"/AppTranslocation/" + uuid + "/d/Vellumo.app", true},
        {"/var/AppTranslocation/3f2504e0-4f89-41d3-9a0c-0305e82c3301/d/Vellumo.app", true},
        {"/var/AppTranslocation/" + uuid + "/e/Vellumo.app", false},
        {"/var/AppTranslocation/" + uuid + "/d/Vellumo.app/Contents", false},
        {"/var/AppTranslocation/" + uuid + "/d", false},
        {"/var/AppTranslocation/not-a-uuid/d/Vellumo.app", false},
        {"/var/AppTranslocation/" + uuid + "/d/Vellumo.app/AppTranslocation/" + uuid + "/d/Vellumo.app",
         false},
        {"/Users/anna/Downloads/Vellumo.app", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectAppInstallation::isTranslocated(c.path), c.translocated) << c.path;
}

TEST(DirectAppInstallation, OnlyItemsOnReadOnlyLocalVolumesAreOnADiskImage) {
    Mac mac;
    auto& flags = mac.simulated.applicationInstallation.volumeFlagsByVolume;
    const fs::path volumes = mac.dir / "Volumes";
    flags[volumes / "Image"] = {true, true};
    flags[volumes / "Stick"] = {false, true};
    flags[volumes / "Share"] = {true, false};
    flags[volumes / "Vague"] = {true, std::nullopt};
    DirectAppInstallation installation(mac.simulated.platform(), mac.prompt, mac.arguments);
    struct Case {
        fs::path path;
        bool onImage;
    } cases[] = {
        {volumes / "Image/Vellumo.app", true},
        {volumes / "Image/Folder/Vellumo.app", true},
        {volumes / "Image", false}, // the volume's own folder
        {volumes / "Stick/Vellumo.app", false},
        {volumes / "Share/Vellumo.app", false},
        {volumes / "Vague/Vellumo.app", false},
        {volumes / "Unknown/Vellumo.app", false},
        {mac.dir / "Image/Vellumo.app", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installation.isOnDiskImage(c.path), c.onImage) << c.path;

    // As the system lays it out: the volumes folder at the top.
    SimulatedPlatform system;
    system.applicationInstallation.volumeFlagsByVolume["/Volumes/Image"] = {true, true};
    DirectAppInstallation onSystem(system.platform(), mac.prompt, mac.arguments);
    EXPECT_TRUE(onSystem.isOnDiskImage("/Volumes/Image/Vellumo.app"));
    EXPECT_FALSE(onSystem.isOnDiskImage("/Volumes/Image"));
    EXPECT_FALSE(onSystem.isOnDiskImage("/Users/Volumes/Image/Vellumo.app"));
}

TEST(DirectAppInstallation, InsideMeansStrictlyBelowWithLinksResolved) {
    TempDir dir;
    fs::create_directories(dir / "Downloads/Unpacked");
    fs::create_directories(dir / "Elsewhere");
    fs::create_directory_symlink(dir / "Downloads", dir / "Link");
    fs::create_directory_symlink(dir / "Elsewhere", dir / "Downloads/Out");
    struct Case {
        fs::path url;
        bool inside;
    } cases[] = {
        {dir / "Downloads/Vellumo.app", true},
        {dir / "Downloads/Unpacked/Vellumo.app", true},
        {dir / "Downloads/Unpacked/../Vellumo.app", true},
        {dir / "Link/Vellumo.app", true},
        {dir / "Downloads", false},
        {dir / "Downloads/", false},
        {dir / "Downloads/Unpacked/..", false},
        {dir / "Downloads2/Vellumo.app", false},
        {dir / "Downloads/../Vellumo.app", false},
        {dir / "Downloads/Out/Vellumo.app", false}, // a link that leads out
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectAppInstallation::isInside(c.url, dir / "Downloads"), c.inside) << c.url;
}

TEST(DirectAppInstallation, TheTranslocationLookupGivesOnlyAnotherPlace) {
    Mac mac;
    auto& translocations = mac.simulated.applicationInstallation.translocations;
    fs::create_directory_symlink(mac.downloads, mac.dir / "Link");
    translocations["/t/A.app"] = mac.download;
    translocations[mac.download] = mac.dir / "Link/Vellumo.app";
    DirectAppInstallation installation(mac.simulated.platform(), mac.prompt, mac.arguments);
    EXPECT_EQ(installation.translocationOriginal("/t/A.app"), mac.download);
    EXPECT_EQ(installation.translocationOriginal(mac.download), std::nullopt);
    EXPECT_EQ(installation.translocationOriginal("/t/B.app"), std::nullopt);
}

TEST(WidgetRelocationPrompt, WithoutAWidgetApplicationNothingIsAskedAndNothingIsMoved) {
    Mac mac;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "a widget application runs";
    WidgetRelocationPrompt prompt;
    EXPECT_EQ(serveUntilFinished(prompt.alert(question)), std::nullopt);
    EXPECT_EQ(serveUntilFinished(prompt.chooseApplication({mac.downloads, "Wähle", "App auswählen"})),
              std::nullopt);

    DirectAppInstallation installation(mac.simulated.platform(), prompt, mac.arguments);
    EXPECT_FALSE(serveUntilFinished(installation.installFromDownloads("Vellumo")));
    EXPECT_TRUE(mac.applicationsContents().empty());
    EXPECT_TRUE(fs::exists(mac.download));
}
