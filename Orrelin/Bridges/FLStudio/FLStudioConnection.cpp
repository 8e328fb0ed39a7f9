#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"

#include "Orrelin/Bridges/FLStudio/FLStudioProbeReceiver.h"
#include "Orrelin/Store/StoreLocations.h"
#include "Orrelin/Support/ResourceBundle.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Uuid.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace qel {

namespace fs = std::filesystem;
using Kind = DAWInsertError::Kind;

namespace {

constexpr std::uintmax_t maxStatusBytes = 65'536;

const char* const statusMessage = "Verbinde FL unter Einstellungen → DAW & iLok. Wähle für den QEL-Input das "
                                  "QEL-Skript und stelle für Input und Output denselben Port ein.";
const char* const reloadMessage =
    "Lade in FL unter «View → Script output → QEL Orrelin → Reload script» das "
    "aktualisierte Skript. Damit kann Vellumo den geöffneten Effekt und die Zustände "
    "der Mixer-Slots prüfen.";
const char* const noAnswerMessage =
    "FL Studio hat den Befehl nicht empfangen, es wurde nichts verändert. Klicke in FL einmal auf «View → "
    "Script "
    "output → QEL Orrelin → Reload script» und dann erneut auf «Einsetzen». Danach ist das bis zum nächsten "
    "FL-Start nicht mehr nötig.";

double seconds(platform::Clock::WallTime time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

bool isPermissionCode(int code) {
    return code == EACCES || code == EPERM;
}

bool isPermissionText(const std::string& text) {
    for (int code : {EACCES, EPERM}) {
        const std::string suffix = std::string(": ") + std::strerror(code);
        if (text.ends_with(suffix))
            return true;
    }
    return false;
}

std::string readScript(const fs::path& path) {
    return files::readBounded(path, {.maxBytes = 4'000'000, .refuseSymbolicLinks = false});
}

} // namespace

FLStudioConnection::Locations FLStudioConnection::Locations::standard() {
    Locations locations;
    locations.home = files::homeFolder();
    locations.appFolder = StoreLocations::dataHome() / "QELOrrelin";
    const fs::path script = fs::path(ResourceBundle::module().toStdString()) / "FLStudio" / scriptName;
    std::error_code error;
    if (fs::is_regular_file(script, error))
        locations.script = script;
    return locations;
}

FLStudioConnection::FLStudioConnection(Services services, Locations locations, ResolveUserData resolve,
                                       OpenPorts open)
    : services_(services), locations_(std::move(locations)), resolveUserData_(std::move(resolve)),
      openPorts_(std::move(open)) {
    if (!resolveUserData_) {
        const fs::path home = locations_.home;
        resolveUserData_ = [home] { return FLStudioUserData(home); };
    }
    if (!openPorts_) {
        openPorts_ = [this](const FLStudioUserData& userData, const fs::path& probeFolder) {
            return makePorts(services_.midiPorts, services_.clock, locations_, userData, probeFolder);
        };
    }
}

FLStudioConnection::~FLStudioConnection() {
    disconnect();
    for (auto& thread : background_)
        if (thread.joinable())
            thread.join();
}

void FLStudioConnection::prepareIfUsedBefore() {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(locations_.bridgeFolder(), error)))
        return;
    std::lock_guard lock(mutex_);
    background_.emplace_back([this] {
        try {
            start();
        } catch (...) {
            // A background start reports nothing; the next insert or the view tries again.
        }
    });
}

std::uint64_t FLStudioConnection::disconnectCount() const {
    std::lock_guard lock(mutex_);
    return disconnectCount_;
}

FLStudioUserData FLStudioConnection::start(std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    std::unique_lock lock(mutex_);
    if (auto running = starting_) {
        if (running->stop.stop_requested()) {
            const std::uint64_t remembered = disconnectCount_;
            lock.unlock();
            running->result.wait();
            lock.lock();
            if (disconnectCount_ != remembered)
                throw platform::Cancelled();
            lock.unlock();
            return start(stop);
        }
        lock.unlock();
        return running->result.get();
    }
    auto task = std::make_shared<StartTask>();
    std::promise<FLStudioUserData> promise;
    task->result = promise.get_future().share();
    starting_ = task;
    lock.unlock();
    std::stop_callback forward(stop, [task] { task->stop.request_stop(); });
    try {
        promise.set_value(runStart(task));
    } catch (...) {
        promise.set_exception(std::current_exception());
    }
    lock.lock();
    if (starting_ == task)
        starting_.reset();
    lock.unlock();
    return task->result.get();
}

FLStudioUserData FLStudioConnection::runStart(std::shared_ptr<StartTask> task) {
    const auto cancelled = [&] { return task->stop.stop_requested(); };
    try {
        if (cancelled())
            throw platform::Cancelled();
        const FLStudioUserData userData = resolveUserData_();
        if (cancelled())
            throw platform::Cancelled();
        {
            std::lock_guard lock(mutex_);
            if (activeInsertUserData_ && !(*activeInsertUserData_ == userData))
                throw DAWInsertError(Kind::changed);
            if (source_ && connectedUserData_ && *connectedUserData_ == userData)
                return userData;
            closePorts();
        }
        Ports ports = openPorts_(userData, locations_.probeFolder());
        std::lock_guard lock(mutex_);
        if (cancelled()) {
            if (ports.source)
                ports.source->stop();
            throw platform::Cancelled();
        }
        source_ = std::move(ports.source);
        startedAt_ = ports.time;
        connectedUserData_ = userData;
        return userData;
    } catch (const platform::Cancelled&) {
        throw;
    } catch (...) {
        if (cancelled())
            throw platform::Cancelled();
        throw;
    }
}

void FLStudioConnection::closePorts() {
    std::lock_guard lock(mutex_);
    if (source_)
        source_->stop();
    source_.reset();
    startedAt_.reset();
    connectedUserData_.reset();
}

void FLStudioConnection::disconnect() {
    std::lock_guard lock(mutex_);
    ++disconnectCount_;
    if (starting_)
        starting_->stop.request_stop();
    closePorts();
}

bool FLStudioConnection::isConnected() {
    {
        std::lock_guard lock(mutex_);
        if (!source_)
            return false;
    }
    const auto running = services_.workspace.running(daw::bundleID(DAWTarget::flStudio));
    if (running.empty())
        return false;
    try {
        status(running.front().pid);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

FLStudioConnection::Ports FLStudioConnection::makePorts(platform::MidiPorts& ports, platform::Clock& clock,
                                                        const Locations& locations,
                                                        const FLStudioUserData& userData,
                                                        const fs::path& probeFolder) {
    if (!locations.script)
        throw DAWInsertError::unavailable("Das FL-Verbindungsskript fehlt im App-Bundle.");
    const std::string script = readScript(*locations.script);
    try {
        const fs::path folder = userData.hardware();
        fs::create_directories(folder);
        const fs::path installed = folder / scriptName;
        std::optional<std::string> current;
        try {
            current = files::readBounded(installed, {.maxBytes = 4'000'000, .refuseSymbolicLinks = false});
        } catch (const files::FileError& error) {
            if (error.reason() != files::FileError::Reason::notFound)
                throw;
        }
        if (current != script)
            files::writeAtomically(installed, script);
    } catch (...) {
        std::rethrow_exception(fileAccessError(std::current_exception(), userData));
    }
    const fs::path lockFolder = probeFolder.parent_path().parent_path() / "DAWBridgeLocks";
    if (!files::acceptPrivateFolder(lockFolder) || !files::acceptPrivateFolder(probeFolder))
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::lockUnavailable);
    auto receiver = std::make_shared<FLStudioProbeReceiver>(probeFolder / "status.json");
    const auto time = clock.wallNow();
    try {
        auto source = std::make_unique<DAWMIDISource>(
            ports, portName, lockFolder / "fl-midi-source.lock",
            [receiver](std::span<const std::uint8_t> packet) { receiver->receive(packet); });
        return {std::move(source), time};
    } catch (const DAWMIDISource::Failure& failure) {
        if (failure.kind() == DAWMIDISource::Failure::Kind::alreadyRunning)
            throw DAWInsertError::unavailable(
                "Eine andere Vellumo-Instanz hält die FL-Verbindung offen. Schliesse diese zuerst.");
        throw;
    }
}

std::exception_ptr FLStudioConnection::fileAccessError(std::exception_ptr error,
                                                       const FLStudioUserData& userData) {
    bool permission = false;
    try {
        std::rethrow_exception(error);
    } catch (const DAWInsertError&) {
    } catch (const std::system_error& failure) {
        permission = (failure.code().category() == std::generic_category() ||
                      failure.code().category() == std::system_category()) &&
                     isPermissionCode(failure.code().value());
    } catch (const files::FileError& failure) {
        permission = failure.reason() == files::FileError::Reason::io && isPermissionText(failure.what());
    } catch (...) {
    }
    if (!permission)
        return error;
    return std::make_exception_ptr(DAWInsertError::unavailable(
        "Vellumo braucht Lese- und Schreibzugriff auf den FL-Benutzerdatenordner «" +
        userData.folder.string() +
        "». Prüfe, ob der Ordner dir gehört und beschreibbar ist, und ob sein Laufwerk eingehängt und "
        "beschreibbar ist."));
}

FLStudioConnection::Status FLStudioConnection::status(platform::Pid pid) {
    std::optional<platform::Clock::WallTime> startedAt;
    {
        std::lock_guard lock(mutex_);
        startedAt = startedAt_;
    }
    std::string bytes;
    json::Value raw;
    try {
        bytes = files::readBounded(locations_.statusFile(), {.maxBytes = maxStatusBytes});
        raw = json::parse(bytes, json::DuplicateKeys::keepLast);
    } catch (const std::exception&) {
        throw DAWInsertError::unavailable(statusMessage);
    }
    if (!raw.isObject() || !startedAt)
        throw DAWInsertError::unavailable(statusMessage);
    const json::Value* heartbeat = raw.find("heartbeat");
    if (!heartbeat || !heartbeat->isNumber() || seconds(*startedAt) > heartbeat->asDouble())
        throw DAWInsertError::unavailable(statusMessage);
    const json::Value* version = raw.find("bridge_version");
    std::int64_t bridgeVersion = 0;
    if (version && version->isNumber() && version->asNumber().isInteger) {
        try {
            bridgeVersion = version->asInt64();
        } catch (const json::JsonError&) {
        }
    }
    if (bridgeVersion != 3 && bridgeVersion != 4)
        throw DAWInsertError::unavailable(reloadMessage);
    return {FLStudioProtocol::snapshot(bytes, pid, services_.clock.wallNow()), std::move(raw)};
}

std::string FLStudioConnection::asciiJSON(const json::Value& value) {
    const std::string text = json::write(value, json::Style::compact);
    std::string out;
    out.reserve(text.size());
    char escape[8];
    const auto unit = [&](std::uint32_t u) {
        std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(u));
        out += escape;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        const std::size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::uint32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

void FLStudioConnection::pause(double secondsToWait, std::stop_token stop) {
    const auto duration =
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(secondsToWait));
    if (!services_.clock.sleep(duration, stop))
        throw platform::Cancelled();
}

void FLStudioConnection::command(const std::string& action, const std::string& token, platform::Pid pid,
                                 json::Object fields, std::stop_token stop) {
    const Status current = status(pid);
    const std::string id = Uuid::random().string();
    fields["id"] = id;
    fields["instance"] = current.snapshot.instance;
    fields["expires"] = seconds(services_.clock.wallNow()) + 4.0;
    fields["action"] = action;
    fields["token"] = token;
    const std::string bytes = asciiJSON(json::Value(std::move(fields)));
    {
        std::lock_guard lock(mutex_);
        if (!source_)
            throw DAWInsertError::unavailable("Die FL-Verbindung ist nicht gestartet.");
        source_->sendFLCommand(bytes);
    }
    const int polls = action == "picker-commit" ? 300 : 40;
    for (int poll = 0; poll < polls; ++poll) {
        pause(0.1, stop);
        Status answer;
        try {
            answer = status(pid);
        } catch (const std::exception&) {
            continue;
        }
        const json::Value* last = answer.raw.find("last_command");
        if (!last || !last->isObject())
            continue;
        const json::Value* answered = last->find("id");
        if (!answered || !answered->isString() || answered->asString() != id)
            continue;
        const json::Value* state = last->find("state");
        if (state && state->isString() && state->asString() == "done")
            return;
        const json::Value* error = last->find("error");
        if (error && error->isString() && error->asString().find("target changed") != std::string::npos)
            throw DAWInsertError(Kind::changed);
        throw DAWInsertError::unavailable("FL hat den Befehl abgebrochen: " + (error && error->isString()
                                                                                   ? error->asString()
                                                                                   : "Verbindung prüfen"));
    }
    if (action == "picker-commit")
        throw DAWInsertError(Kind::unconfirmed);
    throw DAWInsertError::unavailable(noAnswerMessage);
}

} // namespace qel
