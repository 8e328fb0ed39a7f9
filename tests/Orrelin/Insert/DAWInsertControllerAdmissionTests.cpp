// The admission of a single insert, step by step, in its order: each refusal stops the request
// before the later steps, and an admitted request activates the DAW and reaches the driver.

#include "InsertControllerFixture.h"

namespace qel::test {
namespace {

using Outcome = DAWInsertFeedback::Outcome;
using Kind = DAWInsertError::Kind;

TEST_F(InsertControllerTest, SecondRequestWhileOneRunsIsIgnoredAndLeavesTheRunningStateAlone) {
    run(DAWTarget::proTools);
    bridge->succeed(std::nullopt, std::chrono::seconds(5));
    insert(aaxEQ, DAWTarget::proTools);
    settle();
    ASSERT_TRUE(controller->busy());
    const std::string running = controller->message();
    feedback.inBackground = false; // the busy toast shows in front as well
    uses.clear();

    insert(vst3EQ, DAWTarget::proTools);

    EXPECT_EQ(lastRecord().outcome, Outcome::ignored);
    EXPECT_EQ(lastRecord().source, "Insert");
    EXPECT_EQ(lastRecord().message, "Läuft noch: «Tape Echo». Klicke danach erneut.");
    ASSERT_EQ(feedback.toasts.size(), 1u);
    EXPECT_EQ(feedback.toasts[0].kind, DAWInsertFeedback::ToastKind::info);
    EXPECT_EQ(feedback.toasts[0].seconds, 3.0);
    EXPECT_EQ(controller->message(), running);
    EXPECT_EQ(controller->pluginID(), aaxEQ.id);
    EXPECT_TRUE(uses.empty()); // a busy refusal counts nothing
    advance(std::chrono::seconds(5));
    EXPECT_FALSE(controller->busy());
    EXPECT_EQ(bridge->calls.size(), 1u);
}

struct Refusal {
    const char* name;
    std::function<void(InsertControllerTest&)> setUp;
    Plugin plugin;
    DAWTarget target;
    DAWInsertController::Options options;
    std::vector<std::string> categories;
    std::string text;
};

class AdmissionRefusals : public InsertControllerTest {};

TEST_F(AdmissionRefusals, EachCheckRefusesWithItsTextBeforeAnythingIsActivated) {
    const auto runAll = [](InsertControllerTest& t) {
        for (auto target : allDAWTargets)
            t.workspace.start(daw::bundleID(target), daw::title(target));
    };
    DAWInsertController::Options slotC;
    slotC.proToolsSlot = ProToolsInsertSlot::c;
    DAWInsertController::Options stereo;
    stereo.variant = DAWInsertVariant::monoToStereo;
    const Plugin instrument = testPlugin({PluginFormat::au, PluginFormat::vst3}, "Big Synth");
    const std::vector<Refusal> cases{
        {"format",
         runAll,
         auOnly,
         DAWTarget::proTools,
         {},
         {"EQ"},
         DAWInsertError::message(Kind::incompatible)},
        {"kind",
         runAll,
         instrument,
         DAWTarget::logic,
         {},
         {"Instrument"},
         DAWInsertError::message(Kind::unsupportedKind)},
        {"slot outside Pro Tools",
         runAll,
         aaxEQ,
         DAWTarget::logic,
         slotC,
         {"EQ"},
         DAWInsertError::message(Kind::unsupportedKind)},
        {"variant outside Pro Tools and Logic",
         runAll,
         vst3EQ,
         DAWTarget::reaper,
         stereo,
         {"EQ"},
         DAWInsertError::message(Kind::unsupportedKind)},
        {"two instances",
         [](InsertControllerTest& t) {
             t.run(DAWTarget::reason);
             t.run(DAWTarget::reason);
         },
         vst3EQ,
         DAWTarget::reason,
         {},
         {"EQ"},
         "Öffne genau eine Instanz von Reason, damit das Ziel eindeutig bleibt."},
        {"not running",
         [](InsertControllerTest&) {},
         vst3EQ,
         DAWTarget::reaper,
         {},
         {"EQ"},
         "Öffne REAPER, lade ein Projekt und wähle genau eine Spur aus."},
    };
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        workspace = SimulatedWorkspace();
        feedback = RecordingInsertFeedback();
        uses.clear();
        make();
        refusal.setUp(*this);
        controller->insert(refusal.plugin, refusal.categories, refusal.target, refusal.options);
        settle();
        EXPECT_EQ(controller->message(), refusal.text);
        EXPECT_FALSE(controller->busy());
        EXPECT_FALSE(controller->succeeded());
        EXPECT_EQ(controller->pluginID(), refusal.plugin.id);
        ASSERT_EQ(feedback.records.size(), 1u);
        EXPECT_EQ(lastRecord().outcome, Outcome::failed);
        EXPECT_EQ(lastRecord().target, refusal.target);
        ASSERT_EQ(feedback.toasts.size(), 1u);
        EXPECT_EQ(feedback.toasts[0].kind, DAWInsertFeedback::ToastKind::failure);
        // The request was counted as a use, not as an insert.
        ASSERT_EQ(uses.size(), 1u);
        EXPECT_FALSE(uses[0].second);
        EXPECT_TRUE(workspace.activations.empty());
        EXPECT_TRUE(bridge->calls.empty());
    }
}

TEST_F(InsertControllerTest, ProToolsAndLogicTakeTheirFirstInstance) {
    const Pid first = run(DAWTarget::proTools);
    run(DAWTarget::proTools);
    insert(aaxEQ, DAWTarget::proTools);
    settle();
    ASSERT_EQ(bridge->calls.size(), 1u);
    EXPECT_EQ(bridge->calls[0].pid, first);
    EXPECT_EQ(workspace.activations, std::vector<Pid>{first});
    EXPECT_EQ(workspace.yields, std::vector<Pid>{first});
}

TEST_F(InsertControllerTest, AccessibilityIsAskedOnlyOfTheDAWsDrivenThroughIt) {
    trusted = false;
    run(DAWTarget::proTools);
    run(DAWTarget::ableton);

    insert(vst3EQ, DAWTarget::ableton);
    settle();
    EXPECT_FALSE(controller->needsPermission());
    EXPECT_EQ(bridge->operations(), std::vector<std::string>{"insert"});

    insert(aaxEQ, DAWTarget::proTools);
    settle();
    EXPECT_TRUE(controller->needsPermission());
    EXPECT_EQ(controller->message(), DAWInsertError::message(Kind::permission));
    EXPECT_EQ(lastRecord().outcome, Outcome::failed);
    EXPECT_EQ(feedback.guides,
              (std::vector<std::pair<DAWPermissionGuide, bool>>{{DAWPermissionGuide::accessibility, true}}));
    EXPECT_EQ(bridge->calls.size(), 1u);
}

TEST_F(InsertControllerTest, ReasonWithoutScreenRecordingIsRefusedWithTheGuideButNoToast) {
    screenRecording = false;
    run(DAWTarget::reason);
    insert(vst3EQ, DAWTarget::reason);
    settle();
    EXPECT_TRUE(controller->needsScreenRecording());
    EXPECT_EQ(controller->message(), DAWInsertError::message(Kind::reasonScreenRecording));
    ASSERT_EQ(feedback.records.size(), 1u);
    EXPECT_EQ(lastRecord().outcome, Outcome::failed);
    EXPECT_EQ(lastRecord().message, DAWInsertError::message(Kind::reasonScreenRecording));
    EXPECT_TRUE(feedback.toasts.empty());
    EXPECT_EQ(feedback.guides, (std::vector<std::pair<DAWPermissionGuide, bool>>{
                                   {DAWPermissionGuide::screenRecording, true}}));
    EXPECT_FALSE(controller->busy());
    EXPECT_TRUE(bridge->calls.empty());
}

TEST_F(InsertControllerTest, AdmittedRequestLogsItsStartShowsProgressAndActivatesAsTheDAWNeeds) {
    const Pid proTools = run(DAWTarget::proTools);
    const Pid logic = run(DAWTarget::logic);
    const Pid bitwig = run(DAWTarget::bitwig);
    bridge->succeed(std::nullopt, std::chrono::seconds(1));
    DAWInsertController::Options slotC;
    slotC.proToolsSlot = ProToolsInsertSlot::c;
    insert(aaxEQ, DAWTarget::proTools, slotC);
    EXPECT_TRUE(controller->busy());
    EXPECT_EQ(controller->message(), "Prüfe ausgewählte Spur und Insert C …");
    EXPECT_EQ(feedback.records[0].outcome, Outcome::started);
    EXPECT_EQ(feedback.records[0].message, "");
    EXPECT_EQ(workspace.activations, std::vector<Pid>{proTools});
    EXPECT_TRUE(bridge->calls.empty()); // the task runs after `insert` returned
    advance(std::chrono::seconds(1));

    // Logic Pro brings itself forward; a prepared Pro Tools choice leaves Pro Tools where it is.
    insert(auOnly, DAWTarget::logic);
    advance(std::chrono::seconds(1));
    DAWInsertController::Options choice;
    choice.proToolsChoice = ProToolsVariantChoice{};
    choice.proToolsChoice->pid = proTools;
    insert(aaxEQ, DAWTarget::proTools, choice);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(workspace.activations, std::vector<Pid>{proTools});
    (void)logic;

    insert(vst3EQ, DAWTarget::bitwig);
    EXPECT_EQ(controller->message(), "Prüfe Zielspur und Einfügeposition in Bitwig Studio …");
    EXPECT_EQ(workspace.activations, (std::vector<Pid>{proTools, bitwig}));
    settle();

    // An instance in front already is left alone.
    workspace.bringToFront(bitwig);
    workspace.activations.clear();
    insert(vst3EQ, DAWTarget::bitwig);
    settle();
    EXPECT_TRUE(workspace.activations.empty());
}

} // namespace
} // namespace qel::test
