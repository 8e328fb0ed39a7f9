#pragma once
// What the Stream Deck keys and SoundFlow scripts speak with the application over the local
// socket: the endpoint file, one request line and one reply line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// One key of the SoundFlow key list.
struct SoundFlowKey {
    int slot = 0;
    std::string title;
    std::optional<std::string> pluginID;
    std::optional<std::string> image;
    bool operator==(const SoundFlowKey&) const = default;
};

// The answer to an outside caller; absent (or, for the message, empty) fields are left out.
struct StreamDeckResponse {
    StreamDeckResponse() = default;
    StreamDeckResponse(std::string stateText, std::string messageText = {})
        : state(std::move(stateText)), message(std::move(messageText)) {}

    std::string state;
    std::string message;
    std::optional<std::string> title;
    std::optional<std::string> image;
    std::optional<std::vector<SoundFlowKey>> keys;
    std::optional<std::string> pluginID;
    std::optional<bool> insertable;
    bool operator==(const StreamDeckResponse&) const = default;
};

namespace stream_deck {

enum class Operation { status, insert, soundFlowSearch, soundFlowLauncher, soundFlowInsert, soundFlowKeys };

struct Request {
    std::string token;
    Operation operation = Operation::status;
    std::int64_t slot = 0;
    std::optional<std::string> insertSlot;
    std::optional<std::string> expectedPluginID;
    std::optional<bool> supportsStarted;
};

struct Endpoint {
    int version = 1;
    std::string path;
    std::string token;
    bool operator==(const Endpoint&) const = default;
};

// None when the line is not such a request (also for an unknown operation or a wrong type).
std::optional<Request> decodeRequest(std::string_view line);
// Whether the request's slot suits its operation (1 to 12, or exactly 0).
bool slotFits(const Request& request);
bool isSoundFlow(Operation operation);
// Compact JSON, no line break inside.
std::string encodeResponse(const StreamDeckResponse& response);
std::optional<StreamDeckResponse> decodeResponse(std::string_view line);
std::string encodeEndpoint(const Endpoint& endpoint);
std::optional<Endpoint> decodeEndpoint(std::string_view text);
// Compares in time that depends on the lengths only, never on where the texts differ.
bool sameToken(std::string_view given, std::string_view expected);

} // namespace stream_deck
} // namespace qel
