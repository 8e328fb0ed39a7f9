// The inspector's credentials state against a vault session in memory: edits, their delayed
// write, failures, locks and the unlock requests.

#include "Orrelin/PluginInspector/InspectorTesting.h"

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Edits the credentials of one plugin while the session is opened, locked and made to fail. The
// fixture stores a record, opens the session, shows the inspector and hands the record over with
// load(). From then on setVault() marks an edit as pending in the session at once, and 800 ms of
// virtual quiet write it. The tests compare the inspector's copy with the session's pending and
// stored records and its count of writes.
class InspectorVaultTest : public InspectorTest {
protected:
    InspectorVaultTest() : comp(makePlugin("Comp")) {
        openWith(libraryWith({comp}));
        session.stored[comp.id] = {"anna", "secret", ""};
        session.begin();
        show(comp);
        load();
    }

    // What the credentials section does once the vault is open.
    void load() { vault->loaded(session.read(comp.id)); }

    // Differs from the stored record in the password alone, so withPassword("secret") equals what
    // was loaded.
    static TestCredentials withPassword(std::string password) { return {"anna", std::move(password), ""}; }

    Plugin comp;
};

} // namespace

TEST_F(InspectorVaultTest, AnEditIsPendingAtOnceAndWrittenAfterTheQuietPeriod) {
    vault->setVault(withPassword("new"));
    ASSERT_TRUE(vault->editID());
    EXPECT_EQ(session.pending.at(comp.id), std::make_pair(withPassword("new"), comp.name));
    wait(500ms);
    // The second edit starts the 800 ms again: at 500 + 799 = 1299 ms nothing is written yet, and
    // at 1300 ms a single write carries the newer password.
    vault->setVault(withPassword("newer"));
    wait(799ms);
    EXPECT_EQ(session.writes, 0);
    wait(1ms);
    EXPECT_EQ(session.writes, 1);
    EXPECT_EQ(session.stored.at(comp.id), withPassword("newer"));
    EXPECT_FALSE(vault->editID());
    EXPECT_EQ(vault->vaultNotice(), "Im Schlüsselbund gespeichert.");
    EXPECT_EQ(vault->vault(), withPassword("newer"));
}

TEST_F(InspectorVaultTest, WritesThatChangeNothingRecordNoEdit) {
    vault->setVault(withPassword("secret"));
    vault->setVault(std::nullopt);
    EXPECT_FALSE(vault->editID());
    EXPECT_TRUE(session.pending.empty());

    session.lock();
    // The session is open again, but load() has not run since the lock, so there is no current
    // copy to edit.
    session.begin();
    vault->setVault(withPassword("while the copy is stale"));
    session.lock();
    vault->setVault(withPassword("while locked"));
    EXPECT_FALSE(vault->editID());
    EXPECT_TRUE(session.pending.empty());
    wait(5s);
    EXPECT_EQ(session.writes, 0);
}

TEST_F(InspectorVaultTest, ACopyReadBeforeALockIsNotShownAfterTheNextUnlock) {
    vault->setVaultNotice("Hinweis");
    session.lock();
    EXPECT_FALSE(vault->vault());
    EXPECT_EQ(vault->vaultNotice(), "");
    EXPECT_FALSE(vault->vaultToken());

    session.begin();
    // An open session alone brings nothing back; the copy appears only after load() has read it
    // anew.
    EXPECT_FALSE(vault->vault());
    load();
    EXPECT_EQ(vault->vault(), withPassword("secret"));
}

TEST_F(InspectorVaultTest, AFailedWriteShowsWhyAndIsTriedAgain) {
    session.saveFailure = "Schlüsselbund: Zugriff verweigert";
    vault->setVault(withPassword("new"));
    wait(800ms);
    EXPECT_EQ(vault->vaultNotice(), "Schlüsselbund: Zugriff verweigert");
    EXPECT_TRUE(vault->editID());
    EXPECT_EQ(session.pending.count(comp.id), 1u);

    session.saveFailure.reset();
    // Leaving writes the kept edit at once, with no further wait, now that saving works again.
    inspector->disappeared();
    EXPECT_EQ(session.stored.at(comp.id), withPassword("new"));
    EXPECT_TRUE(session.pending.empty());
    // The inspector forgets its copy when it goes.
    EXPECT_FALSE(vault->vault());
}

TEST_F(InspectorVaultTest, LockingCancelsTheWriteAndLeavesTheEditToTheSession) {
    vault->setVault(withPassword("new"));
    vault->setVaultUnlock(VaultUnlock{});
    session.lock();
    EXPECT_FALSE(vault->editID());
    EXPECT_FALSE(vault->vaultUnlock());
    wait(5s);
    EXPECT_EQ(session.writes, 0);
    // The session wrote it itself as it locked.
    EXPECT_EQ(session.stored.at(comp.id), withPassword("new"));
}

TEST_F(InspectorVaultTest, EachUnlockRequestRunsTheFlowAndANewOneCancelsTheRunningOne) {
    std::vector<std::pair<bool, std::stop_token>> runs;
    vault->unlockFlow = [&runs](VaultUnlock request, std::stop_token stop) -> QCoro::Task<> {
        // The flow ends at once, but the copied stop token stays readable, so the checks below can
        // tell whether that run was cancelled.
        runs.emplace_back(request.preferTouchID, stop);
        co_return;
    };
    vault->setVaultUnlock(VaultUnlock{Uuid::random(), true});
    vault->setVaultUnlock(VaultUnlock{Uuid::random(), false});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].first);
    EXPECT_TRUE(runs[0].second.stop_requested());
    EXPECT_FALSE(runs[1].second.stop_requested());

    // Clearing the request cancels the last run and starts no new one.
    vault->setVaultUnlock(std::nullopt);
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].second.stop_requested());
}

TEST_F(InspectorVaultTest, TheInspectorStopsFollowingTheSessionWhenItGoes) {
    EXPECT_EQ(session.observerCount(), 1u);
    inspector->disappeared();
    EXPECT_EQ(session.observerCount(), 0u);
    inspector.reset();
    // The session outlives the inspector here, so a leftover observer would be called on a
    // destroyed object.
    session.lock();
    session.begin();
}
