// The application's Cubase and Nuendo bridge against the real MIDI Remote script in node, through
// the application's real "Orrelin Cubase"/"Orrelin Nuendo" ports on a JACK server of the test.
#include "CubaseHarness.h"
#include "Orrelin/Bridges/Cubase/SteinbergInsertDialog.h"
#include "PluginCore/Bridges/Cubase/SteinbergOffer.h"
#include "PluginCore/Bridges/Cubase/SteinbergScreenReading.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using K = DAWInsertError::Kind;

namespace {

// Used in braces both for the installed plug-in and for its catalogue entry, so the two carry the
// same class id.
const std::string verbID = "0A1B2C3D4E5F6A7B8C9D0E1F2A3B4C5D";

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

// "Vocals" with the named inserts and "Bass"; a catalogue of 45 entries (three pages) holding
// Pro Verb under its class id.
std::string scenario(const std::vector<std::string>& inserts, const std::string& hostVersion = "16.0.20",
                     const std::string& extra = "") {
    // An empty name stands for a free slot and becomes null, so {"", "Comp"} gives [null,"Comp"].
    // Names are pasted in unescaped and must not contain quotes or backslashes.
    std::string list;
    for (std::size_t i = 0; i < inserts.size(); ++i)
        list += std::string(i ? "," : "") + (inserts[i].empty() ? "null" : "\"" + inserts[i] + "\"");
    std::string plugins;
    // 44 fillers plus Pro Verb make the 45 entries. Pro Verb comes last and therefore lies on the
    // last page; it also closes the list without a comma.
    for (int i = 0; i < 44; ++i)
        plugins += "{\"mPluginName\":\"Filler " + std::to_string(i) +
                   "\",\"mPluginVendor\":\"Other\",\"mFormatVersion\":\"VST3\",\"mSubCategories\":\"Fx\","
                   "\"mPluginUID\":\"U" +
                   std::to_string(i) + "\"},";
    plugins += "{\"mPluginName\":\"Pro Verb\",\"mPluginVendor\":\"Acme Audio\",\"mFormatVersion\":\"VST3\","
               "\"mSubCategories\":\"Fx|Reverb\",\"mPluginUID\":\"{" +
               verbID + "}\"}";
    // The extra text follows the plugins array directly, so it has to bring its own leading comma,
    // as in ,"reselect_before_insert":1.
    return "{\"host_version\":\"" + hostVersion +
           "\",\"channels\":[{\"name\":\"Vocals\",\"uid\":\"T-1\",\"inserts\":[" + list +
           "]},{\"name\":\"Bass\",\"uid\":\"T-2\",\"inserts\":[]}],\"plugins\":[" + plugins + "]" + extra +
           "}";
}

// After insert() exactly one of plan, kind and offer is set. The message stays empty when there is
// a plan.
struct Outcome {
    std::optional<DAWInsertPlan> plan;
    std::optional<K> kind;
    std::optional<SteinbergEndOffer> offer;
    std::string message;
};

// Turns the two exceptions the connection uses for refusals and questions into values a test can
// compare; other exceptions still end the test. An offer from a first call can be passed back as
// confirmed to answer its question.
Outcome insert(CubaseWorld& world, const std::optional<SteinbergEndOffer>& confirmed = std::nullopt) {
    Outcome outcome;
    try {
        outcome.plan = world.connection->insert(proVerb(), {"Hall"}, world.dawPid, confirmed);
    } catch (const DAWInsertError& error) {
        outcome.kind = error.kind();
        outcome.message = error.what();
    } catch (const SteinbergEndOffer& offer) {
        outcome.offer = offer;
        outcome.message = offer.what();
    }
    return outcome;
}

// Asks the child for its state, so the result shows what the script's side holds and not what the
// bridge believes. Channel 0 is "Vocals" in the scenario, and a free slot reads as "".
std::vector<std::string> vocals(CubaseWorld& world) {
    const auto state = json::parse(world.ask("state"));
    std::vector<std::string> names;
    for (const auto& slot : state.at("channels").asArray()[0].at("inserts").asArray())
        names.push_back(slot.isNull() ? "" : slot.asString());
    return names;
}

// Grants Accessibility and opens a window of the DAW's process under this title. A title such as
// "Vocals: Ins. 1 - Comp" names the track, the insert counted from 1 and the plug-in.
void focusEditor(CubaseWorld& world, const std::string& title) {
    world.permissions.setAccessibility(true);
    world.scene.app(world.dawPid, daw::bundleID(world.target), daw::title(world.target)).window(title);
}

// Presses the button at `index` of the dialog's alert.
std::optional<SteinbergInsertDialog::Destination> press(const SteinbergInsertDialog& dialog, int index) {
    // Each press builds a new alert, so one dialog can be pressed several times without an earlier
    // choice carrying over. The button is clicked directly, without running the alert's event
    // loop. An index without a button gives nullopt, just like a button that stands for no
    // destination.
    auto alert = dialog.makeAlert();
    auto* button = alert->findChild<QAbstractButton*>(QString("destination%1").arg(index));
    if (!button)
        return std::nullopt;
    button->click();
    return dialog.destination(*alert);
}

} // namespace

TEST(CubaseEndToEnd, InsertsAtTheFirstFreeSlotInCubaseAndNuendo) {
    // The version has to equal the one CubaseWorld writes into the bundle for that target, because
    // a differing host version is refused, as a later test shows.
    for (const auto& [target, version] :
         {std::pair{DAWTarget::cubase, "16.0.20"}, {DAWTarget::nuendo, "15.0.10"}}) {
        SCOPED_TRACE(daw::title(target));
        CubaseWorld world(target);
        ASSERT_TRUE(world.server.started()) << world.server.log();
        world.startDAW(scenario({"Comp", "EQ"}, version));
        const auto portName = "Orrelin " + daw::title(target);
        EXPECT_EQ(world.ask("detection"), "[\"" + portName + "\",\"" + portName + "\"]");
        EXPECT_NO_THROW(world.connection->status());

        const auto outcome = insert(world);
        ASSERT_TRUE(outcome.plan) << outcome.message;
        // Slot indices count from 0: Comp is 0, EQ is 1, and the first free slot is 2.
        EXPECT_EQ(outcome.plan->slotIndex, 2);
        EXPECT_EQ(outcome.plan->snapshot.trackName, "Vocals");
        const auto names = vocals(world);
        // The fourth slot is compared as well, to show that the plug-in was loaded just once.
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
                  (std::vector<std::string>{"Comp", "EQ", "Pro Verb", ""}));
        // The three catalogue pages of this preparation were stored.
        EXPECT_TRUE(fs::exists(world.connection->directory() / "catalog-2.json"));
        // The page files count from 0, so the third page is catalog-2 and a catalog-3 would mean a
        // fourth.
        EXPECT_FALSE(fs::exists(world.connection->directory() / "catalog-3.json"));
    }
}

// The editor of insert 1 is open, but EQ already occupies the place behind it, so the first call
// loads nothing and throws an offer. The test then follows the three ways to answer it:
// cancelling, forcing the place in between, and accepting the end of the chain.
TEST(CubaseEndToEnd, AnOpenEditorWithAnOccupiedSuccessorOffersTheEndOfTheChain) {
    CubaseWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.startDAW(scenario({"Comp", "EQ"}));
    focusEditor(world, "Vocals: Ins. 1 - Comp");

    const auto first = insert(world);
    ASSERT_TRUE(first.offer) << first.message;
    // Index 2 here is the "Insert 3" of the message, which counts from 1.
    EXPECT_EQ(first.offer->slot, 2);
    EXPECT_EQ(first.offer->betweenSlot, std::nullopt);
    // No MixConsole window is shown, so "Dazwischen" stays closed with the reading advice.
    EXPECT_EQ(first.message,
              "Hinter «Comp» (Insert 1) liegt bereits «EQ» (Insert 2). Auf «Vocals» ist Insert 3 "
              "der erste freie Platz hinter dem letzten Effekt.\n\n" +
                  SteinbergScreenReading::readingMessage);
    EXPECT_EQ(vocals(world)[2], "");

    // The quick launcher's dialog for this offer: the end of the chain alone.
    const auto dialog = SteinbergInsertDialog::forOffer("Pro Verb", *first.offer);
    ASSERT_EQ(dialog.destinations(),
              (std::vector<SteinbergInsertDialog::Destination>{SteinbergInsertDialog::Destination::end}));
    EXPECT_EQ(press(dialog, 1), std::nullopt); // "Abbrechen"

    // "Dazwischen" forced on an offer without a verified between slot: refused, nothing loaded.
    auto between = *first.offer;
    // Changed on a copy, so the first offer stays as it was thrown and can still be confirmed
    // below.
    between.insertBetween = true;
    const auto refused = insert(world, between);
    EXPECT_EQ(refused.kind, K::changed);
    EXPECT_EQ(vocals(world)[2], "");

    ASSERT_EQ(press(dialog, 0), SteinbergInsertDialog::Destination::end);
    // The unchanged offer goes back in as the confirmation, and the same call that threw before
    // now returns a plan.
    const auto confirmed = insert(world, *first.offer);
    ASSERT_TRUE(confirmed.plan) << confirmed.message;
    EXPECT_EQ(confirmed.plan->slotIndex, 2);
    EXPECT_EQ(vocals(world)[2], "Pro Verb");
}

TEST(CubaseEndToEnd, TheEditorInFocusIsFoundThroughTheInsertViewerWithoutItsWindowTitle) {
    // No Accessibility, so no window title: the script's insert viewer that follows the focused
    // plug-in window names the editor of insert 2, and the plug-in goes right behind it.
    CubaseWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    // Insert 1 is left free on purpose: slot 0 would also have room, so the expected index 2 shows
    // that the plug-in went behind Comp.
    world.startDAW(scenario({"", "Comp"}));
    // The command counts inserts from 1, so "editor 2" means Comp at index 1, and the place right
    // behind it is index 2.
    EXPECT_EQ(world.ask("editor 2"), "ok");
    const auto outcome = insert(world);
    ASSERT_TRUE(outcome.plan) << outcome.message;
    EXPECT_EQ(outcome.plan->slotIndex, 2);
    const auto names = vocals(world);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"", "Comp", "Pro Verb"}));
}

// Four refusals, each in a block of its own, so that one world with its server, child process and
// environment variables is gone before the next is built.
TEST(CubaseEndToEnd, AFullChainAWrongVersionAStaleStatusAndASelectionChange) {
    {
        CubaseWorld world;
        ASSERT_TRUE(world.server.started());
        std::vector<std::string> full;
        // Sixteen named inserts leave no free slot in the chain.
        for (int i = 0; i < 16; ++i)
            full.push_back("FX" + std::to_string(i));
        world.startDAW(scenario(full));
        const auto outcome = insert(world);
        EXPECT_EQ(outcome.kind, K::noFreeSlot);
        EXPECT_EQ(outcome.message, DAWInsertError::message(K::noFreeSlot));
    }
    {
        CubaseWorld world;
        ASSERT_TRUE(world.server.started());
        // The bundle of a Cubase world says 16.0.20 while the script reports 15.0.10. The
        // insertion is refused with the setup message before a single request goes out.
        world.startDAW(scenario({"Comp"}, "15.0.10"));
        const auto outcome = insert(world);
        EXPECT_EQ(outcome.kind, K::unavailable);
        EXPECT_EQ(outcome.message, world.connection->configuration().setupMessage());
        EXPECT_EQ(world.connection->requestsSent(), 0u);
    }
    {
        CubaseWorld world;
        ASSERT_TRUE(world.server.started());
        world.startDAW(scenario({"Comp"}));
        world.ask("freeze");
        // Lets the last status grow 3.5 seconds old. The child still has to answer this advance
        // although it is frozen, since catchUp throws without an "ok" line.
        world.advance(3.5);
        const auto outcome = insert(world);
        EXPECT_EQ(outcome.message, world.connection->configuration().setupMessage());
        EXPECT_EQ(world.connection->requestsSent(), 0u);
    }
    {
        CubaseWorld world;
        ASSERT_TRUE(world.server.started());
        // Here the preparation goes through and the selection changes before the insertion, so the
        // refusal comes late. Slot 1, the first free one behind Comp, must still be empty
        // afterwards.
        world.startDAW(scenario({"Comp"}, "16.0.20", ",\"reselect_before_insert\":1"));
        const auto outcome = insert(world);
        EXPECT_EQ(outcome.kind, K::changed) << outcome.message;
        EXPECT_EQ(outcome.message, DAWInsertError::message(K::changed));
        EXPECT_EQ(vocals(world)[1], "");
    }
}

TEST(CubaseEndToEnd, ASecondInstanceCannotTakeTheSameDAWsPorts) {
    CubaseWorld world;
    ASSERT_TRUE(world.server.started());
    // Only the connection is started, not the script. The clock therefore has no child to talk to,
    // and a wait merely moves the simulated time.
    world.connection->start();
    auto second = world.secondInstance();
    try {
        second->start();
        // Reached only when start returns without throwing, which would mean both instances hold
        // the ports.
        ADD_FAILURE() << "the second instance opened the ports";
    } catch (const DAWInsertError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Eine andere Orrelin-Instanz hält die Cubase-Verbindung offen. Schließe diese zuerst.");
    }
    // The failed attempt must leave the first instance's connection untouched.
    EXPECT_TRUE(world.connection->isConnected());
    EXPECT_FALSE(second->isConnected());
    // The other DAW has its own lock and ports.
    CubaseConnection nuendo(DAWTarget::nuendo,
                            CubaseConnection::Services{world.clock, *world.ports, world.workspace,
                                                       world.scene, world.permissions},
                            world.locations);
    // Starts on the same home folder and JACK server while the Cubase connection is still open.
    EXPECT_NO_THROW(nuendo.start());
}
