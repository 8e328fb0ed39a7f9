// The "Tresor" card on an offscreen screen: it shows the states of its models, its buttons and
// typed keys reach them, the secret fields stay masked; and it is saved as screenshots of the
// locked and the unlocked section in both schemes.

#include "CredentialsTesting.h"
#include "Orrelin/PluginInspector/VaultSectionView.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Puts the real card in a window and checks that widgets and models stay in step: clicks and key
// presses go in at the widgets, and the results are read from the session, the keychain and the
// clipboard. A test calls show() for a plug-in and then showCard(), which has to run before
// field() or save(), as both use the card or its window. Input widgets are found by accessible
// name or by type, so those names are part of what is tested. The last test renders the locked and
// the unlocked card in the light and the dark scheme.
class VaultSectionViewTest : public CredentialsTest {
protected:
    VaultSectionViewTest() {
        styleKitApplication();
        // Removes a value left under this key, so each test starts without a stored appearance
        // setting.
        userDefaults().remove(StudioAppearance::key);
    }

    // The card in a window of its own, on screen.
    VaultSectionView& showCard(ColorScheme scheme = ColorScheme::light) {
        // The scheme has to be set before apply(), which gets desktop to work with.
        desktop.set(scheme);
        // Replacing the page deletes the earlier window together with its card, so references and
        // pointers from an earlier showCard() are no longer valid.
        page = std::make_unique<QWidget>();
        StudioAppearance::apply(page.get(), desktop);
        page->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(20, 20, 20, 20);
        card = credentials->makeView();
        // The layout makes the page the card's parent, so the page owns it and card is only a
        // borrowed pointer.
        layout->addWidget(card);
        page->setFixedWidth(560);
        // isVisible() is true only when the window itself is shown, so the visibility checks in
        // the tests depend on this call.
        page->show();
        events();
        return *card;
    }

    // Returns null when no line edit has exactly this name. The notes are a QPlainTextEdit and are
    // not found here.
    QLineEdit* field(const QString& name) const {
        for (auto* edit : card->findChildren<QLineEdit*>())
            if (edit->accessibleName() == name)
                return edit;
        return nullptr;
    }

    // Sends one key press per character straight to the widget, so no focus is needed. The key
    // code is 0; the character travels in the event's text, which a line edit inserts.
    static void type(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(target, &press);
        }
    }

    // Returns the path even when saving failed, because EXPECT_TRUE does not stop the test. The
    // callers check that the file exists.
    QString save(const char* name, ColorScheme scheme, const QStringList& texts) {
        // Resizing can cause further layout events; the second round handles them and then fits
        // the page again.
        for (int i = 0; i < 2; ++i) {
            events();
            page->adjustSize();
        }
        // For example "vault-locked" in the dark scheme becomes vault-locked-dark.png.
        const QString file =
            screenshotFolder() + QStringLiteral("/%1-%2.png")
                                     .arg(QString::fromUtf8(name), scheme == ColorScheme::dark
                                                                       ? QStringLiteral("dark")
                                                                       : QStringLiteral("light"));
        EXPECT_TRUE(saveScreenshot(page, file, texts));
        return file;
    }

    // Takes the window down before desktop and the base fixture's models are destroyed.
    ~VaultSectionViewTest() override { page.reset(); }

    SimulatedSystemAppearance desktop;
    std::unique_ptr<QWidget> page;
    VaultSectionView* card = nullptr;
};

} // namespace

TEST_F(VaultSectionViewTest, TheCardShowsEachStateAndItsButtonsDriveTheSection) {
    authentication.setBiometry(platform::BiometryType::touchID);
    show(comp);
    auto& view = showCard();
    EXPECT_TRUE(view.unlockButton()->isVisible());
    EXPECT_EQ(view.unlockButton()->text(), "Mit Touch ID entsperren");
    EXPECT_TRUE(view.otherOptionsButton()->isVisible());
    EXPECT_FALSE(view.lockButton()->isVisible());

    // Holds the prompt open, so that the state between the click and the answer can be seen.
    authentication.holdPrompts(true);
    view.otherOptionsButton()->click();
    events();
    EXPECT_EQ(view.unlockButton()->text(), "Wird entsperrt …");
    EXPECT_FALSE(view.unlockButton()->isEnabled());
    // Stops the test if no prompt was waiting, since everything below needs the unlocked card.
    ASSERT_TRUE(authentication.answer({true, std::nullopt}));
    // Lets the answer arrive without moving the clock on.
    pass(0ms);
    EXPECT_EQ(authentication.prompts().back().policy, platform::AuthenticationPolicy::deviceOwner);

    ASSERT_TRUE(view.lockButton()->isVisible());
    EXPECT_FALSE(view.unlockButton()->isVisible());
    // Nothing is pending yet right after unlocking, so there is nothing to save.
    EXPECT_FALSE(view.saveButton()->isEnabled());
    type(field("Benutzername oder E-Mail"), QStringLiteral("anna"));
    EXPECT_EQ(session.pending().at(comp.id).entry.username, "anna");
    EXPECT_TRUE(view.saveButton()->isEnabled());
    view.saveButton()->click();
    EXPECT_EQ(storedEntry(comp.id)->username, "anna");
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_TRUE(view.noticeLabel()->isVisible());
    EXPECT_EQ(view.noticeLabel()->text(), "Im Schlüsselbund gespeichert.");

    view.lockButton()->click();
    EXPECT_FALSE(session.unlocked());
    EXPECT_TRUE(view.unlockButton()->isVisible());
}

TEST_F(VaultSectionViewTest, SecretsAreMaskedAndTheirButtonsFollowTheText) {
    show(comp);
    unlock();
    auto& view = showCard();
    for (const char* title : {"Passwort", "Software- oder Lizenzschlüssel", "Seriennummer"}) {
        SCOPED_TRACE(title);
        auto* secret = field(QString::fromUtf8(title));
        ASSERT_TRUE(secret);
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        EXPECT_EQ(secret->placeholderText(), QString::fromUtf8(title));
    }
    for (const char* title : {"Konto-URL", "Benutzername oder E-Mail", "iLok User ID", "Download-URL"})
        EXPECT_EQ(field(QString::fromUtf8(title))->echoMode(), QLineEdit::Normal) << title;
    // The URL field hints at the expected form, while the iLok field repeats its own title.
    EXPECT_EQ(field("Konto-URL")->placeholderText(), "https://…");
    EXPECT_EQ(field("iLok User ID")->placeholderText(), "iLok User ID");

    QPushButton* copy = nullptr;
    QPushButton* paste = nullptr;
    for (auto* button : view.findChildren<QPushButton*>()) {
        // The accessible name joins the action and the field's title, which tells this button from
        // the copy buttons of the other secret fields.
        if (button->accessibleName() == "Kopieren · Passwort")
            copy = button;
        if (button->accessibleName() == "Einfügen · Passwort")
            paste = button;
    }
    ASSERT_TRUE(copy && paste);
    // Copying follows the text: disabled while the field is empty, enabled once the paste has
    // filled it.
    EXPECT_FALSE(copy->isEnabled());
    pasteboard.setString("aus der Ablage");
    paste->click();
    EXPECT_EQ(field("Passwort")->text(), "aus der Ablage");
    EXPECT_TRUE(copy->isEnabled());
    copy->click();
    EXPECT_TRUE(pasteboard.secret);

    // Takes the first check box in the card, so another one placed ahead of the renewal toggle
    // would be clicked instead.
    auto* renewal = view.findChild<QCheckBox*>();
    ASSERT_TRUE(renewal);
    renewal->click();
    EXPECT_TRUE(session.pending().at(comp.id).entry.renewalDate);
    // Starts as false, so a caption that is missing fails the check just like a hidden one.
    bool captionShown = false;
    for (auto* label : view.findChildren<QLabel*>())
        if (label->text() == "Nur als Notiz. Es wird keine Erinnerung erstellt.")
            captionShown = label->isVisible();
    EXPECT_TRUE(captionShown);

    auto* notes = view.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(notes);
    notes->setPlainText(QStringLiteral("Zweitlizenz im Studio"));
    EXPECT_EQ(session.pending().at(comp.id).entry.privateNotes, "Zweitlizenz im Studio");
}

TEST_F(VaultSectionViewTest, Screenshots) {
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        // The second scheme starts with the session still unlocked from the first, and the first
        // picture needs the locked card.
        if (session.unlocked())
            session.lock();
        authentication.setBiometry(platform::BiometryType::touchID);
        show(comp);
        showCard(scheme);
        EXPECT_TRUE(QFileInfo::exists(save("vault-locked", scheme,
                                           {QString::fromUtf8("Zugangsdaten geschützt auf diesem Computer"),
                                            QString::fromUtf8("Mit Touch ID entsperren"),
                                            QString::fromUtf8("Andere Anmeldeoptionen")})));

        VaultEntry entry;
        entry.accountURL = "https://www.acme-audio.example/account";
        entry.username = "anna@example.com";
        entry.password = "geheim";
        entry.license = "ACME-1234-5678";
        entry.serialNumber = "SN-0042";
        entry.licenseLocation = "iLok Cloud";
        // Midnight UTC on 1 January 2027: 20819 days of 86400 seconds. A fixed date keeps the
        // picture the same on every run.
        entry.renewalDate = Date::fromSecondsSince1970(1798761600);
        entry.privateNotes = "Zweitlizenz auf dem Laptop.";
        // Stored before show() and unlock(), so that the unlocked card has the entry to read.
        storeEntry(comp.id, entry);
        show(comp);
        unlock();
        showCard(scheme);
        // text() returns the real content whatever the echo mode, so this proves that the field is
        // filled although the picture shows it masked.
        EXPECT_EQ(field("Passwort")->text(), "geheim");
        EXPECT_TRUE(QFileInfo::exists(
            save("vault-unlocked", scheme,
                 {QString::fromUtf8("Tresor sperren"), QString::fromUtf8("Benutzername oder E-Mail"),
                  QString::fromUtf8("anna@example.com"), QString::fromUtf8("ACME-1234-5678")})));
    }
}
