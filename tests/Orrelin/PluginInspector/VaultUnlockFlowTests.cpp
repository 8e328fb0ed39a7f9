// The unlock of the credentials section, scripted end to end: the section's buttons, the real
// session and vault, a scripted owner check and the application coming back to the front.

#include "CredentialsTesting.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
using platform::AuthenticationPolicy;
using platform::AuthenticationReply;
using platform::BiometryType;
namespace code = platform::authentication_code;

namespace {

constexpr const char* failureTitle = "Tresor konnte nicht geöffnet werden";
constexpr const char* refused = "Die Anmeldung konnte nicht bestätigt werden.";
constexpr const char* notActive = "Vellumo war nicht aktiv. Öffne den Tresor erneut.";

class VaultUnlockTest : public CredentialsTest {
protected:
    std::vector<AuthenticationPolicy> policies() const {
        std::vector<AuthenticationPolicy> asked;
        for (const auto& prompt : authentication.prompts())
            asked.push_back(prompt.policy);
        return asked;
    }
};

} // namespace

TEST_F(VaultUnlockTest, EachAnswerOfThePromptEndsAsThePartsSay) {
    struct Case {
        const char* name;
        BiometryType biometry;
        std::vector<AuthenticationReply> answers;
        std::vector<AuthenticationPolicy> asked;
        bool unlocked;
        std::optional<StoreProblem> problem;
    };
    const auto bio = AuthenticationPolicy::biometrics;
    const auto owner = AuthenticationPolicy::deviceOwner;
    const AuthenticationReply yes{true, std::nullopt};
    const AuthenticationReply no{false, std::nullopt};
    const auto fail = [](int c, const char* m = "simuliert") {
        return SimulatedUserAuthentication::failure(c, m);
    };
    const Case cases[] = {
        {"password accepted", BiometryType::none, {yes}, {owner}, true, std::nullopt},
        {"password refused", BiometryType::none, {no}, {owner}, false, StoreProblem{failureTitle, refused}},
        {"user cancel", BiometryType::none, {fail(code::userCancel)}, {owner}, false, std::nullopt},
        {"system cancel", BiometryType::none, {fail(code::systemCancel)}, {owner}, false, std::nullopt},
        {"application cancel", BiometryType::none, {fail(code::appCancel)}, {owner}, false, std::nullopt},
        {"other error",
         BiometryType::none,
         {fail(code::notInteractive, "Keine Anmeldung möglich")},
         {owner},
         false,
         StoreProblem{failureTitle, "Keine Anmeldung möglich"}},
        {"fingerprint accepted", BiometryType::touchID, {yes}, {bio}, true, std::nullopt},
        {"fingerprint refused",
         BiometryType::touchID,
         {no},
         {bio},
         false,
         StoreProblem{failureTitle, refused}},
        {"fingerprint failed",
         BiometryType::touchID,
         {fail(code::authenticationFailed, "Nicht erkannt")},
         {bio},
         false,
         StoreProblem{failureTitle, "Nicht erkannt"}},
        {"fallback chosen",
         BiometryType::touchID,
         {fail(code::userFallback), yes},
         {bio, owner},
         true,
         std::nullopt},
        {"biometry not available",
         BiometryType::touchID,
         {fail(code::biometryNotAvailable), yes},
         {bio, owner},
         true,
         std::nullopt},
        {"not enrolled",
         BiometryType::touchID,
         {fail(code::biometryNotEnrolled), yes},
         {bio, owner},
         true,
         std::nullopt},
        {"locked out, then refused",
         BiometryType::touchID,
         {fail(code::biometryLockout), no},
         {bio, owner},
         false,
         StoreProblem{failureTitle, refused}},
        {"fallback, then cancelled",
         BiometryType::touchID,
         {fail(code::userFallback), fail(code::userCancel)},
         {bio, owner},
         false,
         std::nullopt},
        {"fingerprint cancelled",
         BiometryType::touchID,
         {fail(code::userCancel)},
         {bio},
         false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        authentication = SimulatedUserAuthentication();
        authentication.setBiometry(c.biometry);
        if (session.unlocked())
            session.lock();
        store->notices().setProblem(std::nullopt);
        show(comp);
        for (const auto& answer : c.answers)
            authentication.script(answer);
        unlock();

        EXPECT_EQ(policies(), c.asked);
        EXPECT_EQ(session.unlocked(), c.unlocked);
        EXPECT_EQ(store->notices().problem(), c.problem);
        EXPECT_FALSE(vault->vaultUnlock());
        EXPECT_EQ(section().state(), c.unlocked ? VaultSection::State::editing : VaultSection::State::locked);
        // A failure is an alert, never a notice.
        EXPECT_EQ(section().notice(), QString());
        for (const auto& prompt : authentication.prompts())
            EXPECT_EQ(prompt.reason, "Plugin-Zugangsdaten im Schlüsselbund öffnen");
    }
}

TEST_F(VaultUnlockTest, TheButtonsFollowTheTouchIDCheck) {
    struct Case {
        BiometryType biometry;
        bool refuseBiometrics;
        bool touchID;
    };
    const Case cases[] = {
        {BiometryType::touchID, false, true},
        {BiometryType::touchID, true, false},
        {BiometryType::faceID, false, false},
        {BiometryType::none, false, false},
    };
    for (const auto& c : cases) {
        authentication = SimulatedUserAuthentication();
        authentication.setBiometry(c.biometry);
        if (c.refuseBiometrics)
            authentication.refuse(AuthenticationPolicy::biometrics,
                                  {code::biometryNotEnrolled, "kein Finger"});
        show(comp);
        SCOPED_TRACE(static_cast<int>(c.biometry));
        EXPECT_EQ(section().primaryTitle(), c.touchID ? "Mit Touch ID entsperren" : "Tresor entsperren");
        EXPECT_EQ(section().primarySymbol(), c.touchID ? "touchid" : "");
        EXPECT_EQ(section().showsOtherOptions(), c.touchID);
        EXPECT_EQ(section().symbol(), std::string("lock.shield"));
        EXPECT_EQ(section().shownTitle(), "Zugangsdaten geschützt auf diesem Computer");
        // The check's context is not kept.
        EXPECT_EQ(authentication.contextsInvalidated(), authentication.contextsMade());
    }
}

TEST_F(VaultUnlockTest, OtherOptionsAskForThePasswordWithoutTheFingerprint) {
    authentication.setBiometry(BiometryType::touchID);
    show(comp);
    section().pressOtherOptions();
    events();
    pass(0ms);
    EXPECT_EQ(policies(), std::vector{AuthenticationPolicy::deviceOwner});
    EXPECT_TRUE(session.unlocked());
}

TEST_F(VaultUnlockTest, WhileThePromptIsOpenTheControlsAreBusyAndDoNothing) {
    authentication.setBiometry(BiometryType::touchID);
    authentication.holdPrompts(true);
    show(comp);
    section().pressUnlock();
    events();
    EXPECT_EQ(section().state(), VaultSection::State::unlocking);
    EXPECT_EQ(section().primaryTitle(), "Wird entsperrt …");
    EXPECT_EQ(section().primarySymbol(), "");
    EXPECT_FALSE(section().unlockControlsEnabled());
    const auto request = vault->vaultUnlock();
    section().pressUnlock();
    section().pressOtherOptions();
    EXPECT_EQ(vault->vaultUnlock(), request);
    EXPECT_EQ(authentication.prompts().size(), 1u);

    ASSERT_TRUE(authentication.answer({true, std::nullopt}));
    pass(0ms);
    EXPECT_TRUE(session.unlocked());
    EXPECT_TRUE(section().unlockControlsEnabled());
}

TEST_F(VaultUnlockTest, ALockWhileThePromptIsOpenVoidsTheAnswer) {
    authentication.holdPrompts(true);
    show(comp);
    section().pressUnlock();
    events();
    session.lock(); // the screen locked
    ASSERT_TRUE(authentication.answer({true, std::nullopt}));
    pass(0ms);
    EXPECT_FALSE(session.unlocked());
    EXPECT_FALSE(store->notices().problem());
    EXPECT_FALSE(vault->vaultUnlock());
    EXPECT_EQ(section().state(), VaultSection::State::locked);
}

TEST_F(VaultUnlockTest, AnAnswerForAnInspectorThatWasReplacedIsDropped) {
    authentication.holdPrompts(true);
    show(comp);
    section().pressUnlock();
    events();
    show(verb); // another plug-in: a fresh inspector

    ASSERT_TRUE(authentication.answer({false, std::nullopt}));
    pass(0ms);
    EXPECT_FALSE(session.unlocked());
    EXPECT_FALSE(store->notices().problem());
    EXPECT_EQ(section().state(), VaultSection::State::locked);

    section().pressUnlock();
    events();
    ASSERT_TRUE(authentication.answer({true, std::nullopt}));
    events();
    EXPECT_TRUE(session.unlocked());
}

TEST_F(VaultUnlockTest, TheApplicationMustBeInFrontWithinThreeSeconds) {
    show(comp);
    frontmost = false;
    section().pressUnlock();
    pass(2950ms);
    EXPECT_EQ(section().state(), VaultSection::State::unlocking);
    pass(50ms);
    EXPECT_FALSE(session.unlocked());
    EXPECT_EQ(section().state(), VaultSection::State::locked);
    EXPECT_EQ(section().notice(), notActive);
    EXPECT_FALSE(store->notices().problem());

    // The next press clears the notice; coming to the front within the wait unlocks.
    section().pressUnlock();
    events();
    EXPECT_EQ(section().notice(), QString());
    pass(1000ms);
    EXPECT_FALSE(session.unlocked());
    frontmost = true;
    pass(50ms);
    EXPECT_TRUE(session.unlocked());
    EXPECT_EQ(section().state(), VaultSection::State::editing);
}

TEST_F(VaultUnlockTest, ALockEndsTheEditorAndWritesItsEdits) {
    show(comp);
    unlock();
    editor().password.setText("geheim-1");
    EXPECT_FALSE(storedEntry(comp.id));
    section().pressLock();
    EXPECT_EQ(storedEntry(comp.id)->password, "geheim-1");
    EXPECT_EQ(section().state(), VaultSection::State::locked);
    EXPECT_EQ(section().symbol(), std::string("lock.shield"));
    EXPECT_FALSE(editor().canSave());

    // Unlocked again, the entry is read anew.
    unlock();
    EXPECT_EQ(section().symbol(), std::string("lock.open"));
    EXPECT_EQ(editor().password.text(), "geheim-1");
}

TEST_F(VaultUnlockTest, AnUnlockElsewhereLoadsTheEntryHere) {
    VaultEntry entry;
    entry.username = "anna@example.com";
    storeEntry(comp.id, entry);
    show(comp);
    session.begin();
    EXPECT_EQ(section().state(), VaultSection::State::editing);
    EXPECT_EQ(editor().username.text(), "anna@example.com");
}

TEST_F(VaultUnlockTest, AFailedReadOffersARetryThatClearsTheNotice) {
    keychain.setMessage(-25293, "Zugriff verweigert");
    keychain.failNext(SimulatedKeychain::Operation::copyMatching, -25293);
    show(comp);
    unlock();
    EXPECT_EQ(section().state(), VaultSection::State::loadFailed);
    EXPECT_EQ(section().notice(), "Schlüsselbund: Zugriff verweigert");
    EXPECT_TRUE(session.unlocked());

    section().pressRetry();
    EXPECT_EQ(section().state(), VaultSection::State::editing);
    EXPECT_EQ(section().notice(), QString());
}

TEST_F(VaultUnlockTest, AnUndecodableItemIsALoadFailure) {
    // No data, and data that are no entry: the notice never quotes what the item holds.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(),
          std::optional<std::string>(R"({"username":"anna","password":"Geheim-4711)")}) {
        keychain.put(Vault::query(comp.id), SimulatedKeychain::Item{"QEL Rec. · Comp", {}, value});
        show(comp);
        unlock();
        EXPECT_EQ(section().state(), VaultSection::State::loadFailed);
        EXPECT_EQ(section().notice(), "Der Schlüsselbund-Eintrag konnte nicht gelesen werden.");
        session.lock();
    }
}

TEST_F(VaultUnlockTest, APlugInWithoutAnItemOpensAnEmptyEditorThatCannotSaveYet) {
    show(comp);
    unlock();
    EXPECT_EQ(section().state(), VaultSection::State::editing);
    EXPECT_EQ(vault->vault(), VaultEntry{});
    EXPECT_FALSE(editor().canSave());
    editor().username.setText("anna");
    EXPECT_TRUE(editor().canSave());
}
