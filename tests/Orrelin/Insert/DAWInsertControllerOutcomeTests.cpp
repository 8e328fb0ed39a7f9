// What the controller makes of the driver's answer: the success text, the review, each offer, each
// error and a cancellation; and which driver operation each argument reaches.

#include "InsertControllerFixture.h"
#include "Orrelin/Insert/DAWHostInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/InsertedNeedsReview.h"
#include "PluginCore/Insert/ProToolsSearchHandoff.h"

namespace qel::test {
namespace {

using Outcome = DAWInsertFeedback::Outcome;
using ToastKind = DAWInsertFeedback::ToastKind;
using Kind = DAWInsertError::Kind;

TEST_F(InsertControllerTest, SuccessNamesTheDestinationPresetAndVariantAndCountsTheInsert) {
    run(DAWTarget::reaper);
    run(DAWTarget::proTools);
    DAWInsertPlan plan = ScriptedInsertBridge::planFor(vst3EQ.id, "Clean EQ", DAWTarget::reaper);
    bridge->succeed(plan, std::chrono::seconds(3));
    DAWInsertController::Options preset;
    preset.preset = "Vocal";
    insert(vst3EQ, DAWTarget::reaper, preset);
    advance(std::chrono::seconds(2));
    EXPECT_TRUE(controller->busy());
    advance(std::chrono::seconds(1));
    EXPECT_FALSE(controller->busy());
    EXPECT_TRUE(controller->succeeded());
    EXPECT_EQ(controller->message(), "Clean EQ · Vocal → " + plan.confirmedDestination());
    EXPECT_EQ(lastRecord().outcome, Outcome::inserted);
    EXPECT_EQ(lastRecord().message, controller->message());
    EXPECT_EQ(uses, (std::vector<std::pair<std::string, bool>>{{vst3EQ.id, false}, {vst3EQ.id, true}}));
    EXPECT_EQ(feedback.toasts.back().kind, ToastKind::success);

    DAWInsertPlan widened = ScriptedInsertBridge::planFor(aaxEQ.id, "Tape Echo", DAWTarget::proTools);
    widened.variant = DAWInsertVariant::monoToStereo;
    bridge->succeed(widened);
    feedback.inBackground = false;
    const auto toasts = feedback.toasts.size();
    insert(aaxEQ, DAWTarget::proTools);
    settle();
    EXPECT_EQ(controller->message(), "Tape Echo → " + widened.confirmedDestination() + " · Mono → Stereo");
    EXPECT_EQ(feedback.toasts.size(), toasts); // the window in front shows the banner instead
}

TEST_F(InsertControllerTest, InsertThatNeedsReviewCountsAsInsertedWithTheCheckInTheLog) {
    run(DAWTarget::logic);
    bridge->fail(InsertedNeedsReview("Pure AU in Slot 3 eingesetzt. Bitte prüfen."));
    insert(auOnly, DAWTarget::logic);
    settle();
    EXPECT_TRUE(controller->succeeded());
    EXPECT_EQ(controller->message(), "Pure AU in Slot 3 eingesetzt. Bitte prüfen.");
    EXPECT_EQ(lastRecord().outcome, Outcome::inserted);
    EXPECT_EQ(lastRecord().message, "Prüfen: Pure AU in Slot 3 eingesetzt. Bitte prüfen.");
    EXPECT_EQ(uses.back(), (std::pair<std::string, bool>{auOnly.id, true}));
    EXPECT_EQ(feedback.toasts.back().kind, ToastKind::info);
}

struct Failure {
    const char* name;
    DAWTarget target;
    std::exception_ptr error;
    Outcome outcome;
    bool toast;
    std::string text;
};

TEST_F(InsertControllerTest, EachFailureBecomesItsOutcomeFlagsAndFeedback) {
    SteinbergEndOffer offer;
    offer.target = DAWTarget::cubase;
    offer.question = "Am Kettenende einsetzen oder zwischen Slot 2 und 3?";
    const auto handoff = ProToolsSearchHandoff("Die Pro-Tools-Suche ist offen.", "Tape", DAWInsertPlan{});
    const auto mono =
        DAWInsertError::confirmMonoToStereo(DAWTrackSnapshot{"s", "t", "Bass", 1, DAWChannel::mono(), {}});
    const std::vector<Failure> cases{
        {"offer", DAWTarget::cubase, std::make_exception_ptr(offer), Outcome::choice, false, offer.question},
        {"widening", DAWTarget::proTools, std::make_exception_ptr(mono), Outcome::choice, false, mono.what()},
        {"search", DAWTarget::proTools, std::make_exception_ptr(handoff), Outcome::choice, false,
         handoff.what()},
        {"cancelled", DAWTarget::reaper, std::make_exception_ptr(CancellationError()), Outcome::cancelled,
         false, "Einsetzen abgebrochen."},
        {"permission", DAWTarget::proTools, std::make_exception_ptr(DAWInsertError(Kind::permission)),
         Outcome::failed, true, DAWInsertError::message(Kind::permission)},
        {"reaper setup", DAWTarget::reaper, std::make_exception_ptr(DAWInsertError(Kind::reaperSetup)),
         Outcome::failed, true, DAWInsertError::message(Kind::reaperSetup)},
        {"fl screen", DAWTarget::flStudio,
         std::make_exception_ptr(DAWInsertError(Kind::flSlotScreenRecording)), Outcome::failed, true,
         DAWInsertError::message(Kind::flSlotScreenRecording)},
        {"other", DAWTarget::reaper, std::make_exception_ptr(std::runtime_error("Socket zu.")),
         Outcome::failed, true, "Socket zu."},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        workspace = SimulatedWorkspace();
        feedback = RecordingInsertFeedback();
        make();
        run(failure.target);
        bridge->answers.push_back({std::chrono::seconds(1), std::nullopt, failure.error});
        insert(failure.target == DAWTarget::proTools ? aaxEQ : vst3EQ, failure.target);
        advance(std::chrono::seconds(1));
        EXPECT_FALSE(controller->busy());
        EXPECT_FALSE(controller->succeeded());
        EXPECT_EQ(controller->message(), failure.text);
        EXPECT_EQ(lastRecord().outcome, failure.outcome);
        EXPECT_EQ(lastRecord().message, failure.text);
        EXPECT_EQ(feedback.toasts.size(), failure.toast ? 1u : 0u);
        EXPECT_EQ(controller->steinbergEndRequest().has_value(), std::string(failure.name) == "offer");
        EXPECT_EQ(controller->wideningRequest().has_value(), std::string(failure.name) == "widening");
        EXPECT_EQ(controller->proToolsSearchIsOpen(), std::string(failure.name) == "search");
        EXPECT_EQ(controller->needsPermission(), std::string(failure.name) == "permission");
        EXPECT_EQ(controller->needsReaperSetup(), std::string(failure.name) == "reaper setup");
        EXPECT_EQ(controller->needsScreenRecording(), std::string(failure.name) == "fl screen");
        const bool guide =
            std::string(failure.name) == "permission" || std::string(failure.name) == "fl screen";
        EXPECT_EQ(feedback.guides.size(), guide ? 1u : 0u);
    }
}

TEST_F(InsertControllerTest, FreeSlotsOfANoRoomFailureArePickedIntoANewSlotInsert) {
    const Pid proTools = run(DAWTarget::proTools);
    bridge->fail(DAWInsertError::noRoom("am Kettenende", {ProToolsInsertSlot::a, ProToolsInsertSlot::b}));
    insert(aaxEQ, DAWTarget::proTools);
    settle();
    ASSERT_TRUE(controller->slotOffer());
    ASSERT_EQ(feedback.toasts.size(), 1u);
    EXPECT_EQ(feedback.toasts[0].offered,
              (std::vector<ProToolsInsertSlot>{ProToolsInsertSlot::a, ProToolsInsertSlot::b}));
    EXPECT_EQ(lastRecord().outcome, Outcome::failed);

    feedback.toasts[0].pick(ProToolsInsertSlot::b);
    EXPECT_FALSE(controller->slotOffer());
    settle();
    ASSERT_EQ(bridge->calls.size(), 2u);
    EXPECT_EQ(bridge->calls[1].operation, "slot");
    EXPECT_EQ(bridge->calls[1].slot, ProToolsInsertSlot::b);
    EXPECT_EQ(bridge->calls[1].pid, proTools);
    EXPECT_TRUE(controller->succeeded());

    // Without free slots there is nothing to offer.
    bridge->fail(DAWInsertError::noRoom("am Kettenende", {}));
    insert(aaxEQ, DAWTarget::proTools);
    settle();
    EXPECT_FALSE(controller->slotOffer());
    EXPECT_TRUE(feedback.toasts.back().offered.empty());
}

TEST_F(InsertControllerTest, EachArgumentReachesItsCapabilityInTheRoutingOrder) {
    const Pid proTools = run(DAWTarget::proTools);
    const Pid logic = run(DAWTarget::logic);
    const Pid cubase = run(DAWTarget::cubase);
    run(DAWTarget::reaper);
    const auto route = [&](const Plugin& plugin, DAWTarget target, DAWInsertController::Options options) {
        bridge->calls.clear();
        insert(plugin, target, std::move(options));
        settle();
        return bridge->calls.empty() ? std::string("none") : bridge->calls.front().operation;
    };
    DAWInsertController::Options options;
    options.channelPolicy = DAWQuickChannelPolicy::automatic();
    EXPECT_EQ(route(auOnly, DAWTarget::logic, options), "quickChannel");
    EXPECT_EQ(route(aaxEQ, DAWTarget::proTools, options), "insert"); // the policy is Logic's only
    options = {};
    options.proToolsSlot = ProToolsInsertSlot::d;
    options.variant = DAWInsertVariant::multiMono;
    EXPECT_EQ(route(aaxEQ, DAWTarget::proTools, options), "slot");
    options = {};
    options.variant = DAWInsertVariant::multiMono;
    EXPECT_EQ(route(auOnly, DAWTarget::logic, options), "variant");
    options = {};
    options.preset = "Vocal";
    EXPECT_EQ(route(vst3EQ, DAWTarget::reaper, options), "preset");
    EXPECT_EQ(bridge->calls.front().preset, "Vocal");
    options = {};
    options.proToolsChoice = ProToolsVariantChoice{};
    options.placement = ProToolsInsertPlacement{};
    options.variant = DAWInsertVariant::native;
    EXPECT_EQ(route(aaxEQ, DAWTarget::proTools, options), "choice");

    // An accepted end offer is carried out only for the request it was made for.
    SteinbergEndOffer offer;
    offer.target = DAWTarget::cubase;
    offer.pid = cubase;
    offer.pluginID = vst3EQ.id;
    options = {};
    options.confirmedEnd = offer;
    EXPECT_EQ(route(vst3EQ, DAWTarget::cubase, options), "confirmedEnd");
    options.confirmedEnd->pid = cubase + 1;
    EXPECT_EQ(route(vst3EQ, DAWTarget::cubase, options), "none");
    EXPECT_EQ(controller->message(), DAWInsertError::message(Kind::changed));
    (void)proTools, (void)logic;
}

TEST(DAWHostInsertBridge, RefusesEveryDAWWhoseBridgeThisVersionLacksAndRoutesArgumentsByTarget) {
    DAWHostInsertBridge host;
    const auto outcome = [](QCoro::Task<DAWInsertPlan> task) {
        std::string text;
        [](QCoro::Task<DAWInsertPlan> call, std::string& out) -> QCoro::Task<> {
            try {
                co_await std::move(call);
                out = "inserted";
            } catch (const std::exception& error) {
                out = error.what();
            }
        }(std::move(task), text);
        return text;
    };
    const Plugin plugin = testPlugin({PluginFormat::vst3}, "Clean EQ");
    for (auto target : allDAWTargets) {
        SCOPED_TRACE(daw::title(target));
        EXPECT_EQ(outcome(host.insert(plugin, {}, target, 1)),
                  "Das Einsetzen in " + daw::title(target) + " ist in dieser Version noch nicht verfügbar.");
    }
    EXPECT_EQ(outcome(host.insertWithPreset(plugin, {}, DAWTarget::logic, 1, "Vocal")),
              DAWInsertError::message(Kind::unsupportedKind));
    EXPECT_EQ(outcome(host.insertVariant(plugin, {}, DAWTarget::reaper, 1, DAWInsertVariant::monoToStereo)),
              DAWInsertError::message(Kind::unsupportedKind));
    EXPECT_EQ(outcome(host.insertConfirmedEnd(plugin, {}, DAWTarget::reaper, 1, SteinbergEndOffer{})),
              DAWInsertError::message(Kind::changed));
}

TEST(ProToolsVariantChoice, NamesEachVariantAndTheTrackFormatForNative) {
    ProToolsVariantChoice choice;
    choice.snapshot.channel = *DAWChannel::fromRaw("5.1");
    EXPECT_EQ(choice.title(DAWInsertVariant::native), "5.1 → 5.1");
    EXPECT_EQ(choice.title(DAWInsertVariant::monoToStereo), "Mono → Stereo");
    EXPECT_EQ(choice.title(DAWInsertVariant::multiMono), "Dual / Multi-Mono");
}

} // namespace
} // namespace qel::test
