#pragma once
// The client of Pro Tools' scripting service: a gRPC service on 127.0.0.1:31416 spoken over HTTP/2
// without TLS, reached through one run of /usr/bin/curl per request. The few protobuf fields used
// are encoded and decoded by hand.

#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"
#include "PluginCore/Support/BoundedProcess.h"
#include "PluginCore/Support/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ProToolsProjectImport {
    class ImportError : public std::runtime_error {
    public:
        enum class Kind { unavailable, noSession, differentSession, rejected, unreadable };
        explicit ImportError(Kind kind);
        Kind kind() const { return kind_; }
        bool operator==(const ImportError& other) const { return kind_ == other.kind_; }

    private:
        Kind kind_;
    };

    struct InsertContext {
        enum class Transport { stopped, playing, recording, uncertain };
        std::optional<Transport> transport;
        std::optional<std::string> selectedTrack;
        bool operator==(const InsertContext&) const = default;
    };

    // The service commands used, with their fixed numbers.
    enum class Command : std::uint64_t {
        trackList = 3,
        sessionInfoText = 30,
        sessionName = 42,
        sessionPath = 43,
        transportArmed = 58,
        transportState = 59,
        registerConnection = 70,
    };

    // Request frame -> response frame; may throw.
    using Transport = std::function<std::string(const std::string& frame)>;

    static constexpr std::size_t responseLimit = 8'500'000;
    static constexpr std::string_view endpoint = "http://127.0.0.1:31416/ptsl.PTSL/SendGrpcRequest";

    struct CurlOptions {
        std::string timeout = "8"; // passed to --max-time as it stands
        std::string endpoint = std::string(ProToolsProjectImport::endpoint);
        std::string executable = "/usr/bin/curl";
        // A backstop in case the tool itself hangs; none: the time-out and two seconds on the
        // machine's monotonic clock.
        std::optional<process::Deadline> deadline;
    };
    // The tool's arguments, in their fixed order.
    static std::vector<std::string> curlArguments(const std::string& timeout, const std::string& endpoint);
    // One curl run per request. Throws ImportError unavailable, or ReadError tooLarge.
    static Transport curlTransport(CurlOptions options);

    // The plug-ins of the session open in Pro Tools; with `matching`, only when that file is open.
    // Blocks for up to five requests. Throws ImportError, ProjectPluginReader::ReadError tooLarge
    // or ProToolsSessionInventory::ImportError.
    static ProjectPluginInventory::Project
    readOpenSession(const std::optional<std::filesystem::path>& matching);
    static ProjectPluginInventory::Project
    readOpenSession(const std::optional<std::filesystem::path>& matching, const Transport& transport);

    // Before an insert: the transport state and the one explicitly selected track. Keeps its
    // registration for the Pro Tools process it last talked to; reads are serialised.
    class InsertReader {
    public:
        InsertReader() = default;
        // Never throws; nothing when the service cannot be reached.
        std::optional<InsertContext> read(std::int32_t pid);
        std::optional<InsertContext> read(std::int32_t pid, const Transport& transport);

        std::optional<std::string> connection() const;
        std::optional<std::int32_t> process() const;

    private:
        mutable std::mutex mutex_;
        std::optional<std::string> connection_;
        std::optional<std::int32_t> process_;
    };

    // The frame codec; errors are ImportError unreadable.
    struct Wire {
        struct Fields {
            std::map<std::uint64_t, std::uint64_t> integers;
            std::map<std::uint64_t, std::string> bytes;
        };
        static std::string varint(std::uint64_t value);
        static std::string bytes(std::uint64_t field, std::string_view data);
        static std::string frame(std::string_view message);
        static std::string unframe(std::string_view data);
        static std::uint64_t decode(std::string_view data, std::size_t& index);
        static Fields fields(std::string_view data);
    };

    // The framed request of one command, as the transport receives it.
    static std::string requestFrame(Command command, const std::optional<std::string>& connection,
                                    const json::Value& body);
    // One exchange: the answer's body object, or a throw.
    static json::Value request(Command command, const std::optional<std::string>& connection,
                               const json::Value& body, const Transport& transport);
};

} // namespace qel
