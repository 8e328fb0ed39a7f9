#include "Orrelin/Bridges/Cubase/CubaseConnection.h"

#include "Orrelin/Store/StoreLocations.h"
#include "Orrelin/Support/ResourceBundle.h"
#include "Platform/Cancelled.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "PluginCore/Support/CocoaFileError.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/JsonInteger.h"
#include "PluginCore/Support/Uuid.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace qel {

namespace fs = std::filesystem;

namespace {

// The receiver adds "received_at" to a payload of up to a whole frame.
constexpr std::uintmax_t maxFeedbackBytes = CubaseFeedbackReceiver::maxFileBytes;

double seconds(platform::Clock::WallTime time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

bool isOne(const json::Value& object, std::string_view key) {
    return json::optionalInteger(object.find(key)) == 1;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return out.str();
}

fs::path scriptFolder(const fs::path& home, const std::string& folderName) {
    return home / "Documents/Steinberg" / folderName / "MIDI Remote/Driver Scripts/Local/QELMedia/Orrelin";
}

} // namespace

CubaseConnection::Locations CubaseConnection::Locations::standard() {
    Locations locations;
    locations.home = files::homeFolder();
    locations.applicationSupport = StoreLocations::dataHome();
    const fs::path bundle = ResourceBundle::module().toStdString();
    if (fs::is_regular_file(bundle / "Cubase/QELMedia_Orrelin.js"))
        locations.script = bundle / "Cubase/QELMedia_Orrelin.js";
    if (fs::is_regular_file(bundle / "FLStudio/device_QELOrrelinProbe.py"))
        locations.flStudioScript = bundle / "FLStudio/device_QELOrrelinProbe.py";
    return locations;
}

CubaseConnection::CubaseConnection(DAWTarget target, Services services, Locations locations)
    : configuration_(target), services_(services), locations_(std::move(locations)) {}

CubaseConnection::~CubaseConnection() {
    stop();
}

fs::path CubaseConnection::directory() const {
    return locations_.applicationSupport / "QELOrrelin" / (daw::title(configuration_.target()) + "Bridge") /
           "v1";
}

fs::path CubaseConnection::installedScript() const {
    return scriptFolder(locations_.home, configuration_.folderName()) / "QELMedia_Orrelin.js";
}

void CubaseConnection::throwDocumentsError(const fs::filesystem_error& error, DAWTarget target) {
    const auto code = error.code();
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted) {
        const auto& title = daw::title(target);
        throw DAWInsertError::unavailable(
            "Für das MIDI-Remote-Skript braucht diese App Zugriff auf «Dokumente/Steinberg/" + title +
            "». Prüfe, ob der Ordner dir gehört und beschreibbar ist. Klicke danach auf «" + title +
            " verbinden».");
    }
    throw error;
}

void CubaseConnection::start() {
    std::unique_lock lock(mutex_);
    while (true) {
        if (source_)
            return;
        if (!starting_)
            break;
        // Callers share the running start; one cancelled by a stop starts anew unless another
        // stop came while waiting.
        const auto generation = disconnectCount_;
        startDone_.wait(lock, [&] { return !starting_; });
        if (source_)
            return;
        if (lastStartError_ && !lastStartCancelled_)
            std::rethrow_exception(lastStartError_);
        if (disconnectCount_ != generation)
            throw platform::Cancelled();
    }
    starting_ = true;
    const auto generation = disconnectCount_;
    lock.unlock();
    Opened opened;
    try {
        opened = openPorts();
    } catch (...) {
        lock.lock();
        starting_ = false;
        lastStartCancelled_ = disconnectCount_ != generation;
        lastStartError_ = std::current_exception();
        startDone_.notify_all();
        if (lastStartCancelled_)
            throw platform::Cancelled();
        throw;
    }
    lock.lock();
    starting_ = false;
    if (disconnectCount_ != generation) {
        opened.source->stop();
        lastStartCancelled_ = true;
        lastStartError_ = std::make_exception_ptr(platform::Cancelled());
        startDone_.notify_all();
        throw platform::Cancelled();
    }
    source_ = std::move(opened.source);
    receiver_ = std::move(opened.receiver);
    startedAt_ = opened.time;
    lastStartError_ = nullptr;
    startDone_.notify_all();
}

CubaseConnection::Opened CubaseConnection::openPorts() {
    const auto target = configuration_.target();
    const auto& title = daw::title(target);
    if (!locations_.script)
        throw DAWInsertError::unavailable("Das Steinberg-Verbindungsskript fehlt im App-Bundle.");
    const auto text = readFile(*locations_.script);
    if (!text)
        throw DAWInsertError::unavailable("Das Steinberg-Verbindungsskript fehlt im App-Bundle.");
    const std::string bytes = configuration_.script(*text);

    const fs::path folder = scriptFolder(locations_.home, configuration_.folderName());
    const fs::path installed = folder / "QELMedia_Orrelin.js";
    try {
        fs::create_directories(folder);
        std::error_code statusError;
        (void)fs::symlink_status(installed, statusError);
        if (statusError && statusError != std::errc::no_such_file_or_directory)
            throw fs::filesystem_error("read", installed, statusError);
        // The installed copy is a file from outside: read bounded, never through a link.
        bool current = false;
        try {
            current = files::holdsExactly(installed, bytes);
        } catch (const files::FileError&) {
            throw fs::filesystem_error("read", installed, std::make_error_code(std::errc::permission_denied));
        }
        if (!current) {
            try {
                files::writeAtomically(installed, bytes);
            } catch (const files::FileError& error) {
                throw fs::filesystem_error(error.what(), installed,
                                           std::make_error_code(std::errc::permission_denied));
            }
        }
    } catch (const fs::filesystem_error& error) {
        throwDocumentsError(error, target);
    }

    // The feedback files and the port lock are ours alone.
    if (!files::acceptPrivateFolder(directory()))
        throw DAWInsertError::unavailable(configuration_.setupMessage());
    Opened opened;
    opened.receiver =
        std::make_shared<CubaseFeedbackReceiver>(directory(), configuration_.protocolID(), services_.clock);
    opened.time = seconds(services_.clock.wallNow());
    try {
        opened.source = std::make_unique<DAWMIDISource>(
            services_.midiPorts, configuration_.portName(), directory() / "source.lock",
            [receiver = opened.receiver](std::span<const std::uint8_t> packet) {
                receiver->receive(packet);
            });
    } catch (const DAWMIDISource::Failure& failure) {
        if (failure.kind() == DAWMIDISource::Failure::Kind::alreadyRunning)
            throw DAWInsertError::unavailable("Eine andere Orrelin-Instanz hält die " + title +
                                              "-Verbindung offen. Schließe diese zuerst.");
        throw;
    }
    return opened;
}

void CubaseConnection::stop() {
    std::lock_guard guard(mutex_);
    ++disconnectCount_;
    if (source_)
        source_->stop();
    source_.reset();
    receiver_.reset();
    startedAt_.reset();
}

bool CubaseConnection::isConnected() const {
    std::lock_guard guard(mutex_);
    return source_ != nullptr;
}

std::shared_ptr<CubaseFeedbackReceiver> CubaseConnection::receiver() const {
    std::lock_guard guard(mutex_);
    return receiver_;
}

void CubaseConnection::refreshInstalledScripts(const Locations& locations) {
    if (!locations.script)
        return;
    const auto text = readFile(*locations.script);
    if (!text)
        return;
    const fs::path base = locations.applicationSupport / "QELOrrelin";
    for (auto target : {DAWTarget::cubase, DAWTarget::nuendo}) {
        const SteinbergBridgeConfiguration configuration(target);
        std::error_code error;
        if (!fs::is_directory(base / (daw::title(target) + "Bridge"), error))
            continue;
        const fs::path installed =
            scriptFolder(locations.home, configuration.folderName()) / "QELMedia_Orrelin.js";
        // Only a script installed before is refreshed.
        struct stat info {};
        if (::lstat(installed.c_str(), &info) != 0)
            continue;
        try {
            const auto wanted = configuration.script(*text);
            if (!files::holdsExactly(installed, wanted))
                files::writeAtomically(installed, wanted);
        } catch (...) {
        }
    }
    std::error_code error;
    if (!locations.flStudioScript || !fs::is_directory(base / "FLStudioBridge", error))
        return;
    // FL Studio's user data folder belongs to the FL Studio bridge; its script is refreshed there.
}

std::optional<std::string> CubaseConnection::focusedWindowTitle(platform::Pid pid) {
    if (!services_.permissions.accessibilityTrusted())
        return std::nullopt;
    auto& scene = services_.uiScene;
    const auto app = scene.application(pid);
    scene.setMessagingTimeout(app, 0.25);
    const auto window = scene.attribute(app, "AXFocusedWindow");
    if (!window || !window->is<platform::Element>())
        return std::nullopt;
    const auto title = scene.attribute(*window->get<platform::Element>(), "AXTitle");
    if (!title || !title->is<std::string>())
        return std::nullopt;
    return *title->get<std::string>();
}

std::string CubaseConnection::selectionMessage() const {
    return "Wähle in " + daw::title(configuration_.target()) +
           "s MixConsole genau einen Audio-, Instrumenten-, Gruppen-, FX- oder Ausgangskanal mit "
           "Audio-Inserts. "
           "Ein normaler Klick auf die Kanalfläche hebt die Mehrfachauswahl auf. MIDI-, VCA- und reine "
           "Ordnerspuren haben keinen solchen Insert-Platz.";
}

void CubaseConnection::setupFailure() const {
    throw DAWInsertError::unavailable(configuration_.setupMessage());
}

std::string CubaseConnection::send(const std::string& action, const std::string& instance, json::Value fields,
                                   const std::string& id) {
    if (!fields.isObject())
        fields = json::Value::object();
    fields.set("id", id);
    fields.set("instance", instance);
    fields.set("expires", seconds(services_.clock.wallNow()) + 4.0);
    fields.set("action", action);
    std::lock_guard guard(mutex_);
    if (!source_)
        setupFailure();
    const std::string json = json::write(fields, json::Style::compact);
    if (!source_->isOpen())
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::invalidMessage);
    std::string frame;
    try {
        frame = sysex::command(configuration_.protocolID(), json);
    } catch (const CocoaFileError&) {
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::invalidMessage);
    }
    source_->sendPacket(frame);
    ++sent_;
    return id;
}

json::Value CubaseConnection::read(const std::string& name) const {
    std::optional<double> started;
    {
        std::lock_guard guard(mutex_);
        started = startedAt_;
    }
    try {
        const auto bytes = files::readBounded(
            directory() / (name + ".json"),
            {.maxBytes = maxFeedbackBytes, .refuseSymbolicLinks = true, .regularFilesOnly = true});
        if (!jsonDepthWithin(bytes, 64))
            setupFailure();
        auto object = json::parse(bytes);
        if (!object.isObject())
            setupFailure();
        if (configuration_.target() == DAWTarget::nuendo) {
            const auto* host = object.find("host");
            if (!host || !host->isString() || host->asString() != "nuendo")
                setupFailure();
        }
        if (json::optionalInteger(object.find("version")) != 1 ||
            json::optionalInteger(object.find("bridge_revision")) != 2)
            setupFailure();
        const auto* received = object.find("received_at");
        if (!received || !received->isNumber() || !started || received->asDouble() < *started)
            setupFailure();
        return object;
    } catch (const DAWInsertError&) {
        throw;
    } catch (const std::exception&) {
        setupFailure();
    }
}

json::Value CubaseConnection::status() const {
    auto object = read("status");
    if (!isConnected())
        setupFailure();
    const double age = seconds(services_.clock.wallNow()) - object.at("received_at").asDouble();
    if (!(std::fabs(age) < 3.0))
        setupFailure();
    const auto* instance = object.find("instance");
    if (!instance || !instance->isString() || instance->asString().empty())
        setupFailure();
    const auto* version = object.find("host_version");
    if (!version || !version->isString() || !configuration_.acceptsHostVersion(version->asString()))
        setupFailure();
    return object;
}

CubaseSnapshot CubaseConnection::snapshot(const json::Value* value) const {
    if (!value || value->isNull())
        throw DAWInsertError::unavailable(selectionMessage());
    CubaseSnapshot decoded;
    try {
        decoded = CubaseSnapshot::fromJSON(*value);
    } catch (const std::exception&) {
        throw DAWInsertError::unavailable(selectionMessage());
    }
    decoded.validate();
    return decoded;
}

void CubaseConnection::checkError(const json::Value& result) const {
    const auto* stateValue = result.find("state");
    const std::string state = stateValue && stateValue->isString() ? stateValue->asString() : "";
    const auto* errorValue = result.find("error");
    std::string text = errorValue && errorValue->isString() ? errorValue->asString() : "Keine Bestätigung";
    if (text.starts_with("Error: "))
        text.erase(0, 7);
    const auto has = [&](std::string_view part) { return text.find(part) != std::string::npos; };
    using K = DAWInsertError::Kind;
    const auto& title = daw::title(configuration_.target());
    if (state == "done")
        return;
    if (state == "unconfirmed")
        throw DAWInsertError(K::unconfirmed);
    if (has("target changed") || has("expired"))
        throw DAWInsertError(K::changed);
    if (has("select one audio channel") || has("select a supported audio channel"))
        throw DAWInsertError::unavailable(selectionMessage());
    if (has("ambiguous editor after channel change"))
        throw DAWInsertError::unavailable(CubaseSnapshot::uncertainEditorMessage);
    if (has("open editor on other channel"))
        throw DAWInsertError::unavailable(
            "Auf einem anderen Mixerkanal ist ein Effekteditor geöffnet. Schliesse "
            "diesen Editor und öffne den gewünschten Effekt auf der ausgewählten "
            "Spur.");
    if (has("following slot unavailable")) {
        // The last blank-separated word, as a decimal number (leading zeros allowed).
        std::string last;
        for (std::size_t at = 0; at <= text.size();) {
            const auto next = std::min(text.find(' ', at), text.size());
            if (next > at)
                last = text.substr(at, next - at);
            at = next + 1;
        }
        std::string digits = last;
        if (!digits.empty() && digits.front() == '+')
            digits.erase(0, 1);
        bool numeric = !digits.empty();
        for (char c : digits)
            numeric = numeric && c >= '0' && c <= '9';
        while (digits.size() > 1 && digits.front() == '0')
            digits.erase(0, 1);
        const int n = numeric && digits.size() <= 3 ? std::stoi(digits) : 0;
        if (!numeric || n < 1 || n > 16)
            throw DAWInsertError(K::changed);
        const auto message = CubaseSnapshot::occupiedSuccessorMessage(n);
        bool endPlacement = false;
        try {
            endPlacement = isOne(status(), "end_placement");
        } catch (const DAWInsertError&) {
        }
        if (endPlacement)
            throw DAWInsertError::unavailable(message);
        throw DAWInsertError::unavailable("Lade die MIDI-Remote-Skripte in " + title +
                                          " neu, damit Vellumo «Am Kettenende einsetzen» anbieten kann. " +
                                          message);
    }
    if (has("no free tail")) {
        std::string detail = text.substr(text.find("no free tail") + 12);
        while (!detail.empty() && (detail.front() == ':' || detail.front() == ' '))
            detail.erase(0, 1);
        while (!detail.empty() && (detail.back() == ':' || detail.back() == ' '))
            detail.pop_back();
        const std::string base = "Insert 16 ist belegt. Hinter dem letzten Effekt ist kein Platz frei.";
        throw DAWInsertError::unavailable(detail.empty() ? base : base + " " + detail);
    }
    if (has("no free slot"))
        throw DAWInsertError(K::noFreeSlot);
    throw DAWInsertError::unavailable(title + " hat den Auftrag abgebrochen: " + text);
}

void CubaseConnection::discard(const SteinbergEndOffer& offer) {
    if (offer.target != configuration_.target())
        return;
    try {
        const auto current = status();
        const auto* instance = current.find("instance");
        if (!instance || !instance->isString() || instance->asString() != offer.instance)
            return;
        json::Value fields = json::Value::object();
        fields.set("token", offer.token);
        send("discard_end", offer.instance, std::move(fields), Uuid::random().string());
    } catch (...) {
    }
}

std::string CubaseConnection::confirmedPositions(const SteinbergMoveJournal& journal) {
    if (journal.confirmed.empty())
        return {};
    std::string text = "Die MixConsole bestätigte ";
    for (auto it = journal.confirmed.rbegin(); it != journal.confirmed.rend(); ++it) {
        if (it != journal.confirmed.rbegin())
            text += ", ";
        text += "«" + it->name + "» von Insert " + std::to_string(it->source + 1) + " auf " +
                std::to_string(it->source + 2);
    }
    return text + ". ";
}

} // namespace qel
