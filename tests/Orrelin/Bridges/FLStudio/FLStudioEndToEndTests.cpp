// The FL Studio insert end to end: the application's connection, the real controller script in
// python3 against a fake of FL's modules, SysEx over a private JACK server, the picker fed with the
// keystrokes the simulated screen received.

#include "FLStudioWorld.h"
#include "PluginCore/Bridges/FLStudio/FLStudioProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Json.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

using namespace qel;
using qel::test::FLWorld;
namespace fs = std::filesystem;
using K = DAWInsertError::Kind;

namespace {

const char* const proQCID = "{72C4DB71-7A4D-459A-B97E-51745D84B39D}";

Plugin proQ() {
    Plugin p;
    p.name = "Pro-Q 3";
    p.manufacturer = "FabFilter";
    p.id = Plugin::identity(p.name, p.manufacturer);
    p.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/FabFilter Pro-Q 3.vst3", PluginFormat::vst3,
                                 "3.2", "com.fabfilter.Pro-Q.3", std::vector<std::string>{"arm64"},
                                 std::nullopt, std::string("72C4DB717A4D459AB97E51745D84B39D"));
    return p;
}

struct Outcome {
    std::optional<DAWInsertPlan> plan;
    std::optional<K> kind;
    std::string message;
};

Outcome insert(FLWorld& world) {
    Outcome outcome;
    try {
        outcome.plan = world.connection->insert(proQ(), {"EQ"}, world.flPid);
    } catch (const DAWInsertError& error) {
        outcome.kind = error.kind();
        outcome.message = error.what();
    }
    return outcome;
}

std::vector<std::string> slotsOf(FLWorld& world) {
    const auto state = json::parse(world.ask("state"));
    std::vector<std::string> names;
    for (const auto& slot : state.at("tracks").at("1").at("slots").asArray())
        names.push_back(slot.isString() ? slot.asString() : "");
    return names;
}

// Every file below the database, with its bytes.
std::map<std::string, std::string> tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_symlink())
            files[fs::relative(entry.path(), root).string()] =
                "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), root).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        } else
            files[fs::relative(entry.path(), root).string() + "/"] = "";
    }
    return files;
}

std::vector<std::string> freeSlotsFrom(std::vector<std::string> occupied) {
    occupied.resize(10);
    return occupied;
}

} // namespace

TEST(FLStudioEndToEnd, InsertsIntoTheFirstFreeSlotThroughThePickerAndRemovesItsCopy) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.registerPreset("Pro-Q 3", "FabFilter", proQCID);
    world.addPickerPreset("Effects/Dynamics/Compressor.fst", "FST-COMP");
    const auto databaseBefore = tree(world.database());
    world.connection->start();
    world.startFL(freeSlotsFrom({"Fruity Limiter"}));

    const Outcome outcome = insert(world);
    ASSERT_TRUE(outcome.plan) << outcome.message << "\n" << world.scene.transcript().text();
    EXPECT_EQ(outcome.plan->slotIndex, 1);
    EXPECT_EQ(outcome.plan->shiftedEffectCount, 0);
    EXPECT_EQ(outcome.plan->snapshot.trackName, "Vocals");
    EXPECT_EQ(outcome.plan->snapshot.trackID, "1");
    EXPECT_EQ(slotsOf(world), freeSlotsFrom({"Fruity Limiter", "Pro-Q 3"}));

    // The query reached FL as keystrokes to its process, one scalar each.
    std::string typed;
    for (const auto& line : world.scene.transcript().lines())
        if (line.find("] key 0 down \"") != std::string::npos)
            typed += line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
    EXPECT_EQ(typed, "Pro-Q 3");

    // Nothing but the (now empty) picker folder is left in FL's database; the script is installed.
    auto expected = databaseBefore;
    expected["Effects/QEL Orrelin/"] = "";
    EXPECT_EQ(tree(world.database()), expected);
    EXPECT_TRUE(fs::is_regular_file(world.userData() /
                                    "Settings/Hardware/QEL Orrelin Probe/device_QELOrrelinProbe.py"));
    EXPECT_TRUE(world.connection->isConnected());
}

TEST(FLStudioEndToEnd, MovesTheNewEffectUpBehindTheOpenEffect) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.registerPreset("Pro-Q 3", "FabFilter", proQCID);
    world.connection->start();
    world.startFL(freeSlotsFrom({"Fruity Limiter", "Fruity Delay 3", "Fruity Reeverb 2"}),
                  "\"focused_effect\":{\"track\":1,\"slot\":0}");

    const Outcome outcome = insert(world);
    ASSERT_TRUE(outcome.plan) << outcome.message << "\n" << world.scene.transcript().text();
    EXPECT_EQ(outcome.plan->slotIndex, 1);
    EXPECT_EQ(outcome.plan->shiftedEffectCount, 2);
    EXPECT_EQ(slotsOf(world),
              freeSlotsFrom({"Fruity Limiter", "Pro-Q 3", "Fruity Delay 3", "Fruity Reeverb 2"}));
    // Two menu picks, each with the click on the slot's menu button the pointer hovered.
    int clicks = 0, menuKeys = 0;
    for (const auto& line : world.scene.transcript().lines()) {
        clicks += line.find("mouse down (594, ") != std::string::npos;
        menuKeys += line.find("key 32 down \"u\"") != std::string::npos;
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(menuKeys, 2);
}

TEST(FLStudioEndToEnd, AMoveThatFLRefusesStopsWithWhereTheEffectIs) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.registerPreset("Pro-Q 3", "FabFilter", proQCID);
    world.connection->start();
    world.startFL(freeSlotsFrom({"Fruity Limiter", "Fruity Delay 3"}),
                  "\"focused_effect\":{\"track\":1,\"slot\":0},\"move_refuses\":true");

    const Outcome outcome = insert(world);
    EXPECT_EQ(outcome.kind, K::unavailable);
    EXPECT_EQ(outcome.message, "„Pro-Q 3“ ist bereits in Slot 3 auf „Vocals“. FL hat das weitere Verschieben "
                               "gestoppt. Prüfe die Kette, bevor du erneut einsetzt.");
}

TEST(FLStudioEndToEnd, AStaleHeartbeatIsNoConnection) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.registerPreset("Pro-Q 3", "FabFilter", proQCID);
    world.connection->start();
    world.startFL(freeSlotsFrom({}), "\"frozen\":true");
    world.clock.base.advance(std::chrono::seconds(10));

    const Outcome outcome = insert(world);
    EXPECT_EQ(outcome.kind, K::unavailable);
    EXPECT_EQ(outcome.message, FLStudioProtocol::connectionMessage());
    EXPECT_FALSE(fs::exists(world.database() / "Effects/QEL Orrelin"));
    EXPECT_FALSE(world.connection->isConnected());
}

TEST(FLStudioEndToEnd, AProjectThatIsLoadingIsAChangedTrack) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.registerPreset("Pro-Q 3", "FabFilter", proQCID);
    world.connection->start();
    world.startFL(freeSlotsFrom({}), "\"loading\":true");

    EXPECT_EQ(insert(world).kind, K::changed);
    EXPECT_FALSE(fs::exists(world.database() / "Effects/QEL Orrelin"));
    world.ask("loaded");
    const Outcome after = insert(world);
    ASSERT_TRUE(after.plan) << after.message;
    EXPECT_EQ(after.plan->slotIndex, 0);
}

TEST(FLStudioEndToEnd, AMissingOrLinkedPresetIsReportedBeforeFLIsTouched) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.connection->start();
    world.startFL(freeSlotsFrom({}));
    const std::string missing =
        "Im Plugin-Scan von FL Studio fehlt ein passender Effekt für «Pro-Q 3». Öffne in FL "
        "«Options → Manage plugins», klicke auf «Find installed plugins» und anschliessend in "
        "Vellumo erneut auf «Einsetzen».";
    Outcome outcome = insert(world);
    EXPECT_EQ(outcome.message, missing);

    // A registered preset that is a symbolic link is not taken.
    world.registerPreset("Elsewhere", "FabFilter", "");
    const fs::path vst3 = world.database() / "Installed/Effects/VST3";
    fs::create_symlink(vst3 / "Elsewhere.fst", vst3 / "Pro-Q 3.fst");
    outcome = insert(world);
    EXPECT_EQ(outcome.message, missing);

    // A linked preset in the picker's tree makes the search untrustworthy.
    fs::remove(vst3 / "Pro-Q 3.fst");
    world.registerPreset("Pro-Q 3", "FabFilter", proQCID);
    fs::create_directories(world.database() / "Effects/Mine");
    fs::create_symlink(vst3 / "Elsewhere.fst", world.database() / "Effects/Mine/Link.fst");
    outcome = insert(world);
    EXPECT_EQ(outcome.kind, K::ambiguous);
    EXPECT_EQ(slotsOf(world), freeSlotsFrom({}));
    EXPECT_FALSE(fs::exists(world.database() / "Effects/QEL Orrelin/Pro-Q 3.fst"));
}

TEST(FLStudioEndToEnd, APickerThatLoadsAnotherPluginIsNamedInTheReport) {
    FLWorld world;
    ASSERT_TRUE(world.server.started()) << world.server.log();
    world.registerPreset("Pro-Q 3", "FabFilter", proQCID);
    world.connection->start();
    world.startFL(freeSlotsFrom({"Fruity Limiter"}), "\"picker_loads\":\"Fruity Love Philter\"");

    const Outcome outcome = insert(world);
    EXPECT_EQ(outcome.kind, K::unavailable);
    EXPECT_EQ(outcome.message,
              "Slot 2 auf „Vocals“ enthält „Fruity Love Philter“. Prüfe den Effekt im FL-Mixer, "
              "bevor du erneut einsetzt.");
    EXPECT_FALSE(fs::exists(world.database() / "Effects/QEL Orrelin/Pro-Q 3.fst"));
}
