#include "PluginCore/ProTools/ProToolsProjectImport.h"

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/ProTools/ProToolsSessionInventory.h"
#include "PluginCore/ProjectCheck/ProjectInput.h"
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <chrono>
#include <cstdlib>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace {

using Error = ProToolsProjectImport::ImportError;
using Command = ProToolsProjectImport::Command;
using Wire = ProToolsProjectImport::Wire;

constexpr std::size_t maxSessionIDBytes = 180;
constexpr std::size_t maxSessionNameCharacters = 220;
constexpr std::size_t firstLineWindow = 512;
constexpr std::uint64_t completed = 3;

[[noreturn]] void unreadable() {
    throw Error(Error::Kind::unreadable);
}

const char* message(Error::Kind kind) {
    switch (kind) {
    case Error::Kind::unavailable:
        return "Pro Tools antwortet nicht. Öffne Pro Tools und eine Session oder importiere «Session Info as "
               "Text».";
    case Error::Kind::noSession:
        return "Öffne zuerst eine Session in Pro Tools.";
    case Error::Kind::differentSession:
        return "Öffne genau diese Datei in Pro Tools und versuche es erneut.";
    case Error::Kind::rejected:
        return "Pro Tools konnte die Plugin-Liste gerade nicht liefern. Schliesse offene Dialoge oder "
               "importiere "
               "«Session Info as Text».";
    case Error::Kind::unreadable:
        break;
    }
    return "Die Antwort von Pro Tools enthielt keine lesbare Plugin-Liste.";
}

const std::string* stringMember(const json::Value& object, std::string_view key) {
    const auto* value = object.find(key);
    return value && value->isString() ? &value->asString() : nullptr;
}

bool hasControlCharacter(std::string_view s) {
    const auto length = static_cast<int32_t>(s.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s.data(), i, length, c);
        if (c < 0 || u_iscntrl(c))
            return true;
    }
    return false;
}

bool isLineBreak(UChar32 c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string firstLine(std::string_view exportText) {
    const std::string window = text::graphemePrefix(exportText, firstLineWindow);
    const auto length = static_cast<int32_t>(window.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t at = i;
        UChar32 c;
        U8_NEXT(window.data(), i, length, c);
        if (isLineBreak(c))
            return window.substr(0, static_cast<std::size_t>(at));
    }
    return window;
}

json::Value object(std::initializer_list<std::pair<const std::string, json::Value>> members) {
    return json::Value(json::Object(members));
}

std::string registerConnection(const ProToolsProjectImport::Transport& transport) {
    const auto answer = ProToolsProjectImport::request(
        Command::registerConnection, std::nullopt,
        object({{"company_name", "QEL Media"}, {"application_name", "Vellumo"}}), transport);
    const auto* id = stringMember(answer, "session_id");
    if (!id || id->empty() || id->size() > maxSessionIDBytes)
        unreadable();
    return *id;
}

void verify(const std::filesystem::path& file, const std::string& connection,
            const ProToolsProjectImport::Transport& transport) {
    const auto answer =
        ProToolsProjectImport::request(Command::sessionPath, connection, json::Value::object(), transport);
    const auto* sessionPath = answer.find("session_path");
    const std::string* path =
        sessionPath && sessionPath->isObject() ? stringMember(*sessionPath, "path") : nullptr;
    if (!path || !path->starts_with("/"))
        throw Error(Error::Kind::differentSession);
    const auto open = files::resolvedPath(*path);
    const auto wanted = files::resolvedPath(file);
    if (!open || !wanted || open->string() != wanted->string())
        throw Error(Error::Kind::differentSession);
}

} // namespace

ProToolsProjectImport::ImportError::ImportError(Kind kind) : std::runtime_error(message(kind)), kind_(kind) {}

// --- Wire ------------------------------------------------------------------------------------

std::string ProToolsProjectImport::Wire::varint(std::uint64_t value) {
    std::string out;
    while (value > 127) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
    return out;
}

std::string ProToolsProjectImport::Wire::bytes(std::uint64_t field, std::string_view data) {
    return varint(field * 8 + 2) + varint(data.size()) + std::string(data);
}

std::string ProToolsProjectImport::Wire::frame(std::string_view message) {
    const auto length = static_cast<std::uint32_t>(message.size());
    std::string out(1, '\0');
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    out.append(message);
    return out;
}

std::string ProToolsProjectImport::Wire::unframe(std::string_view data) {
    if (data.size() < 5 || data[0] != '\0')
        unreadable();
    std::uint64_t length = 0;
    for (std::size_t i = 1; i < 5; ++i)
        length = (length << 8) | static_cast<unsigned char>(data[i]);
    if (data.size() - 5 != length)
        unreadable();
    return std::string(data.substr(5));
}

std::uint64_t ProToolsProjectImport::Wire::decode(std::string_view data, std::size_t& index) {
    std::uint64_t value = 0;
    for (int count = 0; count < 10; ++count) {
        if (index >= data.size())
            unreadable();
        const auto byte = static_cast<unsigned char>(data[index++]);
        if (count == 9 && byte > 1)
            unreadable();
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * count);
        if ((byte & 0x80) == 0)
            return value;
    }
    unreadable();
}

ProToolsProjectImport::Wire::Fields ProToolsProjectImport::Wire::fields(std::string_view data) {
    Fields out;
    std::size_t index = 0;
    while (index < data.size()) {
        const std::uint64_t tag = decode(data, index);
        if (tag < 8)
            unreadable();
        const std::uint64_t field = tag >> 3;
        const std::uint64_t skip = [&]() -> std::uint64_t {
            switch (tag & 7) {
            case 0:
                out.integers[field] = decode(data, index);
                return 0;
            case 2: {
                const std::uint64_t length = decode(data, index);
                if (data.size() - index < length)
                    unreadable();
                out.bytes[field] = std::string(data.substr(index, static_cast<std::size_t>(length)));
                return length;
            }
            case 1:
                return 8;
            case 5:
                return 4;
            default:
                unreadable();
            }
        }();
        if (data.size() - index < skip)
            unreadable();
        index += static_cast<std::size_t>(skip);
    }
    return out;
}

// --- One exchange ----------------------------------------------------------------------------

std::string ProToolsProjectImport::requestFrame(Command command, const std::optional<std::string>& connection,
                                                const json::Value& body) {
    std::string header = "\x10" + Wire::varint(static_cast<std::uint64_t>(command));
    header += std::string("\x18\xE9\x0F\x28\x06", 5);
    if (connection)
        header += Wire::bytes(4, *connection);
    return Wire::frame(Wire::bytes(1, header) + Wire::bytes(2, json::write(body, json::Style::compact)));
}

json::Value ProToolsProjectImport::request(Command command, const std::optional<std::string>& connection,
                                           const json::Value& body, const Transport& transport) {
    const std::string answer = transport(requestFrame(command, connection, body));
    const auto message = Wire::fields(Wire::unframe(answer));
    const auto headerBytes = message.bytes.find(1);
    if (headerBytes == message.bytes.end())
        unreadable();
    const auto header = Wire::fields(headerBytes->second);
    const auto echo = header.integers.find(2);
    if (echo == header.integers.end() || echo->second != static_cast<std::uint64_t>(command))
        unreadable();
    const auto status = header.integers.find(3);
    if (status == header.integers.end() || status->second != completed)
        throw Error(command == Command::sessionName ? Error::Kind::noSession : Error::Kind::rejected);
    const auto bodyBytes = message.bytes.find(2);
    if (bodyBytes == message.bytes.end())
        unreadable();
    json::Value parsed;
    try {
        parsed = json::parse(bodyBytes->second);
    } catch (const json::JsonError&) {
        unreadable();
    }
    if (!parsed.isObject())
        unreadable();
    return parsed;
}

// --- curl ------------------------------------------------------------------------------------

std::vector<std::string> ProToolsProjectImport::curlArguments(const std::string& timeout,
                                                              const std::string& url) {
    return {"--disable",
            "--silent",
            "--fail",
            "--noproxy",
            "*",
            "--http2-prior-knowledge",
            "--connect-timeout",
            "1",
            "--max-time",
            timeout,
            "--header",
            "content-type: application/grpc",
            "--header",
            "te: trailers",
            "--data-binary",
            "@-",
            url};
}

ProToolsProjectImport::Transport ProToolsProjectImport::curlTransport(CurlOptions options) {
    if (!options.deadline) {
        // curl's own --max-time is no bound of ours: a hung tool is ended all the same.
        char* end = nullptr;
        double seconds = std::strtod(options.timeout.c_str(), &end);
        if (end == options.timeout.c_str() || !(seconds > 0) || seconds > 3600)
            seconds = 10;
        options.deadline = process::Deadline{nullptr, std::chrono::duration_cast<platform::Clock::Duration>(
                                                          std::chrono::duration<double>(seconds + 2))};
    }
    return [options = std::move(options)](const std::string& frame) {
        try {
            return ProjectInput::output(options.executable, curlArguments(options.timeout, options.endpoint),
                                        responseLimit, "Pro Tools", frame, options.deadline);
        } catch (const ProjectPluginReader::ReadError& error) {
            if (error.kind() == ProjectPluginReader::ReadError::Kind::tooLarge)
                throw;
            throw Error(Error::Kind::unavailable);
        } catch (const std::system_error&) {
            throw Error(Error::Kind::unavailable);
        }
    };
}

// --- The open session ------------------------------------------------------------------------

ProjectPluginInventory::Project
ProToolsProjectImport::readOpenSession(const std::optional<std::filesystem::path>& matching) {
    return readOpenSession(matching, curlTransport({}));
}

ProjectPluginInventory::Project
ProToolsProjectImport::readOpenSession(const std::optional<std::filesystem::path>& matching,
                                       const Transport& transport) {
    const std::string connection = registerConnection(transport);

    const auto named = request(Command::sessionName, connection, json::Value::object(), transport);
    const auto* name = stringMember(named, "session_name");
    if (!name || name->empty() || text::graphemeCount(*name) > maxSessionNameCharacters ||
        hasControlCharacter(*name))
        throw Error(Error::Kind::noSession);
    const std::string sessionName = *name;

    if (matching)
        verify(*matching, connection, transport);

    const auto exported = request(Command::sessionInfoText, connection,
                                  object({{"include_file_list", false},
                                          {"include_clip_list", false},
                                          {"include_markers", false},
                                          {"include_plugin_list", true},
                                          {"include_track_edls", false},
                                          {"text_as_file_format", "UTF8"},
                                          {"output_type", "ESI_String"}}),
                                  transport);
    const auto* info = stringMember(exported, "session_info");
    if (!info)
        unreadable();

    if (matching)
        verify(*matching, connection, transport);

    const std::string line = firstLine(*info);
    const auto colon = line.find(':');
    if (colon == std::string::npos || Plugin::normalized(line.substr(0, colon)) != "sessionname" ||
        text::trimmed(line.substr(colon + 1)) != sessionName)
        unreadable();

    auto references = ProToolsSessionInventory::exportReferences(*info);
    return ProjectPluginInventory::Project(sessionName, "Pro Tools \u00B7 Geöffnete Session",
                                           std::move(references), 0, std::nullopt);
}

// --- The insert reader -----------------------------------------------------------------------

std::optional<std::string> ProToolsProjectImport::InsertReader::connection() const {
    std::lock_guard lock(mutex_);
    return connection_;
}

std::optional<std::int32_t> ProToolsProjectImport::InsertReader::process() const {
    std::lock_guard lock(mutex_);
    return process_;
}

std::optional<ProToolsProjectImport::InsertContext>
ProToolsProjectImport::InsertReader::read(std::int32_t pid) {
    CurlOptions options;
    options.timeout = "0.25";
    return read(pid, curlTransport(std::move(options)));
}

std::optional<ProToolsProjectImport::InsertContext>
ProToolsProjectImport::InsertReader::read(std::int32_t pid, const Transport& transport) {
    std::lock_guard lock(mutex_);
    using T = InsertContext::Transport;
    if (process_ != pid) {
        connection_.reset();
        process_ = pid;
    }
    if (!connection_) {
        try {
            connection_ = registerConnection(transport);
        } catch (...) {
            connection_.reset();
        }
    }
    if (!connection_)
        return std::nullopt;

    InsertContext context;
    bool stateFailed = false;
    try {
        const auto state = request(Command::transportState, connection_, json::Value::object(), transport);
        const auto* setting = stringMember(state, "current_setting");
        const std::string value = setting ? *setting : std::string();
        if (value == "TS_TransportStopped" || value == "TState_TransportStopped") {
            context.transport = T::stopped;
        } else if (value == "TS_TransportRecording" || value == "TState_TransportRecording" ||
                   value == "TS_TransportRecordingHalfSpeed" ||
                   value == "TState_TransportRecordingHalfSpeed") {
            return InsertContext{T::recording, std::nullopt};
        } else if (value == "TS_TransportPlaying" || value == "TState_TransportPlaying" ||
                   value == "TS_TransportPlayingHalfSpeed" || value == "TState_TransportPlayingHalfSpeed") {
            bool notArmed = false;
            try {
                const auto armed =
                    request(Command::transportArmed, connection_, json::Value::object(), transport);
                const auto* flag = armed.find("is_transport_armed");
                notArmed = flag && flag->isBool() && !flag->asBool();
            } catch (...) {
            }
            if (!notArmed)
                return InsertContext{T::uncertain, std::nullopt};
            context.transport = T::playing;
        }
    } catch (...) {
        stateFailed = true;
    }

    json::Value filter = object({{"filter", "TLFilter_Selected"}, {"is_inverted", false}});
    json::Value body = object({{"track_filter_list", json::Value(json::Array{filter})},
                               {"pagination_request", object({{"limit", 2}, {"offset", 0}})}});
    json::Value list;
    try {
        list = request(Command::trackList, connection_, body, transport);
    } catch (...) {
        if (stateFailed) {
            connection_.reset();
            return std::nullopt;
        }
        return context;
    }
    const json::Value* paging =
        list.contains("pagination_response") ? list.find("pagination_response") : list.find("stats");
    const json::Value* tracks = list.find("track_list");
    if (!paging || !paging->isObject() || !tracks || !tracks->isArray() || tracks->asArray().size() != 1)
        return context;
    const auto* total = paging->find("total");
    const auto& track = tracks->asArray().front();
    if (!total || !total->isNumber() || total->asNumber().text != "1" || !track.isObject())
        return context;
    const auto* trackName = stringMember(track, "name");
    const auto* attributes = track.find("track_attributes");
    const std::string* selected =
        attributes && attributes->isObject() ? stringMember(*attributes, "is_selected") : nullptr;
    if (trackName && !trackName->empty() && selected &&
        (*selected == "SetExplicitly" || *selected == "TAState_SetExplicitly"))
        context.selectedTrack = *trackName;
    return context;
}

} // namespace qel
