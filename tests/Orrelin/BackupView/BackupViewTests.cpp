// The backup page as the user drives it: save a backup, check one, merge it or cancel, and the
// refusals that reach the main window's alert. Also drawn to a picture in the build folder.

#include "Orrelin/BackupView/BackupView.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Backup/BackupError.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <filesystem>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

class BackupViewTest : public StoreTest {
protected:
    BackupView& page(Store& shown) {
        BackupView::Services answers;
        answers.chooseBackupDestination = [this](const QString& proposed) {
            proposedName = proposed;
            return destination;
        };
        answers.chooseBackupFile = [this] { return chosenFile; };
        answers.openFolder = [this](const fs::path& opened) { openedFolder = opened; };
        view = std::make_unique<BackupView>(shown, std::move(answers));
        view->resize(900, 1100);
        return *view;
    }

    QPushButton* button(const char* name) const {
        return view->findChild<QPushButton*>(QString::fromUtf8(name));
    }

    std::optional<fs::path> destination;
    std::optional<fs::path> chosenFile;
    std::optional<fs::path> openedFolder;
    QString proposedName;
    std::unique_ptr<BackupView> view;
    const Plugin verb = makePlugin("Verb");
};

TEST_F(BackupViewTest, ABackupIsSavedCheckedAndMergedWithoutOverwritingTheUsersEntries) {
    Library library = libraryWith({verb});
    library.details[verb.id].notes = "mine";
    writeLibrary(library);
    Store& st = open();
    settle();
    BackupView& v = page(st);
    v.show();

    destination = home / "Exports" / "backup.json";
    button("export-backup")->click();
    EXPECT_TRUE(proposedName.startsWith(QStringLiteral("Orrelin-")) && proposedName.endsWith(".json"));
    ASSERT_TRUE(fs::exists(*destination));
    EXPECT_EQ(fs::status(*destination).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(v.notice(), QString::fromUtf8("Sicherung gespeichert (ohne Bilder und Zugangsdaten)."));

    // The other computer's backup: their notes for a plug-in the user has notes for, and more.
    Library theirs = libraryWith({verb});
    theirs.details[verb.id].notes = "theirs";
    theirs.details[verb.id].rating = 4;
    theirs.details["other"].notes = "new";
    theirs.purchases = {Purchase("Verb", Money(Decimal(20), "EUR"), Date::fromSecondsSinceReference(0), {})};
    chosenFile = home.write("their-backup.json", theirs.encoded());
    button("import-backup")->click();
    ASSERT_TRUE(v.pending());
    EXPECT_FALSE(v.notice());
    EXPECT_TRUE(v.visibleTexts().contains(QString::fromUtf8("2 persönliche Einträge · 1 Kaufbelege")));
    EXPECT_TRUE(v.visibleTexts().contains(QString::fromUtf8("Sicherung geprüft")));
    EXPECT_EQ(st.document().library().details.at(verb.id).notes, "mine"); // reading changes nothing

    const fs::path picture =
        fs::path(QCoreApplication::applicationDirPath().toStdString()) / "backup-pane.png";
    ASSERT_TRUE(v.grab().toImage().save(QString::fromStdString(picture.string())));

    button("merge-backup")->click();
    EXPECT_FALSE(v.pending());
    EXPECT_EQ(v.notice(), QString::fromUtf8("Sicherung erfolgreich ergänzt."));
    EXPECT_EQ(st.notices().status(), "Sicherung ergänzt. Vorhandene Einträge wurden beibehalten.");
    const Library stored = saved();
    EXPECT_EQ(stored.details.at(verb.id).notes, "mine");
    EXPECT_EQ(stored.details.at(verb.id).rating, 4);
    EXPECT_EQ(stored.details.at("other").notes, "new");
    EXPECT_EQ(stored.purchases.size(), 1u);
    EXPECT_FALSE(v.visibleTexts().contains(QString::fromUtf8("Sicherung geprüft")));
}

TEST_F(BackupViewTest, ThePageShowsItsSectionsAndSaysWhatIsNotBuiltYet) {
    writeLibrary(libraryWith({verb}));
    Store& st = open();
    BackupView& v = page(st);
    v.show();
    const QStringList texts = v.visibleTexts();
    for (const char* expected :
         {"Datensicherung", "Sichere deine Bibliothek und deine Bilder getrennt.", "Bibliothek sichern",
          "Sicherung exportieren …", "Sicherung importieren …", "Bilder auf einen anderen Mac übertragen",
          "Bilder exportieren …", "Fehlende Bilder ergänzen …", "Lokalen Datenordner öffnen",
          "Technischer Diagnosebericht", "Diagnosebericht erstellen …"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(texts.contains(QString::fromUtf8("Sicherung geprüft")));

    v.transferImages(true);
    EXPECT_TRUE(v.notice()->contains(QString::fromUtf8("noch nicht verfügbar")));
    v.writeDiagnostics();
    EXPECT_TRUE(v.notice()->contains(QString::fromUtf8("noch nicht verfügbar")));
    v.openDataFolder();
    EXPECT_EQ(openedFolder, st.document().directory());
    EXPECT_EQ(BackupView::proposedBackupName(0), QStringLiteral("Orrelin-1970-01-01.json"));
    // 23:30 UTC is still the same UTC day whatever the local zone.
    EXPECT_EQ(BackupView::proposedBackupName(86400 - 1800), QStringLiteral("Orrelin-1970-01-01.json"));
}

TEST_F(BackupViewTest, ARefusedFileReachesTheAlertAndKeepsTheEarlierPreview) {
    writeLibrary(libraryWith({verb}));
    Store& st = open();
    settle();
    BackupView& v = page(st);

    Library good = libraryWith({verb});
    chosenFile = home.write("good.json", good.encoded());
    v.importFile();
    ASSERT_TRUE(v.pending());

    Library bad = good;
    bad.details[verb.id].rating = 9;
    chosenFile = home.write("bad.json", bad.encoded());
    v.importFile();
    EXPECT_TRUE(v.pending()); // the earlier preview stays
    ASSERT_TRUE(st.notices().problem());
    EXPECT_EQ(st.notices().problem()->title, "Sicherung konnte nicht geöffnet werden");
    EXPECT_EQ(st.notices().problem()->message, BackupError::invalidDescription);

    // Over the limit by the file system's size: refused before it is read.
    chosenFile = home.write("huge.json", std::string(20'000'001, ' '));
    st.notices().setProblem(std::nullopt);
    v.importFile();
    ASSERT_TRUE(st.notices().problem());
    EXPECT_EQ(st.notices().problem()->message, BackupError::invalidDescription);

    chosenFile = home.write("broken.json", "{");
    st.notices().setProblem(std::nullopt);
    v.importFile();
    ASSERT_TRUE(st.notices().problem());
    EXPECT_NE(st.notices().problem()->message, BackupError::invalidDescription);

    v.cancelPending();
    EXPECT_FALSE(v.pending());

    destination = home / "no-such-file" / "x";
    home.write("no-such-file", "a file");
    v.exportBackup();
    EXPECT_FALSE(v.notice());
    EXPECT_EQ(st.notices().problem()->title, "Sicherung konnte nicht gespeichert werden");
}

} // namespace

namespace {

class BackupViewReport : public BackupViewTest {};

TEST_F(BackupViewReport, TheReportIsBuiltInTheBackgroundAndSavedWhereTheUserSays) {
    writeLibrary(libraryWith({verb}));
    Store& st = open();
    BackupView::Services answers;
    std::optional<fs::path> reportTarget = home / "Support" / "report.json";
    QString proposed;
    answers.chooseReportDestination = [&](const QString& name) {
        proposed = name;
        return reportTarget;
    };
    bool fail = false;
    answers.diagnosticsReport = [&fail](const fs::path& library) -> std::string {
        if (fail)
            throw std::runtime_error("kaputt");
        return "{\"folder\": \"" + library.filename().string() + "\"}";
    };
    BackupView v(st, std::move(answers));
    const auto waitUntil = [](const std::function<bool()>& done) {
        for (int i = 0; i < 100'000 && !done(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };

    v.writeDiagnostics();
    EXPECT_EQ(v.notice(), QString::fromUtf8("Diagnose läuft im Hintergrund …"));
    waitUntil([&] { return v.notice() != QString::fromUtf8("Diagnose läuft im Hintergrund …"); });
    EXPECT_EQ(v.notice(), QString::fromUtf8("Diagnosebericht gespeichert."));
    EXPECT_EQ(proposed, QStringLiteral("QEL-Studio-Diagnose.json"));
    EXPECT_EQ(readFile(*reportTarget), "{\"folder\": \"library\"}");

    fail = true;
    v.writeDiagnostics();
    waitUntil([&] { return !v.notice().has_value(); });
    ASSERT_TRUE(st.notices().problem());
    EXPECT_EQ(st.notices().problem()->title, "Diagnosebericht konnte nicht erstellt werden");
    EXPECT_EQ(st.notices().problem()->message, "kaputt");
}

} // namespace
