// Effect chains of quick slots through the application's Quick Deck into the scripted bridge: the
// refusals before anything reaches the DAW, the one-effect road through the quick insert, the
// chain task with its outcome states, and the outside caller's single answer with the early
// "started" after which the result goes to the receipt panel.

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/ChainInsertFailure.h"
#include "PluginCore/QuickDeck/QuickDeckSlots.h"
#include "tests/Orrelin/QuickDeck/QuickDeckTesting.h"

#include <chrono>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

// Activates chains through the deck with a scripted bridge and a clock that the test moves, so
// outcomes and their timing are exact. chainOn() stores a chain on a slot, activate() starts it
// and lets queued work run, and env.scheduler then moves time on to the scripted result. What
// happened is read from the bridge's recorded calls, from the answers collected for an outside
// caller, and from the deck's message, toasts and receipt. A result has to be scripted before the
// activation, because the task already reaches the bridge while activate() settles.
class ChainActivationTest : public QuickDeckTest {
protected:
    ChainActivationTest() { attach(); }

    // A chain of new library plug-ins on the slot.
    QuickDeckChain chainOn(int slot, std::vector<std::string> names, std::string name = "Vocal") {
        QuickDeckChain chain{std::move(name), {}};
        for (const auto& plugin : names)
            chain.pluginIDs.push_back(add({PluginFormat::vst3, PluginFormat::au}, plugin).id);
        deck().setChain(chain, slot);
        // Read back from the deck, so bindingID() belongs to the chain as stored, which is what an
        // outside activation is checked against.
        return deck().chains().at(quick_deck::slotKey(slot));
    }
    // `external` decides where a refusal goes: with the callback it is an answer to the caller,
    // with an empty reply it becomes a toast.
    void activate(int slot, std::optional<DAWTarget> target, const std::optional<std::string>& binding,
                  bool started = true, bool external = true) {
        deck().activateChain(slot, target, std::nullopt, binding, started,
                             external ? replies.callback() : QuickDeckReply{});
        settle();
    }
    // Adds one for a match and zero otherwise. The sum covers the bridge's whole record, not just
    // the latest activation.
    std::size_t chainCalls() const {
        std::size_t n = 0;
        for (const auto& call : bridge->calls)
            n += call.operation == "chain";
        return n;
    }
    std::vector<std::string> failureToasts() const {
        std::vector<std::string> texts;
        for (const auto& toast : feedback.toasts)
            if (toast.kind == DAWInsertFeedback::ToastKind::failure)
                texts.push_back(toast.text);
        return texts;
    }

    Replies replies;
};

TEST_F(ChainActivationTest, RefusalsAnswerTheCallerOnceAndSendNothing) {
    run(DAWTarget::reaper);
    const QuickDeckChain two = chainOn(2, {"EQ", "Comp"});
    // Ten effects are stored here; `tooLong` is a copy of this chain with an eleventh added.
    const QuickDeckChain eleven = chainOn(3, {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10"});
    // Eleven ids cannot be stored through the editor; they can come from the other process.
    QuickDeckChain tooLong = eleven;
    tooLong.pluginIDs.push_back(add({PluginFormat::vst3}, "A11").id);
    const QuickDeckChain hidden = chainOn(4, {"Keep", "Hide"});
    {
        // The document takes a library as a whole, so a copy is changed and set. One hidden
        // plug-in of the two is enough to refuse the chain.
        Library library = store().document().library();
        library.details[hidden.pluginIDs[1]].visibility = LibraryVisibility::hidden;
        store().document().setLibrary(std::move(library));
    }
    const std::string missing = "Ein Effekt in «Vocal» fehlt. Prüfe die Belegung über …";
    struct Case {
        int slot;
        std::optional<DAWTarget> target;
        std::optional<std::string> binding;
        bool started;
        StreamDeckResponse expected;
    };
    // Slot 7 is empty and comes with the binding of slot 2, so the empty slot is reported ahead of
    // a wrong binding. The other cases each spoil one condition: the binding is missing or belongs
    // to another chain, `started` is false, there is no DAW or one without chains, or an effect is
    // hidden.
    const std::vector<Case> cases{
        {7, DAWTarget::reaper, two.bindingID(), true, {"empty", "Der Platz ist leer."}},
        {2,
         DAWTarget::reaper,
         std::nullopt,
         true,
         {"failed",
          "Die Belegung hat sich geändert. Aktualisiere die Tasten oder kopiere den SoundFlow-Befehl neu."}},
        {2,
         DAWTarget::reaper,
         eleven.bindingID(),
         true,
         {"failed",
          "Die Belegung hat sich geändert. Aktualisiere die Tasten oder kopiere den SoundFlow-Befehl neu."}},
        {2,
         DAWTarget::reaper,
         two.bindingID(),
         false,
         {"failed", "Aktualisiere die Vellumo-Anbindung für Ketten auf externen Tasten."}},
        {2,
         std::nullopt,
         two.bindingID(),
         true,
         {"failed", "Öffne Pro Tools, Logic Pro, REAPER oder Reason und wähle die Zielspur für die Kette."}},
        {2,
         DAWTarget::ableton,
         two.bindingID(),
         true,
         {"failed", "Öffne Pro Tools, Logic Pro, REAPER oder Reason und wähle die Zielspur für die Kette."}},
        {4, DAWTarget::reaper, hidden.bindingID(), true, {"failed", missing}},
    };
    for (const auto& c : cases) {
        replies.answers.clear();
        activate(c.slot, c.target, c.binding, c.started);
        ASSERT_EQ(replies.answers.size(), 1u) << c.slot;
        EXPECT_EQ(replies.answers.front(), c.expected) << c.slot;
    }
    // Eleven effects, set behind the editor's back.
    std::map<std::string, QuickDeckChain> chains = deck().chains();
    chains["5"] = tooLong;
    // Written as the encoded setting and then reloaded, which leaves setChain() out of it.
    env.settings.setValue("quickDeckChains", QByteArray::fromStdString(encodeQuickDeckChains(chains)));
    deck().reloadSharedSettings();
    replies.answers.clear();
    // The binding matches the stored chain and the eleven plug-ins are in the library, so the
    // length is what is left to refuse.
    activate(5, DAWTarget::reaper, tooLong.bindingID());
    ASSERT_EQ(replies.answers.size(), 1u);
    EXPECT_EQ(replies.answers.front(), (StreamDeckResponse{"failed", missing}));

    // Covers the refusals above together: none of them reached the bridge as a chain.
    EXPECT_EQ(chainCalls(), 0u);
    EXPECT_FALSE(deck().chainRunning());
    // A refusal without a caller is a failure toast.
    activate(7, DAWTarget::reaper, std::nullopt, true, false);
    EXPECT_EQ(failureToasts().back(), "Der Platz ist leer.");
}

TEST_F(ChainActivationTest, AChainGoesInAsOneTaskAndBlocksOtherInsertsMeanwhile) {
    run(DAWTarget::reaper);
    const QuickDeckChain chain = chainOn(1, {"EQ", "Comp", "Verb"});
    const Plugin single = add({PluginFormat::vst3}, "Solo");
    deck().setBinding(single.id, 2);
    // The result is due after one second of the test's clock, so the chain keeps running until
    // time is advanced below.
    bridge->succeed(std::nullopt, 1s);

    // Without an outside caller no binding is needed; the same missing binding is refused when a
    // caller sends it.
    activate(1, DAWTarget::reaper, std::nullopt, true, false);
    ASSERT_TRUE(deck().chainRunning());
    ASSERT_EQ(chainCalls(), 1u);
    // The three effects travel in a single call, which names the last one as its plug-in.
    EXPECT_EQ(bridge->calls.back().effects, 3u);
    EXPECT_EQ(bridge->calls.back().pluginID, chain.pluginIDs.back());

    // While it runs, a second chain and a quick insert are refused.
    Replies second;
    // Target and binding are valid, so the running chain is the reason for both refusals. The
    // answers are there at once, before the clock moves.
    deck().activateChain(1, DAWTarget::reaper, std::nullopt, chain.bindingID(), true, second.callback());
    deck().insertFromQuickAction(single, DAWTarget::reaper, true, true, 2, std::nullopt, std::nullopt, false,
                                 second.callback());
    ASSERT_EQ(second.answers.size(), 2u);
    for (const auto& refusal : second.answers)
        EXPECT_EQ(refusal,
                  (StreamDeckResponse{"failed", "Ein anderer Insert läuft noch. Klicke danach erneut."}));

    env.scheduler.advance(1s);
    EXPECT_FALSE(deck().chainRunning());
    EXPECT_EQ(deck().message(), insertion().message());
    EXPECT_NE(deck().message().find("«Vocal» · 3 Effekte"), std::string::npos) << deck().message();
    // The two refusals went to their caller and so left no toast.
    EXPECT_TRUE(failureToasts().empty());
}

TEST_F(ChainActivationTest, OneEffectTakesTheQuickInsertRoad) {
    run(DAWTarget::reaper);
    const QuickDeckChain chain = chainOn(6, {"Only"});
    activate(6, DAWTarget::reaper, chain.bindingID());
    // The bridge did get the plug-in, as checked below, but under another operation than "chain".
    EXPECT_EQ(chainCalls(), 0u);
    ASSERT_EQ(replies.answers.size(), 1u);
    EXPECT_EQ(replies.answers.front().state, "inserted");
    EXPECT_EQ(bridge->calls.back().pluginID, chain.pluginIDs.front());

    replies.answers.clear();
    // This is the quick insert's text, which asks for a DAW in general; a longer chain without a
    // target names the four it can use.
    activate(6, std::nullopt, chain.bindingID());
    EXPECT_EQ(replies.answers,
              (std::vector<StreamDeckResponse>{{"failed", "Öffne eine DAW und wähle die Zielspur."}}));
}

TEST_F(ChainActivationTest, TheCallerHearsTheResultOrStartedAfterTwoSeconds) {
    run(DAWTarget::reaper);
    const QuickDeckChain chain = chainOn(1, {"EQ", "Comp"});
    const std::string started = "«Vocal» wird eingesetzt. Vellumo zeigt die Platzwahl und das Ergebnis.";
    // One of two effects is in and «Comp» failed, so the caller gets "unconfirmed". none() below
    // has the same cause but zero effects in, which gives "failed".
    const auto partial = [] {
        const auto cause = DAWInsertError(DAWInsertError::Kind::changed);
        return ChainInsertFailure(1, 2, "Comp", std::make_exception_ptr(cause), cause.what());
    };
    const auto none = [] {
        const auto cause = DAWInsertError(DAWInsertError::Kind::changed);
        return ChainInsertFailure(0, 2, "EQ", std::make_exception_ptr(cause), cause.what());
    };
    // `takes` is how far the clock moves, up to the scripted result; `states` are the answers
    // expected by then, and `receipt` tells whether the deck holds a receipt.
    struct Case {
        std::string label;
        std::function<void(ScriptedInsertBridge&)> script;
        std::chrono::nanoseconds takes;
        std::vector<std::string> states;
        bool receipt;
    };
    // The bound is two seconds: a success after 1.5 s is answered as such, while after 3 s the
    // caller has already heard "started" and the result is left to the receipt. Failures answered
    // in time leave a receipt too; a success or a cancellation answered in time does not.
    const std::vector<Case> cases{
        {"fast",
         [](ScriptedInsertBridge& b) { b.succeed(std::nullopt, 1500ms); },
         1500ms,
         {"inserted"},
         false},
        {"slow", [](ScriptedInsertBridge& b) { b.succeed(std::nullopt, 3s); }, 3s, {"started"}, true},
        {"partial", [&](ScriptedInsertBridge& b) { b.fail(partial(), 1s); }, 1s, {"unconfirmed"}, true},
        {"none", [&](ScriptedInsertBridge& b) { b.fail(none(), 1s); }, 1s, {"failed"}, true},
        {"unconfirmed",
         [](ScriptedInsertBridge& b) { b.fail(DAWInsertError(DAWInsertError::Kind::unconfirmed), 1s); },
         1s,
         {"unconfirmed"},
         true},
        {"cancelled early",
         [](ScriptedInsertBridge& b) { b.fail(CancellationError(), 1s); },
         1s,
         {"cancelled"},
         false},
        {"cancelled late",
         [](ScriptedInsertBridge& b) { b.fail(CancellationError(), 3s); },
         3s,
         {"started"},
         true},
    };
    for (const auto& c : cases) {
        replies.answers.clear();
        env.scheduler.advance(6s); // the previous receipt is gone
        ASSERT_FALSE(deck().chainReceipt()) << c.label;
        c.script(*bridge);
        activate(1, DAWTarget::reaper, chain.bindingID());
        env.scheduler.advance(c.takes);
        std::vector<std::string> states;
        for (const auto& reply : replies.answers)
            states.push_back(reply.state);
        EXPECT_EQ(states, c.states) << c.label;
        EXPECT_FALSE(deck().chainRunning()) << c.label;
        const bool early = states == std::vector<std::string>{"started"};
        if (early) {
            EXPECT_EQ(replies.answers.front().message, started) << c.label;
        }
        // The receipt shows the result the caller did not hear.
        ASSERT_EQ(deck().chainReceipt().has_value(), c.receipt) << c.label;
        // Answered in time, so the caller and the receipt carry the same text.
        if (c.receipt && !early) {
            EXPECT_EQ(*deck().chainReceipt(), replies.answers.back().message) << c.label;
        }
        // Answered early, so the receipt must hold the outcome and not repeat the early text.
        if (early) {
            EXPECT_NE(*deck().chainReceipt(), started) << c.label;
        }
        // Nothing more comes later.
        env.scheduler.advance(3s);
        // In the slow cases the result came after "started", so an unchanged count shows that it
        // was not sent as a second answer.
        EXPECT_EQ(replies.answers.size(), c.states.size()) << c.label;
        EXPECT_FALSE(deck().chainRunning()) << c.label;
    }
    // Eight seconds after the last result, 3 s in the loop and 5 s here, the receipt has expired.
    env.scheduler.advance(5s);
    EXPECT_FALSE(deck().chainReceipt());
}

TEST_F(ChainActivationTest, AChainEditedBeforeTheTaskRunsEndsAsChanged) {
    run(DAWTarget::reaper);
    const QuickDeckChain chain = chainOn(1, {"EQ", "Comp"});
    // Called directly, because activate() would settle at once and let the task start before the
    // chain is replaced.
    deck().activateChain(1, DAWTarget::reaper, std::nullopt, chain.bindingID(), true, replies.callback());
    // The plug-ins stay the same; another name is enough to count as a changed chain.
    deck().setChain(QuickDeckChain{"Other", chain.pluginIDs}, 1);
    settle();
    // The change is noticed when the task runs and before the bridge is called, so nothing is
    // inserted.
    EXPECT_EQ(chainCalls(), 0u);
    ASSERT_EQ(replies.answers.size(), 1u);
    EXPECT_EQ(replies.answers.front(),
              (StreamDeckResponse{"failed", DAWInsertError(DAWInsertError::Kind::changed).what()}));
}

} // namespace
} // namespace qel::test
