#include "FLStudioWorld.h"

#include "PluginCore/Support/Json.h"

#include <fstream>
#include <gtest/gtest.h>

namespace qel::test {

namespace fs = std::filesystem;

class CountingMidiPorts::Source final : public platform::MidiSource {
public:
    Source(std::unique_ptr<platform::MidiSource> inner, std::atomic<int>& sent)
        : inner_(std::move(inner)), sent_(sent) {}
    void send(std::span<const std::uint8_t> bytes) override {
        inner_->send(bytes);
        ++sent_;
    }

private:
    std::unique_ptr<platform::MidiSource> inner_;
    std::atomic<int>& sent_;
};

class CountingMidiPorts::Client final : public platform::MidiClient {
public:
    Client(std::unique_ptr<platform::MidiClient> inner, CountingMidiPorts& owner)
        : inner_(std::move(inner)), owner_(owner) {}
    std::unique_ptr<platform::MidiSource> createSource(const std::string& name,
                                                       std::optional<std::uint32_t> id) override {
        return std::make_unique<Source>(inner_->createSource(name, id), owner_.sent_);
    }
    std::unique_ptr<platform::MidiDestination>
    createDestination(const std::string& name, std::optional<std::uint32_t> id,
                      platform::MidiPacketHandler onPacket) override {
        CountingMidiPorts* owner = &owner_;
        return inner_->createDestination(name, id, [owner, onPacket](std::span<const std::uint8_t> packet) {
            onPacket(packet);
            std::lock_guard lock(owner->mutex_);
            ++owner->handled_;
            owner->changed_.notify_all();
        });
    }

private:
    std::unique_ptr<platform::MidiClient> inner_;
    CountingMidiPorts& owner_;
};

std::unique_ptr<platform::MidiClient> CountingMidiPorts::createClient(const std::string& name) {
    return std::make_unique<Client>(inner_.createClient(name), *this);
}

bool CountingMidiPorts::waitHandled(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, LineChild::hangLimit, [&] { return handled_ >= count; });
}

bool FLClock::sleep(Duration duration, std::stop_token stop) {
    if (stop.stop_requested())
        return false;
    base.advance(duration);
    if (onSleep)
        onSleep();
    return !stop.stop_requested();
}

double FLClock::wallSeconds() const {
    return std::chrono::duration<double>(base.wallNow().time_since_epoch()).count();
}

FLWorld::FLWorld()
    : home(dir / "home"), homeVariable("HOME", home.string()),
      dataVariable("XDG_DATA_HOME", (dir / "data").string()) {
    fs::create_directories(userData());
    ports = std::make_unique<CountingMidiPorts>(server.name());
    permissions.setAccessibility(true);
    permissions.setScreenCapture(true);
    flPid = workspace.start(std::string("com.image-line.flstudio"), "FL Studio", true);
    FLStudioConnection::Locations locations;
    locations.home = home;
    locations.appFolder = dir / "data/QELOrrelin";
    locations.script = fs::path(QEL_FL_SCRIPT);
    connection = std::make_unique<FLStudioConnection>(
        FLStudioConnection::Services{clock, workspace, scene, permissions, recognizer, *ports}, locations);
    clock.onSleep = [this] { tick(); };
}

FLWorld::~FLWorld() {
    clock.onSleep = nullptr;
    if (harness) {
        harness->writeLine("quit");
        harness->closeInput();
        harness->wait();
    }
    connection.reset();
}

fs::path FLWorld::database() const {
    return userData() / "Presets/Plugin database";
}

void FLWorld::registerPreset(const std::string& name, const std::string& vendor, const std::string& cid,
                             const std::string& bytes) {
    const fs::path folder = database() / "Installed/Effects/VST3";
    fs::create_directories(folder);
    std::ofstream(folder / (name + ".fst"), std::ios::binary) << bytes;
    std::ofstream(folder / (name + ".nfo"))
        << "ps_name=" << name << "\nps_files=1\nps_file_name_0=" << name
        << "\nps_file_vendorname_0=" << vendor << "\nps_file_guid_0=" << cid << "\n";
}

void FLWorld::addPickerPreset(const std::string& relative, const std::string& bytes) {
    const fs::path file = database() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void FLWorld::startFL(const std::vector<std::string>& slots, const std::string& extra) {
    auto app = scene.app(flPid, "com.image-line.flstudio", "FL Studio");
    auto mixer = app.window("Mixer - Vocals", {0, 0, 1000, 700});
    json::Value names = json::Value::array();
    for (int i = 0; i < 10; ++i) {
        const std::string& name = i < int(slots.size()) ? slots[i] : std::string();
        const std::string label = name.empty() ? "Slot " + std::to_string(i + 1) : name;
        mixer.staticText(label).frame({double(slotX), double(slotY + i * pitch - 7), 120, 14}).label(label);
        names.push(name.empty() ? json::Value() : json::Value(name));
    }
    scene.bringToFront(flPid);
    json::Value track = json::Value::object();
    track.set("name", "Vocals");
    track.set("slots", names);
    json::Value tracks = json::Value::object();
    tracks.set("0", json::Value(json::Object{{"name", ""}, {"slots", json::Value(json::Array(10))}}));
    tracks.set("1", track);
    std::string text =
        json::write(json::Value(json::Object{
                        {"pid", json::Value(std::int64_t(flPid))},
                        {"wall", json::Value(clock.wallSeconds())},
                        {"tracks", tracks},
                        {"selected", json::Value(1)},
                        {"database", json::Value(database().string())},
                        {"rows", json::Value(json::Object{{"x", json::Value(slotX - 0.3 * pitch)},
                                                          {"y", json::Value(double(slotY))},
                                                          {"pitch", json::Value(double(pitch))}})},
                    }),
                    json::Style::compact);
    if (!extra.empty())
        text = text.substr(0, text.size() - 1) + "," + extra + "}";
    const fs::path scenario = dir / "scenario.json";
    std::ofstream(scenario) << text;
    harness = std::make_unique<LineChild>(
        "/usr/bin/python3", std::vector<std::string>{QEL_FL_HARNESS, QEL_FL_SCRIPT, scenario.string(),
                                                     QEL_MIDI_RELAY, server.name()});
    const auto ready = harness->readLine();
    ASSERT_TRUE(ready && ready->find("\"ready\"") != std::string::npos) << ready.value_or("(no answer)");
    const auto sent = json::parse(*ready).at("sent").asInt64();
    ASSERT_TRUE(ports->waitHandled(int(sent)));
}

std::string FLWorld::ask(const std::string& line) {
    harness->writeLine(line);
    const auto answer = harness->readLine();
    if (!answer)
        return {};
    const json::Value parsed = json::parse(*answer);
    if (const json::Value* sent = parsed.find("sent")) {
        EXPECT_TRUE(ports->waitHandled(int(sent->asInt64()))) << "the script's feedback did not arrive";
    }
    if (parsed.find("error"))
        ADD_FAILURE() << *answer;
    return *answer;
}

void FLWorld::tick() {
    if (!harness)
        return;
    // The user's input since the last tick, as the simulated screen received it.
    json::Value events = json::Value::array();
    const auto lines = scene.transcript().lines();
    for (; transcriptSeen_ < lines.size(); ++transcriptSeen_) {
        const std::string& line = lines[transcriptSeen_];
        double x = 0, y = 0;
        if (auto at = line.find("mouse moved (");
            at != std::string::npos && std::sscanf(line.c_str() + at, "mouse moved (%lf, %lf)", &x, &y) == 2)
            events.push("pointer " + json::numberText(x) + " " + json::numberText(y));
        else if (auto down = line.find("mouse down (");
                 down != std::string::npos &&
                 std::sscanf(line.c_str() + down, "mouse down (%lf, %lf)", &x, &y) == 2)
            events.push("down " + json::numberText(x) + " " + json::numberText(y));
        else if (auto key = line.find(" down \"");
                 key != std::string::npos && line.find("] key ") != std::string::npos) {
            const auto end = line.find('"', key + 7);
            events.push("key " + line.substr(key + 7, end - key - 7));
        }
    }
    char wall[64];
    std::snprintf(wall, sizeof wall, "%.6f", clock.wallSeconds());
    ask("advance " + std::string(wall) + " " + std::to_string(ports->sent()) + " " +
        json::write(events, json::Style::compact));
}

} // namespace qel::test
