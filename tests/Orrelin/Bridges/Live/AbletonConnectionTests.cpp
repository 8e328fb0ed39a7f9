// The exchange files and the installation, each step on real files in a temporary home folder.
#include "LiveHarness.h"
#include "Orrelin/Bridges/Live/AbletonConnectionView.h"
#include "Orrelin/Bridges/Live/AbletonMessages.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using K = DAWInsertError::Kind;

namespace {

const std::string header =
    R"("version":1,"host":"ableton-live","instance":"11111111-2222-4333-8444-555555555555")";
const std::string snapshotJSON =
    R"({"song":"17","track":"42","name":"Vocals","kind":"audio","selected_count":1,"devices":[]})";

std::string message(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class AbletonConnectionTest : public ::testing::Test {
protected:
    LiveWorld world;
    void SetUp() override { files::createPrivateDirectories(world.exchange()); }
    void reply(const std::string& name, const std::string& body) {
        std::ofstream(world.exchange() / (name + ".json"), std::ios::binary) << body;
    }
    void status(double age, const std::string& more = R"(,"rebind_on_load":1)") {
        reply("status",
              "{" + header + ",\"time\":" + std::to_string(world.clock.wallSeconds() - age) + more + "}");
    }
};

} // namespace

TEST_F(AbletonConnectionTest, ReplyFilesAreCheckedBeforeTheyCount) {
    auto& c = *world.connection;
    reply("prepared", "{" + header + "}");
    EXPECT_NO_THROW(c.read("prepared"));
    const std::pair<const char*, std::string> refused[] = {
        {"version 2",
         R"({"version":2,"host":"ableton-live","instance":"11111111-2222-4333-8444-555555555555"})"},
        {"other host", R"({"version":1,"host":"bitwig","instance":"11111111-2222-4333-8444-555555555555"})"},
        {"no UUID", R"({"version":1,"host":"ableton-live","instance":"run-1"})"},
        {"array", "[1]"},
        {"truncated", "{" + header},
    };
    for (const auto& [what, body] : refused) {
        reply("prepared", body);
        EXPECT_EQ(message([&] { c.read("prepared"); }), ableton::connectMessage) << what;
    }
    // Exactly 1,000,000 bytes are read; one more is refused unread.
    std::string big = "{" + header + ",\"pad\":\"";
    big += std::string(1'000'000 - big.size() - 2, 'x') + "\"}";
    reply("prepared", big);
    EXPECT_NO_THROW(c.read("prepared"));
    reply("prepared", big + " ");
    EXPECT_EQ(message([&] { c.read("prepared"); }), ableton::connectMessage);
    // A link to a good file is not the script's file.
    reply("elsewhere", "{" + header + "}");
    fs::remove(world.exchange() / "prepared.json");
    fs::create_symlink(world.exchange() / "elsewhere.json", world.exchange() / "prepared.json");
    EXPECT_EQ(message([&] { c.read("prepared"); }), ableton::connectMessage);
}

TEST_F(AbletonConnectionTest, StatusFreshness) {
    auto& c = *world.connection;
    status(2.9);
    EXPECT_TRUE(c.isConnected());
    for (const double age : {3.0, -3.0}) {
        status(age);
        EXPECT_EQ(message([&] { c.status(); }), ableton::notAnsweringMessage) << age;
        EXPECT_FALSE(c.isConnected());
    }
    status(0, "");
    EXPECT_FALSE(c.isConnected());
    reply("status", "{" + header + ",\"time\":\"now\"}");
    EXPECT_EQ(message([&] { c.status(); }), ableton::connectMessage);
}

TEST_F(AbletonConnectionTest, SendHandsOverOneRequestPrivately) {
    auto& c = *world.connection;
    json::Value fields = json::Value::object();
    fields.set("id", "mine");
    fields.set("placement", "after-selected");
    const std::string id = c.send("prepare", "I-1", fields);
    const auto request = json::parse(readFile(world.exchange() / "request.json"));
    EXPECT_EQ(request.at("id").asString(), id);
    EXPECT_EQ(request.asObject().size(), 5u);
    EXPECT_EQ(request.at("action").asString(), "prepare");
    EXPECT_NEAR(request.at("expires").asDouble(), world.clock.wallSeconds() + 4.0, 0.001);
    EXPECT_EQ(permissions(world.exchange() / "request.json"), 0600u);
    EXPECT_EQ(permissions(world.exchange()), 0700u);
    // The slot is taken: the second request is refused and leaves nothing behind.
    EXPECT_EQ(message([&] { c.send("insert", "I-1", json::Value::object()); }),
              ableton::pendingRequestMessage);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(world.exchange()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(AbletonConnectionTest, ReceiptStates) {
    const auto outcome = [](const std::string& body) {
        return message([&] { AbletonConnection::check(json::parse(body)); });
    };
    EXPECT_EQ(outcome(R"({"state":"done"})"), "");
    EXPECT_EQ(outcome(R"({"state":"unconfirmed"})"), DAWInsertError::message(K::unconfirmed));
    EXPECT_EQ(outcome(R"({"state":"failed","error":"the target changed meanwhile"})"),
              DAWInsertError::message(K::changed));
    EXPECT_EQ(outcome(R"({"state":"failed","error":"context changed"})"),
              DAWInsertError::message(K::changed));
    EXPECT_EQ(outcome(R"({"state":"failed","error":"no free slot"})"),
              DAWInsertError::message(K::noFreeSlot));
    EXPECT_EQ(outcome(R"({"state":"sent"})"), ableton::abortedMessage("Keine Bestätigung"));
    EXPECT_EQ(outcome(R"({"error":"Target Changed"})"), ableton::abortedMessage("Target Changed"));
}

TEST_F(AbletonConnectionTest, UserLibraryFromLivesPreferences) {
    const fs::path source = world.connection->locations().scripts.value();
    const auto cfg = [&](const std::string& project) {
        world.dir.write("Library/Preferences/Ableton/Live 12.4.1/Library.cfg",
                        "<Ableton><ContentLibrary><UserLibrary>" + project +
                            "</UserLibrary></ContentLibrary></Ableton>");
    };
    const auto install = [&](std::optional<std::string> version = "12.4.1") {
        return message([&] { AbletonConnection::installScripts(source, world.home, version); });
    };
    const std::string unreadable = ableton::unreadableLibraryMessage;
    const std::pair<const char*, std::string> bad[] = {
        {"ProjectName .",
         R"(<LibraryProject><ProjectPath Value="/tmp"/><ProjectName Value="."/></LibraryProject>)"},
        {"ProjectName ..",
         R"(<LibraryProject><ProjectPath Value="/tmp"/><ProjectName Value=".."/></LibraryProject>)"},
        {"slash in name",
         R"(<LibraryProject><ProjectPath Value="/tmp"/><ProjectName Value="a/b"/></LibraryProject>)"},
        {"relative path",
         R"(<LibraryProject><ProjectPath Value="tmp"/><ProjectName Value="L"/></LibraryProject>)"},
        {"two projects",
         R"(<LibraryProject><ProjectPath Value="/tmp"/><ProjectName Value="L"/></LibraryProject>)"
         R"(<LibraryProject><ProjectPath Value="/tmp"/><ProjectName Value="L"/></LibraryProject>)"},
        {"no project", ""},
    };
    for (const auto& [what, project] : bad) {
        cfg(project);
        EXPECT_EQ(install(), unreadable) << what;
    }
    // An unplugged drive is named; the default location is taken even before it exists.
    cfg(R"(<LibraryProject><ProjectPath Value="/Volumes/Audio/Ableton"/><ProjectName Value="User Library"/></LibraryProject>)");
    EXPECT_EQ(install(), ableton::unreachableLibraryMessage("User Library"));
    EXPECT_EQ(install("12/4"), "");
    EXPECT_TRUE(fs::exists(world.home / "Music/Ableton/User Library/Remote Scripts/QEL_Orrelin/__init__.py"));
    fs::remove_all(world.home / "Music");
    cfg("<LibraryProject><ProjectPath Value=\"" + (world.home / "Music/Ableton/x/..").string() +
        "\"/><ProjectName Value=\"User Library\"/></LibraryProject>");
    EXPECT_EQ(install(), "");
    const fs::path installed = world.home / "Music/Ableton/User Library/Remote Scripts/QEL_Orrelin/bridge.py";
    const auto written = fs::last_write_time(installed);
    fs::last_write_time(installed, written - std::chrono::hours(1));
    EXPECT_EQ(install(), "");
    EXPECT_EQ(fs::last_write_time(installed), written - std::chrono::hours(1)) << "unchanged files stay";
    // Live's preferences file up to 8,000,000 bytes is read, a larger one is not.
    std::string padded =
        "<Ableton><ContentLibrary><UserLibrary><LibraryProject><ProjectPath Value=\"" +
        (world.home / "Music/Ableton").string() +
        "\"/><ProjectName Value=\"User Library\"/></LibraryProject></UserLibrary></ContentLibrary>"
        "</Ableton>";
    padded += std::string(8'000'000 - padded.size(), ' ');
    world.dir.write("Library/Preferences/Ableton/Live 12.4.1/Library.cfg", padded);
    EXPECT_EQ(install(), "");
    world.dir.write("Library/Preferences/Ableton/Live 12.4.1/Library.cfg", padded + " ");
    EXPECT_EQ(install(), unreadable);
    // External entities are never loaded.
    world.dir.write("secret.txt", "/etc");
    cfg("<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + (world.home / "secret.txt").string() +
        "\">]><LibraryProject><ProjectPath Value=\"&x;\"/><ProjectName Value=\"L\"/></LibraryProject>");
    EXPECT_EQ(install(), unreadable);
}

// Malformed, truncated and oversized replies and preferences: a clear refusal, never a crash.
TEST_F(AbletonConnectionTest, ReadersSurviveRandomInput) {
    std::mt19937 random(20261227);
    const std::string seeds[] = {
        "{" + header + ",\"time\":1,\"rebind_on_load\":1,\"snapshot\":" + snapshotJSON + "}",
        "{" + header + ",\"id\":\"A\",\"token\":\"A\",\"index\":0,\"snapshot\":" + snapshotJSON + "}",
        "{" + header +
            R"(,"token":"A","entries":[{"uri":"query:Plugins#VST3:A:B","name":"B","vendor":"A","format":"VST3"}]})",
        "{" + header + ",\"id\":\"A\",\"state\":\"done\",\"uri\":\"u\",\"before\":" + snapshotJSON +
            ",\"after\":" + snapshotJSON + "}",
    };
    // The damaged text, and whether no reading of it can be a valid reply (a cut-off object, a file
    // over the size limit, a raw NUL byte); the other damage may leave a valid reply by chance.
    const auto mutate = [&](std::string text) -> std::pair<std::string, bool> {
        switch (random() % 6) {
        case 0:
            return {text.substr(0, random() % text.size()), true};
        case 1:
            for (int i = 0; i < 4; ++i)
                text[random() % text.size()] = static_cast<char>(random() % 256);
            return {text, false};
        case 2:
            return {text.insert(random() % text.size(), std::string(random() % 600, '[')), false};
        case 3:
            return {text.insert(random() % text.size(), "\"devices\":[{\"id\":\"1\"}],"), false};
        case 4:
            return {text + std::string(1'000'001, ' '), true};
        default:
            return {text.insert(random() % text.size(), "\xC3\x28\x00", 3), true};
        }
    };
    auto& c = *world.connection;
    int refusedDamage = 0;
    for (int round = 0; round < 400; ++round) {
        const auto [body, broken] = mutate(seeds[round % 4]);
        reply("status", body);
        std::optional<std::string> refusal;
        try {
            const json::Value value = c.read("status");
            for (const char* key : {"snapshot", "before", "after"})
                if (value.find(key))
                    AbletonConnection::snapshot(value.find(key));
            AbletonConnection::catalogue(value, "11111111-2222-4333-8444-555555555555", "A");
            AbletonConnection::check(value);
        } catch (const DAWInsertError& error) {
            refusal = error.what();
        }
        if (broken) {
            // A reply that cannot be read is the connection's text, never a reading of it.
            ASSERT_TRUE(refusal) << round << ": " << body.substr(0, 200);
            EXPECT_EQ(*refusal, ableton::connectMessage) << round;
            ++refusedDamage;
        }
        world.dir.write(
            "Library/Preferences/Ableton/Live 12.4.1/Library.cfg",
            mutate("<Ableton><ContentLibrary><UserLibrary><LibraryProject><ProjectPath Value=\"/t\"/>"
                   "<ProjectName Value=\"L\"/></LibraryProject></UserLibrary></ContentLibrary></Ableton>")
                .first);
        try {
            AbletonConnection::installScripts(c.locations().scripts.value(), world.home, "12.4.1");
        } catch (const DAWInsertError& error) {
            EXPECT_TRUE(error.what() == std::string(ableton::unreadableLibraryMessage) ||
                        std::string(error.what()).starts_with("Lives User Library „"))
                << error.what();
        }
    }
    // The damage that cannot be read came round often enough to be held to its text.
    EXPECT_GT(refusedDamage, 100);
}

TEST_F(AbletonConnectionTest, ConnectionViewTexts) {
    AbletonConnectionModel model(*world.connection);
    EXPECT_EQ(model.message(), "");
    model.checkConnection();
    EXPECT_EQ(model.message(), AbletonConnectionModel::notAnsweringText);
    model.connectLive();
    EXPECT_EQ(model.message(), AbletonConnectionModel::installedText);
    status(0.5);
    model.connectLive();
    EXPECT_EQ(model.message(), AbletonConnectionModel::connectedText);
    model.checkConnection();
    EXPECT_EQ(model.message(), AbletonConnectionModel::connectedText);
    world.relocateUserLibrary(world.home / "Volumes/Gone/User Library", false);
    model.connectLive();
    EXPECT_EQ(model.message(), ableton::unreachableLibraryMessage("User Library"));

    AbletonConnectionView view(*world.connection);
    EXPECT_TRUE(view.messageLabel()->isHidden());
    view.resize(800, 200);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.buttonsStacked());
    view.resize(60, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.buttonsStacked());
    view.checkButton()->click();
    EXPECT_FALSE(view.messageLabel()->isHidden());
    EXPECT_EQ(view.messageLabel()->text().toStdString(), AbletonConnectionModel::connectedText);
}
