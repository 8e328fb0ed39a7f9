#pragma once
// JSON values as the library stores them. Numbers keep their exact text, so money amounts
// survive reading and writing digit for digit; objects keep their members sorted by key.

#include <cstdint>
#include <functional>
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
    std::string text;      // the number exactly as read or as it is to be written
    bool isInteger = true; // text has no fraction and no exponent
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
    std::int64_t asInt64() const;   // integer text within the signed 64-bit range
    std::uint64_t asUInt64() const; // non-negative integer text within 64 bits
    std::uint32_t asUInt32() const; // 0 ... 4294967295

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

// Receives the events of a JSON text in order; numbers come with their exact text. Lets a large
// document be read a piece at a time instead of as one tree.
class Events {
public:
    virtual ~Events() = default;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void number(Number&& value) = 0;
    virtual void string(std::string&& value) = 0;
    virtual void startObject() = 0;
    // Valid only during the call: most keys are looked up, not kept.
    virtual void key(std::string_view key) = 0;
    virtual void endObject() = 0;
    virtual void startArray() = 0;
    virtual void endArray() = 0;
};

// Checks the whole text as `parse` does and hands each event over. Throws JsonError on malformed
// input or trailing garbage; the handler may throw as well.
void parseEvents(std::string_view text, Events& events);

// Fills up to `size` bytes of the buffer with the next bytes of a text; 0 at its end.
using ReadBytes = std::function<std::size_t(char* buffer, std::size_t size)>;

// The same for a text read a piece at a time, so that it need not be in memory whole. Errors of
// `read` pass through.
void parseEvents(const ReadBytes& read, Events& events);

// Builds one Value from events, with the duplicate and depth rules of `parse`. `outerDepth`
// counts the containers around the value in its document.
class TreeBuilder final : public Events {
public:
    static constexpr std::size_t maxDepth = 512;

    explicit TreeBuilder(DuplicateKeys duplicates = DuplicateKeys::refuse, std::size_t outerDepth = 0)
        : duplicates_(duplicates), outerDepth_(outerDepth) {}

    void null() override { add(Value()); }
    void boolean(bool v) override { add(Value(v)); }
    void number(Number&& v) override { add(Value(std::move(v))); }
    void string(std::string&& v) override { add(Value(std::move(v))); }
    void startObject() override;
    void key(std::string_view k) override { key_.assign(k); }
    void endObject() override { stack_.pop_back(); }
    void startArray() override;
    void endArray() override { stack_.pop_back(); }

    // A value has been started and closed.
    bool done() const { return started_ && stack_.empty(); }
    // The built value; the builder is then ready for the next one.
    Value take();

private:
    DuplicateKeys duplicates_;
    std::size_t outerDepth_;
    bool started_ = false;
    Value result_;
    std::vector<Value*> stack_;
    std::string key_;

    void enter();
    Value* add(Value v);
};

enum class Style { pretty, compact };

// The text `Value(double)` writes for a finite double. Throws JsonError for NaN and infinities.
std::string numberText(double value);

// Writes a document straight from records, by the rules of `write` (which uses it). The caller
// names the members of each object in ascending byte order of their keys.
class Writer {
public:
    explicit Writer(std::string& out, Style style = Style::pretty) : out_(out), style_(style) {}

    void startObject() { open('{'); }
    void endObject() { close('}'); }
    void startArray() { open('['); }
    void endArray() { close(']'); }
    void key(std::string_view key);

    void null() { item("null"); }
    void boolean(bool v) { item(v ? "true" : "false"); }
    void string(std::string_view text);
    void integer(std::int64_t v);
    void unsignedInteger(std::uint64_t v);
    void real(double v) { item(json::numberText(v)); }
    void numberLiteral(std::string_view text) { item(text); } // text known to be a valid JSON number
    void value(const Value& v);
    void stringArray(const std::vector<std::string>& items);

    // A member: its key, then the value; an absent optional writes nothing.
    template <typename T> void member(std::string_view k, const T& v) {
        key(k);
        put(v);
    }
    template <typename T> void member(std::string_view k, const std::optional<T>& v) {
        if (v)
            member(k, *v);
    }

private:
    std::string& out_;
    Style style_;
    std::vector<bool> empty_; // per open container: nothing written into it yet
    bool afterKey_ = false;

    void put(bool v) { boolean(v); }
    void put(std::string_view v) { string(v); }
    void put(const std::string& v) { string(v); }
    void put(const char* v) { string(v); }
    void put(std::int64_t v) { integer(v); }
    void put(int v) { integer(v); }
    void put(std::uint32_t v) { unsignedInteger(v); }
    void put(double v) { real(v); }
    void put(const std::vector<std::string>& v) { stringArray(v); }
    void put(const Value& v) { value(v); }

    void newline(std::size_t depth);
    void beforeItem();
    void item(std::string_view text) {
        beforeItem();
        out_.append(text);
    }
    void open(char bracket);
    void close(char bracket);
};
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
template <typename F> auto withKey(std::string_view key, F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const JsonError& e) {
        throw JsonError("\"" + std::string(key) + "\": " + e.what());
    }
}

} // namespace qel::json
