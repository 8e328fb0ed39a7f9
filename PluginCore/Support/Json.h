#pragma once
// JSON values as the library stores them. Numbers keep their exact text, so money amounts
// survive reading and writing digit for digit; objects keep their members sorted by key.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel::json {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

enum class Type { null, boolean, number, string, array, object };

struct Number {
    std::string text;       // the number exactly as read or as it is to be written
    bool isInteger = true;  // text has no fraction and no exponent
    bool operator==(const Number&) const = default;
};

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    Value(int v) : Value(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v);
    Value(std::uint64_t v);
    Value(std::uint32_t v) : Value(static_cast<std::uint64_t>(v)) {}
    Value(double v);
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Object o) : data_(std::move(o)) {}
    Value(Number n) : data_(std::move(n)) {}

    // A number written with exactly these digits (a decimal such as "19.990"). The text must be
    // a valid JSON number; anything else throws.
    static Value numberFromText(std::string_view text);
    static Value array() { return Value(Array{}); }
    static Value object() { return Value(Object{}); }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isNumber() const { return type() == Type::number; }
    bool isString() const { return type() == Type::string; }
    bool isArray() const { return type() == Type::array; }
    bool isObject() const { return type() == Type::object; }
    bool isBool() const { return type() == Type::boolean; }

    // Strict accessors: a value of another JSON type throws JsonError.
    bool asBool() const;
    const std::string& asString() const;
    const Array& asArray() const;
    Array& asArray();
    const Object& asObject() const;
    Object& asObject();
    const Number& asNumber() const;
    double asDouble() const;
    std::int64_t asInt64() const;    // integer text within the signed 64-bit range
    std::uint64_t asUInt64() const;  // non-negative integer text within 64 bits
    std::uint32_t asUInt32() const;  // 0 ... 4294967295

    // Object member access. `find` treats a missing key and null alike (absent); `at` requires it.
    const Value* find(std::string_view key) const;
    const Value& at(std::string_view key) const;
    bool contains(std::string_view key) const;
    // Sets a member (this must be an object; a null value becomes an empty object first).
    Value& set(std::string key, Value value);
    // Appends to an array (a null value becomes an empty array first).
    Value& push(Value value);

    bool operator==(const Value&) const = default;

private:
    std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> data_;
};

// What an object that names one key twice means: our own documents refuse it; files of other
// programs may keep the last value, as common decoders do.
enum class DuplicateKeys { refuse, keepLast };

// Parses a whole JSON text. Throws JsonError on malformed input or trailing garbage.
Value parse(std::string_view text, DuplicateKeys duplicates = DuplicateKeys::refuse);

enum class Style { pretty, compact };
// Writes members sorted by key at every level; "/" is written as "\/". Ill-formed UTF-8 in a
// text or key is written as U+FFFD, so the output is always valid UTF-8.
std::string write(const Value& value, Style style = Style::pretty);

// Reading helpers for records: a missing or null required key, or a wrong type, throws JsonError
// naming the key; optional keys that are missing or null give std::nullopt.
std::string requiredString(const Value& object, std::string_view key);
std::optional<std::string> optionalString(const Value& object, std::string_view key);
bool requiredBool(const Value& object, std::string_view key);
std::optional<bool> optionalBool(const Value& object, std::string_view key);
double requiredDouble(const Value& object, std::string_view key);
std::optional<double> optionalDouble(const Value& object, std::string_view key);
std::int64_t requiredInt64(const Value& object, std::string_view key);
std::optional<std::int64_t> optionalInt64(const Value& object, std::string_view key);
std::uint32_t requiredUInt32(const Value& object, std::string_view key);
std::optional<std::uint32_t> optionalUInt32(const Value& object, std::string_view key);
std::vector<std::string> requiredStringArray(const Value& object, std::string_view key);
std::optional<std::vector<std::string>> optionalStringArray(const Value& object, std::string_view key);
std::vector<std::string> stringArray(const Value& array);

Value stringArrayValue(const std::vector<std::string>& items);

// Runs a reader of one member, naming the key in any JsonError it throws, as the helpers above
// do. For nested records: withKey("inner", [&] { return Inner::fromJson(object.at("inner")); }).
template <typename F>
auto withKey(std::string_view key, F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const JsonError& e) {
        throw JsonError("\"" + std::string(key) + "\": " + e.what());
    }
}

}  // namespace qel::json
