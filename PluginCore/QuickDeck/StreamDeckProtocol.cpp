/*
 * Translates between JSON text and the requests, responses and endpoint records of the Stream Deck
 * connection. Each decoder returns none for text it cannot use, and turns standard exceptions into
 * the same answer. `decodeRequest` judges only the form of a request: whether the slot suits the
 * operation is left to `slotFits`, and whether the token is the expected one to `sameToken`, so a
 * caller needs both before it acts. Encoders and decoders spell the member names separately, so a
 * renamed member has to change on both sides.
 */
#include "PluginCore/QuickDeck/StreamDeckProtocol.h"

#include "PluginCore/Support/Json.h"

#include <array>

namespace qel::stream_deck {

namespace {

// The names as they appear in a request. An operation missing here cannot be requested, since
// `decodeRequest` refuses names it does not find; the array's size has to grow with a new row.
constexpr std::array<std::pair<Operation, std::string_view>, 6> operationNames{{
    {Operation::status, "status"},
    {Operation::insert, "insert"},
    {Operation::soundFlowSearch, "soundFlowSearch"},
    {Operation::soundFlowLauncher, "soundFlowLauncher"},
    {Operation::soundFlowInsert, "soundFlowInsert"},
    {Operation::soundFlowKeys, "soundFlowKeys"},
}};

// Absent is fine; present with another type spoils the line.
template <typename Read>
bool optionalMember(const json::Value& object, std::string_view key, bool (json::Value::*is)() const,
                    Read read) {
    // An explicit null counts as absent, so `read` is not called and the request keeps its default
    // for that member.
    const json::Value* member = object.find(key);
    if (!member || member->isNull())
        return true;
    if (!((*member).*is)())
        return false;
    read(*member);
    return true;
}

} // namespace

// Token, operation and slot are required for each operation, even those whose slot carries no
// choice and must be 0. A slot such as 3.5 is refused here, while 99 passes and is left to
// `slotFits`. Members not named here are ignored.
std::optional<Request> decodeRequest(std::string_view line) {
    try {
        const json::Value value = json::parse(line);
        if (!value.isObject())
            return std::nullopt;
        const json::Value* token = value.find("token");
        const json::Value* operation = value.find("operation");
        const json::Value* slot = value.find("slot");
        if (!token || !operation || !slot || !token->isString() || !operation->isString() ||
            !slot->isNumber() || !slot->asNumber().isInteger)
            return std::nullopt;
        Request request;
        request.token = token->asString();
        bool known = false;
        for (const auto& [op, name] : operationNames)
            if (name == operation->asString()) {
                request.operation = op;
                known = true;
            }
        // An unknown name must end here; otherwise the request would go on with whatever operation
        // it was constructed with.
        if (!known)
            return std::nullopt;
        request.slot = slot->asInt64();
        // The checks stop at the first member of a wrong type. Members read before it may already
        // be in `request`, but the whole request is then dropped, so no half-filled one gets out.
        const bool fine =
            optionalMember(value, "insertSlot", &json::Value::isString,
                           [&](const json::Value& v) { request.insertSlot = v.asString(); }) &&
            optionalMember(value, "expectedPluginID", &json::Value::isString,
                           [&](const json::Value& v) { request.expectedPluginID = v.asString(); }) &&
            optionalMember(value, "supportsStarted", &json::Value::isBool,
                           [&](const json::Value& v) { request.supportsStarted = v.asBool(); });
        if (!fine)
            return std::nullopt;
        return request;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Defined by exclusion: an operation added to the enumeration counts as a SoundFlow one until it
// is named here.
bool isSoundFlow(Operation operation) {
    return operation != Operation::status && operation != Operation::insert;
}

// Operations that concern one slot need 1 to 12, and the others exactly 0. An insert with slot 0
// is refused, and so is a search with slot 3.
bool slotFits(const Request& request) {
    switch (request.operation) {
    case Operation::status:
    case Operation::insert:
    case Operation::soundFlowInsert:
        return request.slot >= 1 && request.slot <= 12;
    case Operation::soundFlowSearch:
    case Operation::soundFlowLauncher:
    case Operation::soundFlowKeys:
        return request.slot == 0;
    }
    // Reached only by a value outside the enumerators, which fits no slot.
    return false;
}

// Optional members are left out rather than written as null. An empty message is left out as well,
// and `decodeResponse` turns its absence back into an empty text.
std::string encodeResponse(const StreamDeckResponse& response) {
    json::Value object = json::Value::object();
    object.set("state", response.state);
    if (!response.message.empty())
        object.set("message", response.message);
    if (response.title)
        object.set("title", *response.title);
    if (response.image)
        object.set("image", *response.image);
    if (response.pluginID)
        object.set("pluginID", *response.pluginID);
    if (response.insertable)
        object.set("insertable", *response.insertable);
    // No list and an empty list are different answers: the first writes no member, the second an
    // empty array, and `decodeResponse` keeps them apart.
    if (response.keys) {
        json::Value keys = json::Value::array();
        for (const auto& key : *response.keys) {
            json::Value entry = json::Value::object();
            entry.set("slot", key.slot);
            entry.set("title", key.title);
            if (key.pluginID)
                entry.set("pluginID", *key.pluginID);
            if (key.image)
                entry.set("image", *key.image);
            keys.push(std::move(entry));
        }
        object.set("keys", std::move(keys));
    }
    return json::write(object, json::Style::compact);
}

// More lenient than `decodeRequest`: only `state` must be present as text. Another top-level
// member of the wrong type is treated as absent instead of spoiling the response.
std::optional<StreamDeckResponse> decodeResponse(std::string_view line) {
    try {
        const json::Value value = json::parse(line);
        const json::Value* state = value.find("state");
        if (!state || !state->isString())
            return std::nullopt;
        StreamDeckResponse response(state->asString());
        const auto text = [&](std::string_view key) -> std::optional<std::string> {
            const json::Value* member = value.find(key);
            return member && member->isString() ? std::optional(member->asString()) : std::nullopt;
        };
        response.message = text("message").value_or("");
        response.title = text("title");
        response.image = text("image");
        response.pluginID = text("pluginID");
        if (const json::Value* insertable = value.find("insertable"); insertable && insertable->isBool())
            response.insertable = insertable->asBool();
        if (const json::Value* keys = value.find("keys"); keys && keys->isArray()) {
            // Creates the list before reading any key, so an empty array yields a present but
            // empty list.
            response.keys.emplace();
            // Keys get no such leniency: a standard exception while one is read discards the whole
            // response, not just that key.
            for (const auto& entry : keys->asArray()) {
                SoundFlowKey key;
                key.slot = static_cast<int>(entry.at("slot").asInt64());
                key.title = entry.at("title").asString();
                if (const json::Value* id = entry.find("pluginID"))
                    key.pluginID = id->asString();
                if (const json::Value* image = entry.find("image"))
                    key.image = image->asString();
                response.keys->push_back(std::move(key));
            }
        }
        return response;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string encodeEndpoint(const Endpoint& endpoint) {
    json::Value object = json::Value::object();
    object.set("version", endpoint.version);
    object.set("path", endpoint.path);
    object.set("token", endpoint.token);
    return json::write(object, json::Style::compact);
}

// All three members are required, and the version is handed on without being compared, so that
// decision stays with the caller. The braces fill `Endpoint` in its declared order: version, path,
// token.
std::optional<Endpoint> decodeEndpoint(std::string_view text) {
    try {
        const json::Value value = json::parse(text);
        const json::Value* version = value.find("version");
        const json::Value* path = value.find("path");
        const json::Value* token = value.find("token");
        if (!version || !path || !token || !version->isNumber() || !path->isString() || !token->isString())
            return std::nullopt;
        return Endpoint{static_cast<int>(version->asInt64()), path->asString(), token->asString()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Compares tokens of equal length in a time that does not depend on where they differ, so the
// duration does not tell how many leading characters were right.
bool sameToken(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size())
        return false;
    // Collects the differing bits of all positions. XOR gives 0 for equal bytes and, for 'a'
    // (0x61) against 'b' (0x62), 3; OR never clears a bit again, so the result is 0 only if every
    // byte matched.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    // Keeps the compiler from ending the loop at the first difference.
    volatile unsigned char result = difference;
    return result == 0;
}

} // namespace qel::stream_deck
