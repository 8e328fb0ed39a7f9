// The credentials editor against the real session and a keychain in memory: how each field stores
// what is typed, the renewal toggle and date, paste and copy of the masked fields, saving through
// the session, and that no secret ever reaches the library's files.

#include "CredentialsTesting.h"

#include <QDateTime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Drives the editor through its field models and follows each value from the typed text into the
// session's pending edits and from there into the simulated keychain. The fixture opens one
// plug-in and unlocks before each test, so a test body can type at once. Time moves through
// pass(), which lets the tests check the quiet period before saving and the clearing of the
// clipboard right at their limits. The last test searches the files on disk for the typed secrets.
constexpr const char* copied = "Kopiert. Die unveränderte Zwischenablage wird nach 30 Sekunden geleert.";

// Shows comp first and then unlocks. A test that needs the locked state calls session.lock()
// itself.
class VaultEditorTest : public CredentialsTest {
protected:
    VaultEditorTest() {
        show(comp);
        unlock();
    }

    // Every text field of the editor, with how it reads and writes the entry.
    struct Field {
        // Serves as the trace text in the loops and as the key by which optionalField() tells the
        // two kinds of field apart.
        const char* title;
        std::function<void(const std::string&)> type;
        std::function<std::string()> shown;
        // Both kinds of member come back as an optional: "" means stored but empty, nullopt means
        // not stored at all.
        std::function<std::optional<std::string>(const VaultEntry&)> stored; // absent: not stored
    };
    // The lambdas hold references into the editor, so the list can be used only while that editor
    // lives.
    std::vector<Field> fields() {
        auto& e = editor();
        // Wraps a plain string member, so its result is never nullopt, even when the text is
        // empty.
        auto plain = [](std::string VaultEntry::*f) {
            return [f](const VaultEntry& v) { return std::optional<std::string>(v.*f); };
        };
        auto optional = [](std::optional<std::string> VaultEntry::*f) {
            return [f](const VaultEntry& v) { return v.*f; };
        };
        // Capturing the reference parameter d by reference binds to the editor's own field, not to
        // the parameter, so the lambdas stay valid after this helper has returned.
        auto detail = [](DetailField& d, const char* title, auto stored) {
            return Field{title, [&d](const std::string& t) { d.setText(t); }, [&d] { return d.text(); },
                         stored};
        };
        auto secret = [](VaultSecretField& d, const char* title, auto stored) {
            return Field{title, [&d](const std::string& t) { d.setText(t); }, [&d] { return d.text(); },
                         stored};
        };
        return {
            detail(e.accountURL, "Konto-URL", optional(&VaultEntry::accountURL)),
            detail(e.username, "Benutzername oder E-Mail", plain(&VaultEntry::username)),
            secret(e.password, "Passwort", plain(&VaultEntry::password)),
            secret(e.license, "Software- oder Lizenzschlüssel", plain(&VaultEntry::license)),
            secret(e.serialNumber, "Seriennummer", optional(&VaultEntry::serialNumber)),
            detail(e.iLokUserID, "iLok User ID", optional(&VaultEntry::iLokUserID)),
            detail(e.licenseLocation, "Lizenz gespeichert auf", optional(&VaultEntry::licenseLocation)),
            detail(e.customerNumber, "Kundennummer", optional(&VaultEntry::customerNumber)),
            detail(e.orderNumber, "Bestellnummer", optional(&VaultEntry::orderNumber)),
            detail(e.downloadURL, "Download-URL", optional(&VaultEntry::downloadURL)),
            detail(e.supportURL, "Support-URL", optional(&VaultEntry::supportURL)),
            Field{"Vertrauliche Notizen", [&e](const std::string& t) { e.privateNotes.set(t); },
                  [&e] { return e.privateNotes.get(); }, plain(&VaultEntry::privateNotes)},
        };
    }

    // Returns a copy, a snapshot of the moment. at() throws when no edit is pending for comp, so
    // an accepted edit has to come first.
    VaultEntry pending() const { return session.pending().at(comp.id).entry; }
};

// Names the four fields that fields() builds with plain(). The two lists must agree: a further
// plain field left out here would be expected to become nullopt when emptied, but would store "".
bool optionalField(const char* title) {
    const std::string t = title;
    return t != "Benutzername oder E-Mail" && t != "Passwort" && t != "Software- oder Lizenzschlüssel" &&
           t != "Vertrauliche Notizen";
}

} // namespace

TEST_F(VaultEditorTest, EachFieldStoresWhatIsTypedAndEmptiesOptionalOnesToAbsent) {
    for (auto& field : fields()) {
        SCOPED_TRACE(field.title);
        // The blanks at both ends must survive: unlike tags, credentials are stored exactly as
        // typed.
        field.type(" Wert mit Rand ");
        EXPECT_EQ(field.shown(), " Wert mit Rand ");
        EXPECT_EQ(field.stored(pending()), " Wert mit Rand ");

        field.type("   ");
        EXPECT_EQ(field.stored(pending()), "   ") << "spaces are kept";

        // Emptying comes after a typed value, because "" in an untouched field changes nothing.
        // The edit also stays pending when the field is back at its starting text, or pending()
        // would throw here.
        field.type("");
        EXPECT_EQ(field.shown(), "");
        if (optionalField(field.title))
            EXPECT_EQ(field.stored(pending()), std::nullopt);
        else
            EXPECT_EQ(field.stored(pending()), "");
        // The pending edit carries the plug-in's name for a new keychain item.
        EXPECT_EQ(session.pending().at(comp.id).name, comp.name);
    }
    // Nothing reached the keychain while typing.
    EXPECT_FALSE(storedEntry(comp.id));
}

// The entry is fresh, so each field shows "" and gets "" typed back; the renewal toggle is already
// off and is set to off again.
TEST_F(VaultEditorTest, TypingTheSameValueRecordsNoEditAndKeepsTheNotice) {
    // Set by hand as a marker: if one of the writes below counted as an edit, this text would be
    // gone.
    vault->setVaultNotice("Im Schlüsselbund gespeichert.");
    for (auto& field : fields())
        field.type(field.shown());
    editor().renewal.set(false);
    EXPECT_TRUE(session.pending().empty());
    EXPECT_FALSE(editor().canSave());
    EXPECT_EQ(vault->vaultNotice(), "Im Schlüsselbund gespeichert.");

    editor().username.setText("anna");
    EXPECT_EQ(vault->vaultNotice(), "") << "an accepted edit empties the notice";
}

TEST_F(VaultEditorTest, WhileLockedEveryFieldReadsEmptyAndEveryWriteIsDropped) {
    // These edits are never saved by a call to save(). Locking writes them, which is why an entry
    // is in the keychain right after lock().
    editor().username.setText("anna");
    editor().renewal.set(true);
    session.lock();
    // Kept for the comparison at the end, which shows that no write made while locked changed the
    // stored entry.
    const auto written = storedEntry(comp.id);
    ASSERT_TRUE(written);
    // Gives paste() below real text to drop; with an empty clipboard it would change nothing even
    // when unlocked.
    pasteboard.setString("eingefügt");
    for (auto& field : fields()) {
        SCOPED_TRACE(field.title);
        EXPECT_EQ(field.shown(), "");
        field.type("gesperrt");
    }
    editor().password.paste();
    editor().renewal.set(false);
    EXPECT_FALSE(editor().renewal.get());
    editor().renewalDate().set(Date{});
    EXPECT_TRUE(session.pending().empty());
    EXPECT_FALSE(vault->vault());
    EXPECT_EQ(storedEntry(comp.id), written);
}

TEST_F(VaultEditorTest, TheRenewalToggleSetsTodayAndRemovesTheDate) {
    // 14 March 2027, 09:00 UTC. The clock has to be set before the toggle is switched on, since
    // that is when the date is taken.
    const auto now = std::chrono::sys_days{std::chrono::year{2027} / 3 / 14} + 9h;
    clock.setWallNow(now);
    EXPECT_FALSE(editor().renewal.get());
    EXPECT_FALSE(editor().showsRenewalDate());

    editor().renewal.set(true);
    // Date counts seconds as a double, here 1805014800. The nine hours are part of it: the toggle
    // stores the current moment, not midnight.
    const Date today = Date::fromSecondsSince1970(
        std::chrono::duration<double>(std::chrono::system_clock::time_point(now).time_since_epoch()).count());
    EXPECT_TRUE(editor().renewal.get());
    EXPECT_TRUE(editor().showsRenewalDate());
    EXPECT_EQ(pending().renewalDate, today);

    // The picker remembers the date it was built with. It later falls back to that one and not to
    // the date set through it.
    auto picker = editor().renewalDate();
    EXPECT_EQ(picker.get(), today);
    // 30 days of 86400 seconds lead to 13 April 2027, 09:00 UTC.
    picker.set(today.addingSeconds(86400 * 30));
    EXPECT_EQ(pending().renewalDate, today.addingSeconds(86400 * 30));

    editor().renewal.set(false);
    EXPECT_FALSE(editor().showsRenewalDate());
    EXPECT_EQ(pending().renewalDate, std::nullopt);
    // A picker built while the date was there falls back to it.
    EXPECT_EQ(picker.get(), today);
}

TEST_F(VaultEditorTest, PasteReplacesTheWholeTextOnlyWithPlainText) {
    editor().password.setText("alt");
    struct Case {
        std::optional<std::string> board;
        std::string after;
    };
    // The rows share one field, so their order matters: the first two must leave "alt" from before
    // the loop, the third replaces it, and the last replaces "neu 123" with a single blank.
    const Case cases[] = {{std::nullopt, "alt"}, {"", "alt"}, {"neu 123", "neu 123"}, {" ", " "}};
    for (const auto& c : cases) {
        // Removes the text of the row before, so that a row without a value really meets an empty
        // clipboard.
        pasteboard.clear();
        if (c.board)
            pasteboard.setString(*c.board);
        editor().password.paste();
        EXPECT_EQ(editor().password.text(), c.after) << c.board.value_or("(nothing)");
    }
    EXPECT_EQ(pending().password, " ");
}

TEST_F(VaultEditorTest, ACopiedSecretIsMarkedAndClearedAfterThirtySecondsUnlessReplaced) {
    editor().serialNumber.setText("SN-1");
    editor().license.setText("LIC-2");

    editor().serialNumber.copy();
    EXPECT_EQ(pasteboard.text, "SN-1");
    EXPECT_TRUE(pasteboard.secret) << "clipboard managers are told not to keep it";
    EXPECT_EQ(vault->vaultNotice(), copied);
    // 29 s and then 1 s more put the checks on both sides of the 30 s limit.
    pass(29s);
    EXPECT_EQ(pasteboard.text, "SN-1");
    pass(1s);
    EXPECT_EQ(pasteboard.text, std::nullopt);

    // The user's own copy within the 30 seconds stays.
    editor().serialNumber.copy();
    pass(10s);
    pasteboard.setString("eigener Text");
    // 10 s and 20 s make 30 s since the copy, so the clearing is due now and has to notice the
    // foreign text.
    pass(20s);
    EXPECT_EQ(pasteboard.text, "eigener Text");

    // Two copies: the first clearing finds a changed pasteboard, the second clears.
    editor().serialNumber.copy();
    // The copies happen at 0 s and 10 s, so their clearings are due at 30 s and 40 s. At 30 s the
    // clipboard holds LIC-2 and not SN-1, and is left alone.
    pass(10s);
    editor().license.copy();
    pass(20s);
    EXPECT_EQ(pasteboard.text, "LIC-2");
    pass(10s);
    EXPECT_EQ(pasteboard.text, std::nullopt);

    // Even after the vault has locked.
    editor().license.copy();
    session.lock();
    pass(30s);
    EXPECT_EQ(pasteboard.text, std::nullopt);
}

TEST_F(VaultEditorTest, CopyIsOfferedOnlyForAFieldWithText) {
    EXPECT_FALSE(editor().password.canCopy());
    // Comparing the change count also catches a copy that would write an empty text over the
    // clipboard.
    const auto changes = pasteboard.changes;
    editor().password.copy();
    EXPECT_EQ(pasteboard.changes, changes);
    EXPECT_EQ(vault->vaultNotice(), "");
    editor().password.setText("x");
    EXPECT_TRUE(editor().password.canCopy());
    EXPECT_EQ(editor().password.copyAccessibilityLabel(), "Kopieren · Passwort");
    EXPECT_EQ(editor().password.pasteAccessibilityLabel(), "Einfügen · Passwort");
}

TEST_F(VaultEditorTest, SavingWritesThroughTheSessionByButtonAndAfterTheQuietPeriod) {
    editor().password.setText("geheim");
    ASSERT_TRUE(editor().canSave());
    editor().save();
    EXPECT_EQ(storedEntry(comp.id)->password, "geheim");
    EXPECT_EQ(keychain.item(Vault::query(comp.id))->label, "QEL Rec. · Comp");
    EXPECT_FALSE(editor().canSave());
    EXPECT_TRUE(session.pending().empty());
    EXPECT_EQ(vault->vaultNotice(), "Im Schlüsselbund gespeichert.");

    editor().license.setText("LIC");
    // The quiet period is 800 ms: after 799 ms the license is still empty in the keychain, one
    // more millisecond writes it.
    pass(799ms);
    EXPECT_EQ(storedEntry(comp.id)->license, "");
    pass(1ms);
    EXPECT_EQ(storedEntry(comp.id)->license, "LIC");

    // A failed write says why and keeps the edit pending.
    keychain.setMessage(-25299, "Eintrag gesperrt");
    // The item exists since the first save, so this write is an update and not an add.
    keychain.failNext(SimulatedKeychain::Operation::update, -25299);
    editor().username.setText("anna");
    // Saves at once, with no time passing since the typing, so it is this call and not the quiet
    // period that meets the failure.
    editor().save();
    EXPECT_EQ(vault->vaultNotice(), "Schlüsselbund: Eintrag gesperrt");
    EXPECT_TRUE(editor().canSave());
    EXPECT_EQ(session.pending().count(comp.id), 1u);
    // The simulated failure applied to one call only, so the same pending edit now goes through
    // without being typed again.
    editor().save();
    EXPECT_EQ(storedEntry(comp.id)->username, "anna");
}

TEST_F(VaultEditorTest, NoSecretReachesAnyFileOfTheLibraryOrTheSettings) {
    // Unusual texts, so that a hit in a file can hardly be chance.
    const std::vector<std::string> secrets = {"pw-7f3a91",         "lic-55c0de", "sn-0x1234",
                                              "notiz-vertraulich", "kunde-4711", "ilok-user-42"};
    editor().password.setText(secrets[0]);
    editor().license.setText(secrets[1]);
    editor().serialNumber.setText(secrets[2]);
    editor().privateNotes.set(secrets[3]);
    editor().customerNumber.setText(secrets[4]);
    editor().iLokUserID.setText(secrets[5]);
    editor().password.copy();
    // The plug-in's public details change as well, so the library is written.
    PluginDetails draft = inspector->draft();
    draft.notes = "öffentliche Notiz";
    inspector->setDraft(draft);
    // Longer than the 800 ms quiet period, so delayed writes have run before the files are
    // searched.
    pass(1s);
    editor().save();
    // Leaving the inspector, syncing the settings and settling all come before the search, so that
    // it sees what they write.
    inspector->disappeared();
    settings.sync();
    settle();
    // These checks show that the library was written and the password was stored. Without them the
    // search could pass just because nothing had been saved.
    EXPECT_EQ(saved().details.at(comp.id).notes, "öffentliche Notiz");
    ASSERT_TRUE(std::filesystem::exists(folder / "library.json"));
    EXPECT_EQ(storedEntry(comp.id)->password, secrets[0]);

    int files = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(home.path())) {
        if (!file.is_regular_file())
            continue;
        ++files;
        // Binary mode keeps the bytes as they are on disk, whatever the file's format.
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        for (const auto& secret : secrets)
            EXPECT_EQ(content.str().find(secret), std::string::npos) << secret << " in " << file.path();
    }
    // With no files the loop would check nothing and still pass.
    EXPECT_GT(files, 0);
}
