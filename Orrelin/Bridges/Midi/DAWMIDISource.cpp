#include "Orrelin/Bridges/Midi/DAWMIDISource.h"

#include "Platform/MidiPorts.h"
#include "PluginCore/Insert/DAWSysExProtocol.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

namespace {

std::string failureText(DAWMIDISource::Failure::Kind kind, std::int32_t status) {
    using Kind = DAWMIDISource::Failure::Kind;
    switch (kind) {
    case Kind::midi:
        // The virtual ports live in the JACK server; this program never starts one itself.
        if (status == platform::midi_status::serverStartErr)
            return "Der JACK-Server läuft nicht, und ohne ihn gibt es keine virtuelle MIDI-Verbindung zur "
                   "DAW. Starte ihn, zum Beispiel mit QjackCtl oder im Terminal mit «jackd -d alsa», und "
                   "klicke dann nochmals.";
        return "JACK hat die virtuelle MIDI-Verbindung zur DAW abgelehnt (Fehler " + std::to_string(status) +
               "). Das passiert, wenn der JACK-Server neu gestartet wurde, z. B. beim Öffnen einer DAW. "
               "Vellumo verbindet sich beim nächsten Klick neu. Hilft das nicht, Vellumo einmal neu starten.";
    case Kind::invalidName:
    case Kind::invalidMessage:
        return "Die interne MIDI-Verbindung zur DAW hat eine ungültige Nachricht erhalten. Bitte nochmals "
               "versuchen.";
    case Kind::lockUnavailable:
        return "Vellumo kann seine Verbindungssperre im Bibliotheksordner nicht anlegen. Prüfe die "
               "Schreibrechte des "
               "Ordners.";
    case Kind::alreadyRunning:
        return "Eine andere Vellumo-Instanz hält die DAW-Verbindung offen. Schliesse diese zuerst.";
    }
    return {};
}

bool validName(const std::string& name) {
    if (text::trimmed(name).empty() || name.size() > 100 || !text::isValidUTF8(name))
        return false;
    // Control characters: C0, DEL and C1 (U+0080 to U+009F, encoded C2 80 to C2 9F).
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        if (byte == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0)
            return false;
    }
    return true;
}

// The lock file is ours alone: never a link, a folder or another user's file.
int openLock(const std::filesystem::path& path) {
    try {
        if (path.has_parent_path() && !files::acceptPrivateFolder(path.parent_path()))
            throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::lockUnavailable);
    } catch (const std::exception&) {
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::lockUnavailable);
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::lockUnavailable);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        throw DAWMIDISource::Failure(DAWMIDISource::Failure::Kind::lockUnavailable);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        throw DAWMIDISource::Failure(error == EWOULDBLOCK ? DAWMIDISource::Failure::Kind::alreadyRunning
                                                          : DAWMIDISource::Failure::Kind::lockUnavailable);
    }
    return fd;
}

} // namespace

DAWMIDISource::Failure::Failure(Kind kind, std::int32_t status)
    : std::runtime_error(failureText(kind, status)), kind_(kind), status_(kind == Kind::midi ? status : 0) {}

std::optional<std::uint32_t> DAWMIDISource::uniqueID(std::string_view name, bool feedback) {
    char third = 0;
    if (name == flStudioName)
        third = 'L';
    else if (name == cubaseName)
        third = 'C';
    else if (name == nuendoName)
        third = 'N';
    else if (name == fenderName)
        third = 'F';
    else
        return std::nullopt;
    return (std::uint32_t('Q') << 24) | (std::uint32_t('E') << 16) | (std::uint32_t(third) << 8) |
           (feedback ? 2u : 1u);
}

DAWMIDISource::DAWMIDISource(platform::MidiPorts& ports, std::string name,
                             const std::filesystem::path& lockFile, Feedback feedback)
    : name_(std::move(name)) {
    if (!validName(name_))
        throw Failure(Failure::Kind::invalidName);
    lockFD_ = openLock(lockFile);
    try {
        client_ = ports.createClient(name_);
        source_ = client_->createSource(name_, uniqueID(name_, false));
        if (feedback)
            feedbackEndpoint_ = client_->createDestination(name_, uniqueID(name_, true), std::move(feedback));
    } catch (const platform::MidiError& error) {
        stop();
        throw Failure::midi(error.status());
    } catch (...) {
        stop();
        throw;
    }
}

DAWMIDISource::~DAWMIDISource() {
    stop();
}

void DAWMIDISource::sendPacket(std::span<const std::uint8_t> bytes) {
    if (!source_)
        throw Failure::midi(platform::midi_status::objectNotFound);
    try {
        source_->send(bytes);
    } catch (const platform::MidiError& error) {
        throw Failure::midi(error.status());
    }
}

void DAWMIDISource::sendPacket(std::string_view bytes) {
    sendPacket(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void DAWMIDISource::sendFLCommand(std::string_view json) {
    bool sevenBit =
        std::all_of(json.begin(), json.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!source_ || json.size() > sysex::maxBodyBytes || !sevenBit || !sysex::isJSONObject(json))
        throw Failure(Failure::Kind::invalidMessage);
    std::string frame;
    frame.reserve(json.size() + 7);
    frame += static_cast<char>(sysex::start);
    frame += static_cast<char>(sysex::manufacturer);
    frame += sysex::makerTag;
    frame += static_cast<char>(sysex::rawValue(DAWSysExProtocol::flStudio));
    frame += json;
    frame += static_cast<char>(sysex::end);
    sendPacket(frame);
}

void DAWMIDISource::stop() {
    feedbackEndpoint_.reset();
    source_.reset();
    client_.reset();
    if (lockFD_ >= 0) {
        ::flock(lockFD_, LOCK_UN);
        ::close(lockFD_);
        lockFD_ = -1;
    }
}

} // namespace qel
