#pragma once
// Digital Performer's OSC control surface on the wire: OSC 1.0 messages with int, float and string
// arguments only, each packet preceded by its 4-byte big-endian length. Pure functions.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel::dposc {

// The largest reply the client reads into memory.
inline constexpr std::uint32_t maximumMessage = 4'194'304;

struct Value {
    std::variant<std::int32_t, std::string, float> storage;

    static Value int32(std::int32_t v) { return {v}; }
    static Value string(std::string v) { return {std::move(v)}; }
    static Value float32(float v) { return {v}; }

    const std::int32_t* asInt() const { return std::get_if<std::int32_t>(&storage); }
    const std::string* asString() const { return std::get_if<std::string>(&storage); }
    const float* asFloat() const { return std::get_if<float>(&storage); }
    // Floats compare as numbers.
    bool operator==(const Value&) const = default;
};

struct Message {
    std::string address;
    std::vector<Value> arguments;
    bool operator==(const Message&) const = default;
};

enum class Failure { connect, timeout, malformed, closed };

// A failed request. Compared by its case; the text names what failed, in German, for the user.
class OSCError : public std::runtime_error {
public:
    explicit OSCError(Failure failure, std::string address = {});
    Failure failure() const { return failure_; }
    const std::string& address() const { return address_; }
    // The same failure, now naming the request it ended.
    OSCError naming(const std::string& address) const;
    bool operator==(const OSCError& other) const { return failure_ == other.failure_; }

    static std::string message(Failure failure, const std::string& address);

private:
    Failure failure_;
    std::string address_;
};

// The text as an OSC string: its bytes, then 1 to 4 zero bytes up to a multiple of 4.
std::string pad(std::string_view text);
// One packet: the length field and the message.
std::string encode(std::string_view address, const std::vector<Value>& arguments);
// One message without its length field; throws OSCError(malformed).
Message decode(std::string_view bytes);
// The length field of a packet; throws OSCError(malformed) unless it is a multiple of 4, at
// least 8 and at most `maximum`.
std::uint32_t checkedLength(const unsigned char header[4], std::uint32_t maximum);

} // namespace qel::dposc
