#include "Orrelin/Shell/EventLoopTesting.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Vault/VaultTesting.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using platform::AuthenticationPolicy;
using platform::BiometryType;
namespace code = platform::authentication_code;
namespace status = platform::keychain_status;
using Operation = SimulatedKeychain::Operation;

namespace {

VaultEntry fullEntry() {
    VaultEntry entry;
    entry.accountURL = "https://example.com/konto";
    entry.username = "ich@example.com";
    entry.password = "p\"a/ss\nwört";
    entry.license = "ABCD-1234";
    entry.privateNotes = "  nicht getrimmt  ";
    entry.serialNumber = "SN-1";
    entry.iLokUserID = "ilokich";
    entry.licenseLocation = "iLok Cloud";
    entry.renewalDate = Date::fromSecondsSinceReference(789012345.123456);
    entry.customerNumber = "K-9";
    entry.orderNumber = "B-7";
    entry.downloadURL = "https://example.com/download";
    entry.supportURL = "https://example.com/support";
    return entry;
}

} // namespace

TEST(VaultEntry, JsonFormKeepsEveryFieldAndTheDateToTheSubSecond) {
    const VaultEntry entry = fullEntry();
    const VaultEntry back = VaultEntry::fromJson(entry.toJson());
    EXPECT_EQ(back, entry);
    EXPECT_EQ(back.renewalDate->secondsSinceReference, 789012345.123456);
    // Compact, with the four texts always and the absent fields left out.
    EXPECT_EQ(VaultEntry{}.toJson(), R"({"license":"","password":"","privateNotes":"","username":""})");
}

TEST(VaultEntry, ReadingRequiresTheFourTextsAndIgnoresOtherKeys) {
    EXPECT_THROW(VaultEntry::fromJson(R"({"username":"a","license":"","privateNotes":""})"), json::JsonError);
    EXPECT_THROW(VaultEntry::fromJson(R"({"username":"a","password":null,"license":"","privateNotes":""})"),
                 json::JsonError);
    EXPECT_THROW(VaultEntry::fromJson(R"({"username":"a","password":1,"license":"","privateNotes":""})"),
                 json::JsonError);
    EXPECT_THROW(VaultEntry::fromJson("[]"), json::JsonError);
    EXPECT_THROW(VaultEntry::fromJson("nicht json"), json::JsonError);

    auto entry = VaultEntry::fromJson(
        R"({"username":"a","password":"b","license":"c","privateNotes":"d","serialNumber":null,"extra":5})");
    EXPECT_EQ(entry.username, "a");
    EXPECT_EQ(entry.serialNumber, std::nullopt);
}

TEST(Vault, ItemsAreCreatedOnceAndKeepTheirLabel) {
    VaultRig rig;
    EXPECT_EQ(rig.vault.read(pluginID), VaultEntry{});

    rig.vault.save(fullEntry(), pluginID, "Pro-Q 3");
    const auto* item = rig.keychain.item(Vault::query(pluginID));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->label, "QEL Rec. · Pro-Q 3");
    EXPECT_EQ(item->accessibility, platform::KeychainAccessibility::whenUnlockedThisDeviceOnly);
    EXPECT_EQ(rig.vault.read(pluginID), fullEntry());

    VaultEntry changed;
    changed.password = "neu";
    rig.vault.save(changed, pluginID, "Anderer Name");
    EXPECT_EQ(rig.keychain.item(Vault::query(pluginID))->label, "QEL Rec. · Pro-Q 3");
    EXPECT_EQ(rig.vault.read(pluginID), changed);
    EXPECT_EQ(rig.keychain.count(), 1u);

    const auto query = Vault::query(pluginID);
    EXPECT_EQ(query.service, "ch.qelmedia.orrelin.credentials.v1");
    EXPECT_EQ(query.account, pluginID);
    EXPECT_FALSE(query.synchronizable);
}

TEST(Vault, KeychainStatusesBecomeGermanMessages) {
    struct Case {
        Operation failing;
        platform::KeychainStatus code;
        std::optional<std::string> systemText;
        bool reading;
        std::string message;
    };
    const Case cases[] = {
        {Operation::copyMatching, status::interactionNotAllowed, "Der Schlüsselbund ist gesperrt.", true,
         "Schlüsselbund: Der Schlüsselbund ist gesperrt."},
        {Operation::copyMatching, -99999, std::nullopt, true, "Schlüsselbund: -99999"},
        {Operation::update, status::authFailed, std::nullopt, false, "Schlüsselbund: -25293"},
        {Operation::add, status::duplicateItem, "Schon da.", false, "Schlüsselbund: Schon da."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        VaultRig rig;
        if (c.systemText)
            rig.keychain.setMessage(c.code, *c.systemText);
        rig.keychain.failNext(c.failing, c.code);
        try {
            if (c.reading)
                rig.vault.read(pluginID);
            else
                rig.vault.save(VaultEntry{}, pluginID, "X");
            ADD_FAILURE() << "no error";
        } catch (const VaultError& error) {
            EXPECT_EQ(error.errorCase(), VaultError::Case::status);
            EXPECT_EQ(error.statusCode(), c.code);
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        // A failed update creates nothing.
        if (c.failing == Operation::update) {
            EXPECT_EQ(rig.keychain.count(), 0u);
        }
    }
}

TEST(Vault, UnreadableItemsFailWithoutBeingRepaired) {
    VaultRig rig;
    rig.keychain.put(Vault::query(pluginID), {"QEL Rec. · X", {}, std::nullopt});
    try {
        rig.vault.read(pluginID);
        ADD_FAILURE() << "no error";
    } catch (const VaultError& error) {
        EXPECT_EQ(error.errorCase(), VaultError::Case::invalidData);
        EXPECT_STREQ(error.what(), "Der Schlüsselbund-Eintrag konnte nicht gelesen werden.");
    }

    // A malformed item fails the same way: its content (a secret) never reaches the notice.
    const std::string withoutPassword = R"({"username":"a","license":"Geheim-4711","privateNotes":""})";
    const std::string truncated = R"({"username":"a","password":"Geheim-4711)";
    const std::string wrongType = R"({"username":"a","password":4711,"license":"","privateNotes":""})";
    for (const auto& value : {withoutPassword, truncated, wrongType}) {
        rig.keychain.put(Vault::query(pluginID), {"QEL Rec. · X", {}, value});
        try {
            rig.vault.read(pluginID);
            ADD_FAILURE() << "no error: " << value;
        } catch (const VaultError& error) {
            EXPECT_EQ(error.errorCase(), VaultError::Case::invalidData) << value;
            EXPECT_STREQ(error.what(), "Der Schlüsselbund-Eintrag konnte nicht gelesen werden.");
        }
        EXPECT_EQ(rig.keychain.item(Vault::query(pluginID))->value, value);
    }
    EXPECT_EQ(rig.keychain.calls(), std::vector<Operation>(4, Operation::copyMatching));
}

namespace {

struct Outcome {
    // "ok", "failed" (VaultError), "code <n>" (the system's error), "cancelled".
    std::string result;
    std::vector<SimulatedUserAuthentication::Prompt> prompts;
};

Outcome authenticate(VaultRig& rig, bool preferTouchID, std::stop_token stop = {}) {
    EventLoopApplication application;
    Outcome outcome;
    try {
        serveUntilFinished([&]() -> QCoro::Task<bool> {
            co_await rig.vault.authenticate(preferTouchID, stop);
            co_return true;
        }());
        outcome.result = "ok";
    } catch (const VaultError& error) {
        outcome.result = error.errorCase() == VaultError::Case::authenticationFailed ? "failed" : "other";
    } catch (const AuthenticationFailure& failure) {
        outcome.result = "code " + std::to_string(failure.code());
    } catch (const CancellationError&) {
        outcome.result = "cancelled";
    }
    outcome.prompts = rig.authentication.prompts();
    // Every context made is invalidated before the operation ends.
    EXPECT_EQ(rig.authentication.contextsInvalidated(), rig.authentication.contextsMade());
    return outcome;
}

} // namespace

TEST(Vault, AuthenticationPrefersTouchIDAndFallsBackToThePassword) {
    using Reply = platform::AuthenticationReply;
    const std::string reason = "Plugin-Zugangsdaten im Schlüsselbund öffnen";
    const std::optional<std::string> fallback = "Andere Anmeldeoptionen";
    struct Case {
        std::string name;
        bool prefer;
        BiometryType biometry;
        bool biometricsRefused;
        std::vector<Reply> replies;
        std::string result;
        // The policies prompted, in order; the first carries the fallback title when biometric.
        std::vector<AuthenticationPolicy> policies;
    };
    const auto bio = AuthenticationPolicy::biometrics;
    const auto owner = AuthenticationPolicy::deviceOwner;
    const Reply yes{true, std::nullopt};
    const Reply no{false, std::nullopt};
    const Case cases[] = {
        {"Touch ID succeeds", true, BiometryType::touchID, false, {yes}, "ok", {bio}},
        {"Touch ID says no", true, BiometryType::touchID, false, {no}, "failed", {bio}},
        {"other options pressed",
         true,
         BiometryType::touchID,
         false,
         {SimulatedUserAuthentication::failure(code::userFallback), yes},
         "ok",
         {bio, owner}},
        {"biometry locked out",
         true,
         BiometryType::touchID,
         false,
         {SimulatedUserAuthentication::failure(code::biometryLockout), yes},
         "ok",
         {bio, owner}},
        {"biometry not enrolled",
         true,
         BiometryType::touchID,
         false,
         {SimulatedUserAuthentication::failure(code::biometryNotEnrolled), no},
         "failed",
         {bio, owner}},
        {"cancel at Touch ID",
         true,
         BiometryType::touchID,
         false,
         {SimulatedUserAuthentication::failure(code::userCancel)},
         "code -2",
         {bio}},
        {"failed Touch ID",
         true,
         BiometryType::touchID,
         false,
         {SimulatedUserAuthentication::failure(code::authenticationFailed)},
         "code -1",
         {bio}},
        {"policy 1 not possible", true, BiometryType::touchID, true, {yes}, "ok", {owner}},
        {"no Touch ID on this Mac", true, BiometryType::faceID, false, {yes}, "ok", {owner}},
        {"Touch ID not preferred", false, BiometryType::touchID, false, {yes}, "ok", {owner}},
        {"password cancelled",
         false,
         BiometryType::none,
         false,
         {SimulatedUserAuthentication::failure(code::systemCancel)},
         "code -4",
         {owner}},
        {"no password possible",
         false,
         BiometryType::none,
         false,
         {SimulatedUserAuthentication::failure(code::passcodeNotSet)},
         "code -5",
         {owner}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VaultRig rig;
        rig.authentication.setBiometry(c.biometry);
        if (c.biometricsRefused)
            rig.authentication.refuse(bio, {code::biometryLockout, "gesperrt"});
        for (const auto& reply : c.replies)
            rig.authentication.script(reply);
        const auto outcome = authenticate(rig, c.prefer);
        EXPECT_EQ(outcome.result, c.result);
        ASSERT_EQ(outcome.prompts.size(), c.policies.size());
        for (std::size_t i = 0; i < c.policies.size(); ++i) {
            EXPECT_EQ(outcome.prompts[i].policy, c.policies[i]);
            EXPECT_EQ(outcome.prompts[i].reason, reason);
            EXPECT_EQ(outcome.prompts[i].fallbackTitle,
                      c.policies[i] == bio ? fallback : std::optional<std::string>());
        }
        // The password prompt always comes from a context of its own.
        if (c.policies.size() == 2) {
            EXPECT_NE(outcome.prompts[0].context, outcome.prompts[1].context);
        }
    }
}

TEST(Vault, AuthenticationResumesOnTheUIThreadAfterARemoteReply) {
    VaultRig rig;
    rig.authentication.replyFromOtherThread(true);
    rig.authentication.script(SimulatedUserAuthentication::failure(code::userFallback));
    EXPECT_EQ(authenticate(rig, true).result, "ok");
}

TEST(Vault, AStoppedAuthenticationShowsNoPasswordPrompt) {
    VaultRig rig;
    std::stop_source stop;
    stop.request_stop();
    const auto outcome = authenticate(rig, false, stop.get_token());
    EXPECT_EQ(outcome.result, "cancelled");
    EXPECT_TRUE(outcome.prompts.empty());
}

TEST(Vault, ACopiedSecretIsClearedAfterThirtySecondsUnlessReplaced) {
    using namespace std::chrono_literals;
    {
        VaultRig rig;
        rig.vault.copySecret("geheim");
        EXPECT_EQ(rig.pasteboard.text, "geheim");
        EXPECT_TRUE(rig.pasteboard.secret);
        rig.scheduler.advance(29s);
        EXPECT_EQ(rig.pasteboard.text, "geheim");
        rig.scheduler.advance(1s);
        EXPECT_EQ(rig.pasteboard.text, std::nullopt);
    }
    {
        // Someone copied something else meanwhile: it stays.
        VaultRig rig;
        rig.vault.copySecret("geheim");
        rig.scheduler.advance(5s);
        rig.pasteboard.setString("Notiz");
        rig.scheduler.advance(60s);
        EXPECT_EQ(rig.pasteboard.text, "Notiz");
    }
    {
        // A second secret ten seconds later lives its own 30 seconds.
        VaultRig rig;
        rig.vault.copySecret("erstes");
        rig.scheduler.advance(10s);
        rig.vault.copySecret("zweites");
        rig.scheduler.advance(20s);
        EXPECT_EQ(rig.pasteboard.text, "zweites");
        rig.scheduler.advance(9s);
        EXPECT_EQ(rig.pasteboard.text, "zweites");
        rig.scheduler.advance(1s);
        EXPECT_EQ(rig.pasteboard.text, std::nullopt);
    }
}
