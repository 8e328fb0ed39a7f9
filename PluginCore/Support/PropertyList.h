#pragma once
// Property lists of other programs (XML or binary) as plain owned values.

#include "PluginCore/Support/Date.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel::plist {

class PropertyListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value, std::less<>>;

struct Data {
    std::string bytes;
    bool operator==(const Data&) const = default;
};

class Value {
public:
    enum class Type { boolean, integer, real, string, data, date, array, dictionary };

    Value() = default; // an empty dictionary
    Value(bool b) : data_(b) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(Data d) : data_(std::move(d)) {}
    Value(Date d) : data_(d) {}
    Value(Array a) : data_(std::move(a)) {}
    Value(Dictionary d) : data_(std::move(d)) {}

    Type type() const;

    // The value when it is of that type, else null.
    const bool* boolean() const { return std::get_if<bool>(&data_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&data_); }
    const double* real() const { return std::get_if<double>(&data_); }
    const std::string* string() const { return std::get_if<std::string>(&data_); }
    const Data* data() const { return std::get_if<Data>(&data_); }
    const Date* date() const { return std::get_if<Date>(&data_); }
    const Array* array() const { return std::get_if<Array>(&data_); }
    const Dictionary* dictionary() const { return std::get_if<Dictionary>(&data_); }

    bool operator==(const Value&) const = default;

private:
    std::variant<Dictionary, bool, std::int64_t, double, std::string, Data, Date, Array> data_;
};

// Containers nested deeper than this, or more values than this in all, are refused. A binary
// list can refer to one container from many places; expanded, a few hundred bytes would
// otherwise become billions of values.
inline constexpr std::size_t maxDepth = 512;
inline constexpr std::size_t maxValues = 1'000'000;

// Parses an XML or binary property list (told apart by the "bplist00" signature). Throws
// PropertyListError when the bytes are neither, or exceed the limits above.
Value parse(std::string_view bytes);

// The member under `key` when it exists, else null.
const Value* find(const Dictionary& dictionary, std::string_view key);
// The member under `key` when it is a text, else null.
const std::string* findString(const Dictionary& dictionary, std::string_view key);

} // namespace qel::plist
