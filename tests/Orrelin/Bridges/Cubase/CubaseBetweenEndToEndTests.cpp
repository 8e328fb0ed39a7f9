// "Dazwischen" end to end: the application's bridge moves inserts in the simulated MixConsole by
// guarded drags while the real MIDI Remote script, run by node against the fake API through JACK,
// reports what the console holds.
#include "CubaseHarness.h"
#include "PluginCore/Bridges/Cubase/SteinbergScreenReading.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Json.h"
#include "support/cubase/SimulatedMixConsole.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using K = DAWInsertError::Kind;

namespace {

const std::string verbID = "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D";
const std::string notLoaded = " Vellumo hat den neuen Effekt noch nicht geladen.";

Plugin proVerb() {
    Plugin p;
    p.name = "Pro Verb";
    p.manufacturer = "Acme Audio";
    p.id = Plugin::identity(p.name, p.manufacturer);
    p.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/Pro Verb.vst3", PluginFormat::vst3, "1.0",
                                 "com.acme.verb", std::vector<std::string>{"arm64"}, std::nullopt,
                                 "{" + verbID + "}");
    return p;
}

std::string scenario(const std::vector<std::string>& inserts) {
    std::string list;
    for (std::size_t i = 0; i < inserts.size(); ++i)
        list += std::string(i ? "," : "") + (inserts[i].empty() ? "null" : "\"" + inserts[i] + "\"");
    return "{\"channels\":[{\"name\":\"Vocals\",\"uid\":\"T-1\",\"inserts\":[" + list +
           "]}],\"plugins\":[{\"mPluginName\":\"Pro Verb\",\"mPluginVendor\":\"Acme Audio\","
           "\"mFormatVersion\":\"VST3\",\"mSubCategories\":\"Fx|Reverb\",\"mPluginUID\":\"{" +
           verbID + "}\"}]}";
}

struct Outcome {
    std::optional<DAWInsertPlan> plan;
    std::optional<SteinbergEndOffer> offer;
    std::optional<K> kind;
    std::string message;
};

// Cubase with the Vocals channel in its MixConsole and the user's editor of one insert in front.
struct Studio {
    Studio(std::vector<std::string> inserts, int editor) {
        world.startDAW(scenario(inserts));
        console = std::make_unique<SimulatedMixConsole>(world.scene, world.workspace, world.dawPid,
                                                        daw::bundleID(world.target), "Vocals", inserts,
                                                        [this](const std::string& line) { world.ask(line); });
        console->openEditor(editor);
    }

    Outcome insert(const std::optional<SteinbergEndOffer>& confirmed = std::nullopt,
                   std::stop_token stop = {}) {
        Outcome outcome;
        try {
            outcome.plan = world.connection->insert(proVerb(), {"Hall"}, world.dawPid, confirmed, stop);
        } catch (const DAWInsertError& error) {
            outcome.kind = error.kind();
            outcome.message = error.what();
        } catch (const SteinbergEndOffer& offer) {
            outcome.offer = offer;
            outcome.message = offer.what();
        }
        return outcome;
    }

    // The offer, then "Dazwischen".
    Outcome between(Outcome* offered = nullptr) {
        auto first = insert();
        if (offered)
            *offered = first;
        if (!first.offer || !first.offer->betweenSlot)
            return first;
        auto accepted = *first.offer;
        accepted.insertBetween = true;
        return insert(accepted);
    }

    std::vector<std::string> vocals(std::size_t count) {
        const auto state = json::parse(world.ask("state"));
        std::vector<std::string> names;
        for (const auto& slot : state.at("channels").asArray()[0].at("inserts").asArray())
            if (names.size() < count)
                names.push_back(slot.isNull() ? "" : slot.asString());
        return names;
    }

    CubaseWorld world;
    std::unique_ptr<SimulatedMixConsole> console;
};

std::vector<std::string> first(const std::vector<std::string>& names, std::size_t count) {
    return {names.begin(), names.begin() + std::ptrdiff_t(count)};
}

} // namespace

TEST(CubaseBetweenEndToEnd, InsertsBetweenTwoEffects) {
    Studio studio({"Comp", "EQ"}, 0);
    ASSERT_TRUE(studio.world.server.started()) << studio.world.server.log();
    Outcome offered;
    const auto outcome = studio.between(&offered);
    ASSERT_TRUE(offered.offer) << offered.message;
    EXPECT_EQ(offered.offer->betweenSlot, 1);
    EXPECT_EQ(offered.offer->betweenGap, 2);
    EXPECT_TRUE(
        offered.message.ends_with("\n\n«Dazwischen» verschiebt «EQ» auf Insert 3. Der neue Effekt kommt "
                                  "auf Insert 2. Vellumo prüft zuerst, ob beide Plätze auf derselben "
                                  "Faderseite liegen."))
        << offered.message;

    ASSERT_TRUE(outcome.plan) << outcome.message;
    EXPECT_EQ(outcome.plan->slotIndex, 1);
    EXPECT_EQ(outcome.plan->shiftedEffectCount, 1);
    EXPECT_EQ(studio.vocals(4), (std::vector<std::string>{"Comp", "Pro Verb", "EQ", ""}));
    EXPECT_EQ(first(studio.console->inserts(), 3), (std::vector<std::string>{"Comp", "", "EQ"}));
    EXPECT_EQ(studio.console->moves(), 1);
}

TEST(CubaseBetweenEndToEnd, MovesARunOfInsertsNextToTheGapFirst) {
    Studio studio({"Comp", "EQ", "Delay", "Chorus"}, 0);
    ASSERT_TRUE(studio.world.server.started()) << studio.world.server.log();
    Outcome offered;
    const auto outcome = studio.between(&offered);
    ASSERT_TRUE(offered.offer) << offered.message;
    EXPECT_TRUE(
        offered.message.ends_with("«Dazwischen» verschiebt 3 Effekte von Insert 2–4 auf 3–5. Der neue "
                                  "Effekt kommt auf Insert 2. Vellumo prüft zuerst die Faderseite aller "
                                  "betroffenen Plätze."))
        << offered.message;
    ASSERT_TRUE(outcome.plan) << outcome.message;
    EXPECT_EQ(outcome.plan->shiftedEffectCount, 3);
    EXPECT_EQ(studio.vocals(6), (std::vector<std::string>{"Comp", "Pro Verb", "EQ", "Delay", "Chorus", ""}));
    EXPECT_EQ(studio.console->moves(), 3);
}

TEST(CubaseBetweenEndToEnd, AFailureAfterAMoveNamesTheConfirmedMoves) {
    Studio studio({"Comp", "EQ", "Delay"}, 0);
    ASSERT_TRUE(studio.world.server.started()) << studio.world.server.log();
    // The user holds Shift from the second editor check on (the first move is done by then).
    int opened = 0;
    studio.console->onEditorOpened = [&](SimulatedMixConsole& console) {
        if (++opened == 2)
            console.scene_.holdModifiers(platform::ModifierFlag::shift);
    };
    const auto outcome = studio.between();
    EXPECT_EQ(outcome.message, "Die MixConsole bestätigte «Delay» von Insert 3 auf 4. " +
                                   DAWInsertError::message(K::changed) + notLoaded);
    EXPECT_EQ(studio.vocals(4), (std::vector<std::string>{"Comp", "EQ", "", "Delay"}));
    EXPECT_EQ(studio.console->moves(), 1);
}

TEST(CubaseBetweenEndToEnd, EveryFailedCheckLeavesTheInsertsWhereTheyWere) {
    struct Case {
        const char* what;
        std::function<void(Studio&)> arrange;
        std::string message;
        int drags;
    };
    const std::string changed = DAWInsertError::message(K::changed);
    const Case cases[] = {
        {"the console refuses the drag", [](Studio& s) { s.console->refuseDrags(); },
         "Die MixConsole hat keine Verschiebung gestartet. Der bisherige Effektplatz bleibt zur Prüfung "
         "sichtbar." +
             notLoaded,
         0},
        {"a window comes over the free row while the context menu is open",
         [](Studio& s) {
             s.console->onContextMenuOpened = [](SimulatedMixConsole& c) {
                 c.coverWith(4242, {110, 178, 40, 20});
             };
         },
         SteinbergInsertGesture::occlusionMessage + notLoaded, 0},
        {"the window is moved while the editor is open",
         [](Studio& s) {
             s.console->onEditorOpened = [](SimulatedMixConsole& c) {
                 c.scene_.moveWindow(c.window(), {130, 80});
             };
         },
         changed + notLoaded, 0},
        {"the zoom changes while the editor is open",
         [](Studio& s) { s.console->onEditorOpened = [](SimulatedMixConsole& c) { c.setPitch(22); }; },
         changed + notLoaded, 0},
        {"the user holds Shift",
         [](Studio& s) { s.world.scene.holdModifiers(platform::ModifierFlag::shift); }, changed + notLoaded,
         0},
        {"the user presses Escape mid-drag", [](Studio& s) { s.console->escapeAtDragStep = 6; },
         "Die MixConsole zeigt «EQ» weiterhin auf Insert 2 und Insert 3 als frei." + notLoaded, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Studio studio({"Comp", "EQ"}, 0);
        ASSERT_TRUE(studio.world.server.started()) << studio.world.server.log();
        auto offered = studio.insert();
        ASSERT_TRUE(offered.offer && offered.offer->betweenSlot) << offered.message;
        c.arrange(studio);
        auto accepted = *offered.offer;
        accepted.insertBetween = true;
        const auto outcome = studio.insert(accepted);
        EXPECT_EQ(outcome.kind, K::unavailable);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(studio.console->drags(), c.drags);
        EXPECT_EQ(studio.console->moves(), 0);
        EXPECT_EQ(studio.vocals(3), (std::vector<std::string>{"Comp", "EQ", ""}));
        studio.world.scene.holdModifiers(0);
    }
}

TEST(CubaseBetweenEndToEnd, ACancelledInsertLetsTheDragGoWhereItBegan) {
    Studio studio({"Comp", "EQ"}, 0);
    ASSERT_TRUE(studio.world.server.started()) << studio.world.server.log();
    auto offered = studio.insert();
    ASSERT_TRUE(offered.offer && offered.offer->betweenSlot) << offered.message;
    std::stop_source cancel;
    studio.console->onDragStep = [&](int step) {
        if (step == 4)
            cancel.request_stop();
    };
    auto accepted = *offered.offer;
    accepted.insertBetween = true;
    const auto outcome = studio.insert(accepted, cancel.get_token());
    // The wait after letting go is cancelled too, so the position cannot be confirmed.
    EXPECT_EQ(outcome.message,
              "Prüfe «EQ» auf Insert 2 und 3. Cubase konnte die Verschiebung nicht sicher bestätigen." +
                  notLoaded);
    EXPECT_FALSE(studio.world.scene.buttonDown(platform::MouseButton::left));
    EXPECT_EQ(studio.console->moves(), 0);
    EXPECT_EQ(studio.vocals(3), (std::vector<std::string>{"Comp", "EQ", ""}));
}

TEST(CubaseBetweenEndToEnd, ACaptionThatDoesNotMatchKeepsDazwischenClosed) {
    Studio studio({"Comp", "EQ"}, 0);
    ASSERT_TRUE(studio.world.server.started()) << studio.world.server.log();
    studio.console->setCaption("Vox");
    const auto offered = studio.insert();
    ASSERT_TRUE(offered.offer) << offered.message;
    EXPECT_FALSE(offered.offer->betweenSlot);
    EXPECT_EQ(offered.offer->betweenUnavailableReason, SteinbergScreenReading::positionMessage);
    EXPECT_TRUE(offered.message.ends_with("\n\n" + SteinbergScreenReading::positionMessage));
}
