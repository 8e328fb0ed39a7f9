// The insert's exchange with a scripted probe over simulated MIDI ports in virtual time: every wait
// of the insert lets the probe take one step, so answers that come late, never or wrong are shown
// exactly.

#include "../DAWChildClock.h"
#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "StudioProWorld.h"
#include "support/SimulatedMidiNetwork.h"

#include <deque>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using Kind = DAWInsertError::Kind;

namespace {

// Slot indexes count from 0 and slot generations from 20, so calls with the same leading labels
// agree on those slots: {"EQ", "Comp"} gives 0/20 and 1/21, and a third label adds 2/22 without
// touching them. The `generation` argument is the channel's own.
json::Value snapshot(std::vector<std::string> labels, std::int64_t generation = 12) {
    auto value = json::parse(R"({"epoch":4,"bank_count":2,"index":1,"generation":12,"label":"Vocals",
        "type":"AudioTrack","stereo":1,"selected_count":1,"slots":[],"instruments":[]})");
    value.set("generation", generation);
    auto slots = json::Value::array();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto slot = json::Value::object();
        slot.set("index", static_cast<std::int64_t>(i));
        slot.set("generation", static_cast<std::int64_t>(20 + i));
        slot.set("label", labels[i]);
        slots.push(slot);
    }
    value.set("slots", slots);
    return value;
}

// Equal to the classID that writeStudioProBundle puts in the catalogue; the insert command's cid
// is compared with it.
const std::string proQ = "{5653544D-4551-3370-726F-2D7120330000}";

// The probe's side: a status report on every step once it speaks, and answers to the commands.
struct ScriptedProbe {
    ScriptedProbe(DAWChildClock& c, SimulatedMidiNetwork& m) : clock(c), midi(m) {}
    DAWChildClock& clock;
    SimulatedMidiNetwork& midi;
    json::Value channel = snapshot({"EQ", "Comp"});
    std::vector<std::int64_t> focus;
    double speaksAfter = 0; // virtual seconds
    std::function<std::vector<json::Value>(const json::Value&)> answer;
    // Only the front entry is looked at, so an entry holds back those behind it even if their
    // count runs out first.
    std::deque<std::pair<int, json::Value>> later; // steps to wait, message
    std::vector<json::Value> commands;
    // Index of the first sent frame not yet answered, which keeps a command from being answered
    // again on the next step.
    std::size_t seen = 0;
    // Reads `clock`, so it must stay declared after that reference.
    platform::Clock::MonotonicTime start = clock.now();

    void send(json::Value message) {
        message.set("version", 1);
        message.set("bridge_revision", 2);
        message.set("host", "fender-studio-pro");
        message.set("instance", "probe-1");
        // Six bytes precede the JSON and one follows it; step() cuts the same amounts off the
        // insert's frames. The Q ends the \x7D escape because it is no hex digit.
        std::string frame = "\xF0\x7DQELG" + json::write(message, json::Style::compact) + "\xF7";
        midi.deliver(StudioProConnection::portName, MidiBytes(frame.begin(), frame.end()));
    }
    json::Value status() {
        auto value = json::Value::object();
        value.set("kind", "status");
        value.set("snapshot", channel);
        auto list = json::Value::array();
        for (auto f : focus)
            list.push(f);
        value.set("editor_focus", list);
        return value;
    }
    // Answers go out before the status, and `answer` may change `channel`, so the status of the
    // same step already reports the new channel. Entries of `later` are counted down after the
    // answers, so one queued in this step loses its first count at once.
    void step() {
        auto sent = midi.sent(StudioProConnection::portName);
        for (; seen < sent.size(); ++seen) {
            std::string frame(sent[seen].begin(), sent[seen].end());
            auto command = json::parse(frame.substr(6, frame.size() - 7));
            commands.push_back(command);
            for (auto& reply : answer(command))
                send(reply);
        }
        for (auto& item : later)
            --item.first;
        while (!later.empty() && later.front().first <= 0) {
            send(later.front().second);
            later.pop_front();
        }
        // Holds back the status alone: commands are answered from the first step on, so a command
        // sent too early would show up in `commands`.
        if (std::chrono::duration<double>(clock.now() - start).count() >= speaksAfter)
            send(status());
        midi.waitUntilDelivered();
    }
};

// The token repeats the command's id, which lets a test check that the insert command hands back
// the token of its own preparation.
json::Value prepared(const json::Value& command, const json::Value& channel) {
    auto value = json::Value::object();
    value.set("kind", "prepared");
    value.set("id", command.at("id"));
    value.set("token", command.at("id"));
    value.set("snapshot", channel);
    value.set("editor_focus_revision", 1);
    value.set("editor_focus", json::Value::array());
    value.set("relative_tabs_revision", 1);
    return value;
}

json::Value receipt(const json::Value& command, const std::string& state) {
    auto value = json::Value::object();
    value.set("kind", "receipt");
    value.set("id", command.at("id"));
    value.set("state", state);
    return value;
}

// Members are built in declaration order, and `connection` and `probe` use the clock and ports
// declared above them. The connection gets the rig's own clock and ports, while its screen,
// workspace and folders come from the host.
struct Rig {
    DAWChildClock clock{platform::Clock::WallTime(std::chrono::seconds(1'800'000'000))};
    SimulatedMidiNetwork midi{clock};
    StudioProHost host;
    StudioProConnection connection{[&] {
        auto env = host.environment(midi);
        return StudioProConnection::Environment{
            midi, clock, host.workspace, env.screen, env.home, env.deviceResources, env.dataHome};
    }()};
    ScriptedProbe probe{clock, midi};

    Rig() {
        // By default a preparation succeeds, and any other command appends its effect after EQ and
        // Comp. The new slot therefore has index 2, which insert() reports as "slot 2".
        probe.answer = [this](const json::Value& command) -> std::vector<json::Value> {
            if (command.at("action").asString() == "prepare")
                return {prepared(command, probe.channel)};
            auto done = receipt(command, "done");
            done.set("cid", command.at("cid"));
            done.set("before", probe.channel);
            auto after = snapshot({"EQ", "Comp", command.at("name").asString()});
            done.set("after", after);
            probe.channel = after;
            return {done};
        };
        // The receiver writes its files off the MIDI thread: each step ends once they are written.
        clock.onSleep = [this] {
            probe.step();
            if (auto receiver = connection.receiver())
                receiver->drain();
        };
    }
    std::string insert() {
        try {
            auto plan = connection.insert(StudioProHost::proQ(), {"EQ"}, host.pid);
            return "slot " + std::to_string(plan.slotIndex);
        } catch (const std::exception& error) {
            return error.what();
        }
    }
    std::size_t inserts() const {
        std::size_t n = 0;
        for (const auto& c : probe.commands)
            n += c.at("action").asString() == "insert";
        return n;
    }
};

} // namespace

TEST(StudioProInsert, AProbeThatAnswersAfterTwoSecondsIsWaitedFor) {
    Rig r;
    r.probe.speaksAfter = 2.0;
    EXPECT_EQ(r.insert(), "slot 2");
    // Ends the test on any other count, since the lines below index both commands: the preparation
    // at 0, the insert at 1.
    ASSERT_EQ(r.probe.commands.size(), 2u);
    EXPECT_EQ(r.probe.commands[1].at("token").asString(), r.probe.commands[0].at("id").asString());
    EXPECT_EQ(r.probe.commands[1].at("cid").asString(), proQ);
    EXPECT_EQ(r.probe.commands[1].at("verify_editor").asInt64(), 1);
    EXPECT_FALSE(r.probe.commands[1].contains("position_after"));
}

TEST(StudioProInsert, ASilentProbeGetsNoCommand) {
    Rig r;
    // The status would come after a billion virtual seconds, so the insert has to give up by
    // itself.
    r.probe.speaksAfter = 1e9;
    EXPECT_EQ(r.insert(), StudioProConnection::setupMessage);
    EXPECT_TRUE(r.probe.commands.empty());
    EXPECT_FALSE(r.connection.isBusy());
}

TEST(StudioProInsert, AReceiptStillSentIsPolledAgain) {
    Rig r;
    r.probe.answer = [&](const json::Value& command) -> std::vector<json::Value> {
        if (command.at("action").asString() == "prepare")
            return {prepared(command, r.probe.channel)};
        auto done = receipt(command, "done");
        done.set("cid", command.at("cid"));
        // `probe.channel` is not changed here, so the status keeps showing two slots and only the
        // receipt's `after` holds slot 2. Its label there, "Pro-Q 3 2", differs from the plugin's
        // name, "Pro-Q 3".
        done.set("before", r.probe.channel);
        done.set("after", snapshot({"EQ", "Comp", "Pro-Q 3 2"}));
        // Counted down to 4 in this very step, then to 3, 2, 1 and 0: the receipt goes out four
        // steps after the "sent" one.
        r.probe.later.push_back({5, done});
        return {receipt(command, "sent")};
    };
    EXPECT_EQ(r.insert(), "slot 2");
}

// The rows fall into two groups. What goes wrong before the insert command is sent has a message
// of its own and 0 inserts; what goes wrong afterwards ends as unconfirmed with exactly 1, so the
// command is not repeated.
TEST(StudioProInsert, AnswersThatDoNotFitEndTheInsert) {
    struct Case {
        const char* what;
        std::function<std::vector<json::Value>(Rig&, const json::Value&)> answer;
        std::string outcome;
        std::size_t insertsSent;
    };
    const std::string unconfirmed = DAWInsertError::message(Kind::unconfirmed);
    auto prepare = [](Rig& r, const json::Value& c) {
        return std::vector<json::Value>{prepared(c, r.probe.channel)};
    };
    auto done = [](Rig& r, const json::Value& c, json::Value before, json::Value after, std::string cid) {
        auto value = receipt(c, "done");
        value.set("cid", cid);
        value.set("before", before);
        value.set("after", after);
        (void)r;
        return std::vector<json::Value>{value};
    };
    for (const auto& c : std::vector<Case>{
             {"the preparation refused for want of a slot",
              [](Rig&, const json::Value&cmd) {
                  auto value = receipt(cmd, "failed");
                  value.set("error", "no free slot");
                  return std::vector<json::Value>{value};
              },
              DAWInsertError::message(Kind::noFreeSlot), 0},
             {"a preparation with another token",
              [](Rig&r, const json::Value&cmd) {
                  auto value = prepared(cmd, r.probe.channel);
                  // The id still fits the command, so the token alone makes the answer wrong.
                  value.set("token", "other");
                  return std::vector<json::Value>{value};
              },
              StudioProConnection::setupMessage, 0},
             {"the channel changed after the preparation",
              [&](Rig&r, const json::Value&cmd) {
                  // The order matters: the answer is built with generation 12, then the channel
                  // moves to 13, which the status of the same step reports. The labels stay equal,
                  // so only the generation gives the change away.
                  auto answer = prepare(r, cmd);
                  r.probe.channel = snapshot({"EQ", "Comp"}, 13);
                  return answer;
              },
              DAWInsertError::message(Kind::changed), 0},
             {"two open editors",
              [](Rig&r, const json::Value&cmd) {
                  auto value = prepared(cmd, r.probe.channel);
                  value.set("editor_focus", json::parse("[0,1]"));
                  return std::vector<json::Value>{value};
              },
              "Auf «Vocals» sind mehrere Effekteditoren offen. Schliesse die Effekteditoren und klicke "
              "erneut auf "
              "«Einsetzen», um den neuen Effekt am Ende der Kette zu laden.",
              0},
             {"another effect loaded",
              [&](Rig&r, const json::Value&cmd) {
                  if (cmd.at("action").asString() == "prepare")
                      return prepare(r, cmd);
                  // The labels look right; only the class id differs from the one asked for.
                  return done(r, cmd, r.probe.channel, snapshot({"EQ", "Comp", "Pro-Q 3"}), "{OTHER}");
              },
              unconfirmed, 1},
             {"the channel before the insert differs",
              [&](Rig&r, const json::Value&cmd) {
                  if (cmd.at("action").asString() == "prepare")
                      return prepare(r, cmd);
                  // The class id fits and `after` adds one slot to `before`, but `before` has
                  // three slots where the preparation had two.
                  return done(r, cmd, snapshot({"EQ", "Comp", "Delay"}),
                              snapshot({"EQ", "Comp", "Delay", "Pro-Q 3"}), proQ);
              },
              unconfirmed, 1},
             {"no receipt at all",
              [&](Rig&r, const json::Value&cmd) {
                  if (cmd.at("action").asString() == "prepare")
                      return prepare(r, cmd);
                  return std::vector<json::Value>{};
              },
              unconfirmed, 1},
         }) {
        Rig r;
        r.probe.answer = [&](const json::Value& cmd) { return c.answer(r, cmd); };
        EXPECT_EQ(r.insert(), c.outcome) << c.what;
        EXPECT_EQ(r.inserts(), c.insertsSent) << c.what;
        EXPECT_FALSE(r.connection.isBusy()) << c.what;
    }
}
