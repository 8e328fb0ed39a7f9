#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Bridges/StudioPro/StudioProCatalogParser.h"
#include "PluginCore/Bridges/StudioPro/StudioProProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/ProTools/DAWInsertPlanning.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/PropertyList.h"
#include "PluginCore/Support/Uuid.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qel {

using namespace std::chrono_literals;

namespace {

[[noreturn]] void setupFault() {
    throw DAWInsertError::unavailable(StudioProConnection::setupMessage);
}

bool isInteger(const json::Value* value, std::int64_t expected) {
    try {
        return value && value->isNumber() && value->asNumber().isInteger && value->asInt64() == expected;
    } catch (const json::JsonError&) {
        return false;
    }
}

bool isString(const json::Value* value, const std::string& expected) {
    return value && value->isString() && value->asString() == expected;
}

std::optional<std::int64_t> integer(const json::Value* value) {
    try {
        if (value && value->isNumber() && value->asNumber().isInteger)
            return value->asInt64();
    } catch (const json::JsonError&) {
    }
    return std::nullopt;
}

std::optional<std::vector<std::int64_t>> integers(const json::Value* value) {
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<std::int64_t> list;
    for (const auto& item : value->asArray()) {
        auto n = integer(&item);
        if (!n)
            return std::nullopt;
        list.push_back(*n);
    }
    return list;
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t(bytes[3]) << 24);
}

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

} // namespace

const std::vector<std::string>& StudioProConnection::deviceFiles() {
    static const std::vector<std::string> names{"OrrelinProbe.device", "Probe.surface.xml",
                                                "ProbeComponent.js", "ProbeMidi.js"};
    return names;
}

StudioProConnection::StudioProConnection(Environment environment) : env_(std::move(environment)) {}

StudioProConnection::~StudioProConnection() {
    stop();
}

fs::path StudioProConnection::deviceFolder() const {
    return env_.home / "Library/Application Support/Fender/Studio Pro 8/User Devices/QELMedia/OrrelinProbe";
}

fs::path StudioProConnection::bridgeFolder() const {
    return env_.dataHome / "QELOrrelin/StudioProBridge/v1";
}

fs::path StudioProConnection::settingsFolder() const {
    return env_.home / "Library/Application Support/Fender/Studio Pro 8";
}

double StudioProConnection::now() const {
    return std::chrono::duration<double>(env_.clock.wallNow().time_since_epoch()).count();
}

void StudioProConnection::pause(std::chrono::milliseconds duration, std::stop_token stop) const {
    if (!env_.clock.sleep(duration, stop))
        throw CancellationError();
}

std::shared_ptr<StudioProFeedbackReceiver> StudioProConnection::receiver() const {
    std::lock_guard lock(mutex_);
    return receiver_;
}

bool StudioProConnection::isConnected() const {
    std::lock_guard lock(mutex_);
    return source_ != nullptr;
}

void StudioProConnection::start() {
    std::lock_guard lock(mutex_);
    if (source_)
        return;
    auto device = deviceFolder();
    fs::create_directories(device);
    for (const auto& name : deviceFiles()) {
        auto bundled = env_.deviceResources / name;
        std::error_code error;
        if (!fs::is_regular_file(bundled, error))
            setupFault();
        std::string contents = files::readWhole(bundled);
        auto installed = device / name;
        bool current = false;
        try {
            current = files::readBounded(installed, {16 * 1024 * 1024, true, true}) == contents;
        } catch (const std::exception&) {
            current = false;
        }
        if (!current)
            files::writeAtomically(installed, contents);
    }
    auto bridge = bridgeFolder();
    if (!files::acceptPrivateFolder(bridge))
        setupFault();
    auto receiver = std::make_shared<StudioProFeedbackReceiver>(bridge, env_.clock);
    double opened = now();
    auto* sink = receiver.get();
    std::unique_ptr<DAWMIDISource> source;
    try {
        source = std::make_unique<DAWMIDISource>(
            env_.midiPorts, portName, bridge / "source.lock",
            [sink](std::span<const std::uint8_t> bytes) { sink->receive(bytes); });
    } catch (const DAWMIDISource::Failure& failure) {
        if (failure.kind() == DAWMIDISource::Failure::Kind::alreadyRunning)
            throw DAWInsertError::unavailable(lockHeldMessage);
        throw;
    }
    receiver_ = std::move(receiver);
    source_ = std::move(source);
    startedAt_ = opened;
}

void StudioProConnection::stop() {
    std::lock_guard lock(mutex_);
    if (source_)
        source_->stop();
    source_.reset();
    startedAt_.reset();
}

std::string StudioProConnection::send(const std::string& action, const std::string& instance,
                                      json::Object fields) {
    std::lock_guard lock(mutex_);
    if (!source_)
        setupFault();
    std::string id = Uuid::random().string();
    fields["action"] = json::Value(action);
    fields["instance"] = json::Value(instance);
    fields["id"] = json::Value(id);
    fields["expires"] = json::Value(now() + 4.0);
    std::string text = json::write(json::Value(std::move(fields)), json::Style::compact);
    if (!source_->isOpen())
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::invalidMessage);
    std::string frame;
    try {
        frame = sysex::command(DAWSysExProtocol::studioPro, text);
    } catch (const std::exception&) {
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::invalidMessage);
    }
    source_->sendPacket(frame);
    ++sent_;
    return id;
}

json::Value StudioProConnection::read(const std::string& name) const {
    std::optional<double> started;
    {
        std::lock_guard lock(mutex_);
        started = startedAt_;
    }
    json::Value report;
    try {
        report = json::parse(files::readBounded(bridgeFolder() / (name + ".json"),
                                                {StudioProFeedbackReceiver::maxFileBytes, true, true}),
                             json::DuplicateKeys::keepLast);
    } catch (const std::exception&) {
        setupFault();
    }
    if (!report.isObject() || !isInteger(report.find("version"), 1) ||
        !isInteger(report.find("bridge_revision"), 2) || !isString(report.find("host"), "fender-studio-pro"))
        setupFault();
    const auto* received = report.find("received_at");
    if (!received || !received->isNumber() || !started || received->asDouble() < *started)
        setupFault();
    return report;
}

json::Value StudioProConnection::status() const {
    auto report = read("status");
    if (!isConnected())
        setupFault();
    double age = now() - report.at("received_at").asDouble();
    const auto* instance = report.find("instance");
    if (!(std::fabs(age) < 3.0) || !instance || !instance->isString() || instance->asString().empty() ||
        instance->asString().size() > 128)
        setupFault();
    return report;
}

StudioProSnapshot StudioProConnection::snapshot(const json::Value* value) const {
    if (!value)
        throw DAWInsertError::unavailable(selectionMessage);
    auto decoded = StudioProSnapshot::decode(*value);
    if (!decoded)
        throw DAWInsertError::unavailable(selectionMessage);
    decoded->validate();
    return *decoded;
}

void StudioProConnection::check(const json::Value& receipt) const {
    const auto* state = receipt.find("state");
    if (isString(state, "done"))
        return;
    if (isString(state, "unconfirmed"))
        throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
    const auto* error = receipt.find("error");
    std::string reason = error && error->isString() ? error->asString() : "Keine Bestätigung";
    if (reason == "editor changed")
        throw DAWInsertError::unavailable(
            "Die offenen Effekteditoren in Fender haben sich geändert. Prüfe den Kanal "
            "und klicke erneut auf «Einsetzen».");
    if (reason.find("target changed") != std::string::npos || reason.find("expired") != std::string::npos)
        throw DAWInsertError(DAWInsertError::Kind::changed);
    if (reason.find("no free slot") != std::string::npos)
        throw DAWInsertError(DAWInsertError::Kind::noFreeSlot);
    throw DAWInsertError::unavailable("Fender Studio Pro hat den Auftrag abgebrochen: " + reason);
}

std::optional<std::uint32_t> StudioProConnection::executableArchitecture(const fs::path& executable) {
    fs::path path = executable;
    for (int hop = 0; hop < 4; ++hop) {
        std::string head;
        try {
            head = files::readPrefix(path, 4096, {0, false, true});
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (head.size() < 8)
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
        std::uint32_t magic = littleEndian32(bytes);
        if (magic == 0xFEEDFACF || magic == 0xFEEDFACE)
            return littleEndian32(bytes + 4);
        // A universal binary: the first architecture it lists.
        if (bigEndian32(bytes) == 0xCAFEBABE && head.size() >= 12)
            return bigEndian32(bytes + 8);
        if (head.size() >= 20 && std::memcmp(bytes,
                                             "\x7F"
                                             "ELF",
                                             4) == 0) {
            std::uint16_t machine = bytes[18] | (bytes[19] << 8);
            if (machine == 62)
                return StudioProCatalogParser::x86_64;
            if (machine == 183)
                return StudioProCatalogParser::arm64;
            return std::nullopt;
        }
        if (head.rfind("#!", 0) == 0) {
            auto line = head.substr(2, head.find('\n') - 2);
            auto begin = line.find_first_not_of(" \t");
            if (begin == std::string::npos)
                return std::nullopt;
            auto end = line.find_first_of(" \t", begin);
            path = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
            continue;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

DAWInsertPlan StudioProConnection::insert(const Plugin& plugin, const std::vector<std::string>& categories,
                                          platform::Pid pid, std::stop_token stop) {
    bool expected = false;
    if (!busy_.compare_exchange_strong(expected, true))
        throw DAWInsertError::unavailable(busyMessage);
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = false; }
    } release{busy_};
    return runInsert(plugin, categories, pid, stop);
}

DAWInsertPlan StudioProConnection::runInsert(const Plugin& plugin, const std::vector<std::string>& categories,
                                             platform::Pid pid, std::stop_token stop) {
    // The one running Studio Pro 8.2.
    auto running = env_.workspace.running(daw::bundleID(DAWTarget::studioPro));
    if (running.size() != 1 || running.front().pid != pid || !running.front().bundlePath)
        throw DAWInsertError::unavailable(versionMessage);
    const auto app = running.front();
    std::optional<fs::path> executable;
    if (app.executable)
        executable = *app.executable;
    try {
        auto info = plist::parse(files::readBounded(fs::path(*app.bundlePath) / "Contents/Info.plist", {}));
        const auto* dictionary = info.dictionary();
        const auto* version =
            dictionary ? plist::findString(*dictionary, "CFBundleShortVersionString") : nullptr;
        if (!version || version->rfind("8.2.", 0) != 0)
            throw DAWInsertError::unavailable(versionMessage);
        if (const auto* name = plist::findString(*dictionary, "CFBundleExecutable"); name && !executable)
            executable = fs::path(*app.bundlePath) / "Contents/MacOS" / *name;
    } catch (const DAWInsertError&) {
        throw;
    } catch (const std::exception&) {
        throw DAWInsertError::unavailable(versionMessage);
    }

    std::uint32_t architecture = executable ? executableArchitecture(*executable).value_or(0) : 0;
    auto entry = StudioProCatalogParser::entry(plugin, architecture, settingsFolder());

    start();

    json::Value report;
    for (int call = 0;; ++call) {
        try {
            report = status();
            break;
        } catch (const DAWInsertError&) {
            if (call >= 30)
                throw;
        }
        pause(100ms, stop);
    }
    const std::string instance = report.at("instance").asString();
    snapshot(report.find("snapshot"));

    const std::string prepareID = send("prepare", instance);
    json::Value prepared;
    bool ready = false;
    for (int poll = 0; poll < 40 && !ready; ++poll) {
        pause(100ms, stop);
        auto matches = [&](const json::Value& answer, const std::string& id) {
            return isString(answer.find("id"), id) && isString(answer.find("instance"), instance);
        };
        std::optional<json::Value> receipt;
        try {
            receipt = read("receipt");
        } catch (const DAWInsertError&) {
        }
        // A refusal of the preparation ends the insert; "sent" counts as one here.
        if (receipt && matches(*receipt, prepareID))
            check(*receipt);
        try {
            auto answer = read("prepared");
            if (matches(answer, prepareID)) {
                prepared = std::move(answer);
                ready = true;
            }
        } catch (const DAWInsertError&) {
        }
    }
    if (!ready)
        setupFault();

    if (!isString(prepared.find("token"), prepareID))
        setupFault();
    const auto preparedSnapshot = snapshot(prepared.find("snapshot"));
    auto plan = DAWInsertPlanning::plan(plugin, DAWTarget::studioPro, preparedSnapshot.track(instance),
                                        categories, std::nullopt);
    auto current = status();
    if (!isString(current.find("instance"), instance) ||
        !(snapshot(current.find("snapshot")) == preparedSnapshot))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    auto position = StudioProProtocol::validateOpenEditors(
        preparedSnapshot, integer(prepared.find("editor_focus_revision")),
        integers(prepared.find("editor_focus")), isInteger(prepared.find("relative_tabs_revision"), 1));

    json::Object fields;
    fields["token"] = json::Value(prepareID);
    fields["cid"] = json::Value(entry.cid);
    fields["name"] = json::Value(entry.name);
    fields["verify_editor"] = json::Value(1);
    std::uint32_t editorID = 0;
    if (position) {
        auto tabs = StudioProEditorTabs::locate(env_.screen, app, preparedSnapshot, *position,
                                                {*position, *position + 1}, std::nullopt, stop);
        fields["position_after"] = json::Value(*position);
        editorID = tabs.windowID;
    }
    const std::string insertID = send("insert", instance, std::move(fields));

    for (int poll = 0; poll < 300; ++poll) {
        pause(100ms, stop);
        json::Value receipt;
        try {
            receipt = read("receipt");
        } catch (const DAWInsertError&) {
            continue;
        }
        if (!isString(receipt.find("id"), insertID) || !isString(receipt.find("instance"), instance))
            continue;
        if (isString(receipt.find("state"), "sent"))
            continue;
        check(receipt);
        if (!isString(receipt.find("cid"), entry.cid))
            throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
        auto before = snapshot(receipt.find("before"));
        if (!(before == preparedSnapshot))
            throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
        auto after = snapshot(receipt.find("after"));
        StudioProProtocol::validateInsertion(before, after, entry.name);
        if (!position)
            return plan;
        try {
            moveAppendedEffect(app, instance, after, *position, editorID, stop);
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception&) {
            bool stillAppended = false;
            try {
                auto latest = status();
                if (isString(latest.find("instance"), instance)) {
                    if (const auto* value = latest.find("snapshot"))
                        if (auto decoded = StudioProSnapshot::decode(*value))
                            stillAppended = *decoded == after;
                }
            } catch (const std::exception&) {
            }
            const auto& anchor = preparedSnapshot.slots[static_cast<std::size_t>(*position)].label;
            if (stillAppended)
                throw DAWInsertError::unavailable(
                    "«" + entry.name + "» wurde auf «" + preparedSnapshot.label + "» in Insert " +
                    std::to_string(after.slots.size()) + " geladen. Das Verschieben hinter «" + anchor +
                    "» wurde nicht bestätigt. Ziehe den vorhandenen Tab an die "
                    "gewünschte Position.");
            throw DAWInsertError::unavailable(
                "Fender hat «" + entry.name + "» bereits auf «" + preparedSnapshot.label +
                "» geladen. Prüfe die Insert-Reihenfolge im Editor. Vellumo konnte die "
                "endgültige Position nicht bestätigen.");
        }
        plan.slotIndex = static_cast<int>(*position + 1);
        plan.shiftedEffectCount =
            static_cast<int>(preparedSnapshot.slots.size()) - static_cast<int>(*position + 1);
        return plan;
    }
    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
}

} // namespace qel
