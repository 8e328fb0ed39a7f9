#include "PluginCore/Support/PropertyList.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include <plist/plist.h>
#include <pugixml.hpp>

namespace qel::plist {

namespace {

constexpr int maxDepth = 512;
// libplist builds a fresh node for every reference of a binary list, so shared references could
// make a small file expand without end.
constexpr std::uint64_t maxNodes = 1'000'000;

[[noreturn]] void refuse(const char* why) { throw PropertyListError(why); }

// libplist parses recursively and would run out of stack on deep nesting; these checks run first,
// without recursion.
void checkXMLDepth(std::string_view bytes) {
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_minimal)) refuse("not a property list");
    int depth = 0;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > maxDepth + 1) refuse("property list nests too deeply");
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) node = node.next_sibling();
    }
}

class BinaryCheck {
public:
    explicit BinaryCheck(std::string_view bytes) : bytes_(bytes) {}

    void run() {
        if (bytes_.size() < 8 + 32) refuse("not a property list");
        std::size_t trailer = bytes_.size() - 32;
        offsetSize_ = byte(trailer + 6);
        refSize_ = byte(trailer + 7);
        std::uint64_t count = number(trailer + 8, 8), top = number(trailer + 16, 8);
        tableOffset_ = number(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) refuse("malformed binary property list");
        if (count == 0 || count > bytes_.size() || top >= count || tableOffset_ < 8 || tableOffset_ > trailer ||
            (trailer - tableOffset_) / offsetSize_ < count)
            refuse("malformed binary property list");
        count_ = count;

        // Depth-first over the object graph, each object once: height and expanded size per object.
        std::vector<std::uint8_t> state(count, 0);  // 0 new, 1 open, 2 done
        std::vector<std::uint32_t> height(count, 0);
        std::vector<std::uint64_t> size(count, 0);
        struct Frame {
            std::uint64_t object;
            std::vector<std::uint64_t> children;
            std::size_t next = 0;
        };
        std::vector<Frame> stack;
        auto open = [&](std::uint64_t object) {
            if (stack.size() >= static_cast<std::size_t>(maxDepth) + 1) refuse("property list nests too deeply");
            state[object] = 1;
            stack.push_back({object, children(object)});
        };
        open(top);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.children.size()) {
                std::uint64_t child = frame.children[frame.next++];
                if (state[child] == 1) refuse("property list refers to itself");
                if (state[child] == 0) open(child);
                continue;
            }
            std::uint32_t h = 0;
            std::uint64_t n = 1;
            for (std::uint64_t child : frame.children) {
                h = std::max(h, height[child] + 1);
                n += size[child];
                if (n > maxNodes) refuse("property list is too large");
            }
            if (h > static_cast<std::uint32_t>(maxDepth)) refuse("property list nests too deeply");
            height[frame.object] = h;
            size[frame.object] = n;
            state[frame.object] = 2;
            stack.pop_back();
        }
    }

private:
    std::string_view bytes_;
    std::uint64_t offsetSize_ = 0, refSize_ = 0, count_ = 0, tableOffset_ = 0;

    std::uint64_t byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    std::uint64_t number(std::size_t at, std::size_t width) const {
        if (at > bytes_.size() || bytes_.size() - at < width) refuse("malformed binary property list");
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | byte(at + i);
        return v;
    }

    // The objects an array, set or dictionary refers to; none for other objects.
    std::vector<std::uint64_t> children(std::uint64_t object) const {
        std::uint64_t at = number(static_cast<std::size_t>(tableOffset_ + object * offsetSize_), offsetSize_);
        if (at < 8 || at >= tableOffset_) refuse("malformed binary property list");
        std::uint64_t marker = byte(static_cast<std::size_t>(at));
        std::uint64_t type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD) return {};
        std::uint64_t entries = marker & 0xF;
        std::uint64_t cursor = at + 1;
        if (entries == 0xF) {
            std::uint64_t intMarker = number(static_cast<std::size_t>(cursor), 1);
            if ((intMarker >> 4) != 0x1 || (intMarker & 0xF) > 3) refuse("malformed binary property list");
            std::size_t width = std::size_t{1} << (intMarker & 0xF);
            entries = number(static_cast<std::size_t>(cursor + 1), width);
            cursor += 1 + width;
        }
        if (type == 0xD) entries *= 2;
        if (entries > (tableOffset_ - cursor) / refSize_) refuse("malformed binary property list");
        std::vector<std::uint64_t> refs;
        refs.reserve(static_cast<std::size_t>(entries));
        for (std::uint64_t i = 0; i < entries; ++i) {
            std::uint64_t ref = number(static_cast<std::size_t>(cursor + i * refSize_), refSize_);
            if (ref >= count_) refuse("malformed binary property list");
            refs.push_back(ref);
        }
        return refs;
    }
};

// libplist hands out malloc'ed texts and iterators.
struct Freed {
    void operator()(void* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, Freed>;

Value convert(plist_t node, int depth) {
    if (depth > maxDepth) throw PropertyListError("property list nests too deeply");
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        // Stored as 64 raw bits; property-list integers are signed.
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return Value(static_cast<std::int64_t>(v));
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return Value(static_cast<std::int64_t>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return Value(v);
    }
    case PLIST_STRING: {
        char* raw = nullptr;
        plist_get_string_val(node, &raw);
        CString s(raw);
        return Value(std::string(s ? s.get() : ""));
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        CString d(raw);
        return Value(Data{d ? std::string(d.get(), static_cast<size_t>(length)) : std::string()});
    }
    case PLIST_DATE: {
        int32_t seconds = 0, micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        return Value(Date::fromSecondsSinceReference(seconds + micros / 1e6));
    }
    case PLIST_ARRAY: {
        Array items;
        uint32_t n = plist_array_get_size(node);
        items.reserve(n);
        for (uint32_t i = 0; i < n; ++i) items.push_back(convert(plist_array_get_item(node, i), depth + 1));
        return Value(std::move(items));
    }
    case PLIST_DICT: {
        Dictionary members;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        std::unique_ptr<void, Freed> guard(it);
        for (;;) {
            char* rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &rawKey, &value);
            CString key(rawKey);
            if (!value) break;
            members.insert_or_assign(std::string(key ? key.get() : ""), convert(value, depth + 1));
        }
        return Value(std::move(members));
    }
    default: throw PropertyListError("unsupported property-list value");
    }
}

}  // namespace

Value::Type Value::type() const {
    switch (data_.index()) {
    case 0: return Type::dictionary;
    case 1: return Type::boolean;
    case 2: return Type::integer;
    case 3: return Type::real;
    case 4: return Type::string;
    case 5: return Type::data;
    case 6: return Type::date;
    default: return Type::array;
    }
}

Value parse(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max())
        throw PropertyListError("not a property list");
    if (bytes.starts_with("bplist00"))
        BinaryCheck(bytes).run();
    else
        checkXMLDepth(bytes);
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root) throw PropertyListError("not a property list");
    std::unique_ptr<void, void (*)(plist_t)> guard(root, plist_free);
    return convert(root, 0);
}

const Value* find(const Dictionary& dictionary, std::string_view key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

const std::string* findString(const Dictionary& dictionary, std::string_view key) {
    const Value* v = find(dictionary, key);
    return v ? v->string() : nullptr;
}

}  // namespace qel::plist
