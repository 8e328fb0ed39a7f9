/*
 * Turns the bytes of a binary or XML property list into a tree of owned Value objects. parse picks
 * the form by its signature and runs a check on the raw bytes, BinaryShape or checkXmlNesting,
 * which either throws or lets parse go on. libplist then builds its own node tree, convert copies
 * that recursively into Values, and the node tree is freed when parse returns or throws. The
 * checks have to run ahead of libplist. Refused input surfaces as PropertyListError, while the
 * lookups at the end report an absent member as null.
 */
#include "PluginCore/Support/PropertyList.h"

#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <plist/plist.h>

namespace qel::plist {

namespace {

// Its length is also the lowest offset that an object or the offset table may have.
constexpr std::string_view binarySignature = "bplist00";

// libplist expands shared references of a binary list into copies and walks containers
// recursively, both while parsing and while freeing. So the object graph is measured first:
// a cycle, too deep a nesting or too many values after expansion refuses the list before
// libplist sees it.
class BinaryShape {
public:
    explicit BinaryShape(std::string_view bytes) : bytes_(bytes) {}

    // Reads the 32-byte trailer at the end, then walks the objects from the top one. Each trailer
    // field is validated before later arithmetic relies on it; the widths, for instance, must be
    // nonzero before they divide anything.
    void check() {
        constexpr std::size_t trailerSize = 32;
        if (bytes_.size() < binarySignature.size() + trailerSize)
            fail("truncated binary property list");
        std::size_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = byteAt(trailer + 6);
        refSize_ = byteAt(trailer + 7);
        if (!validWidth(offsetSize_) || !validWidth(refSize_))
            fail("bad integer widths in binary property list");
        std::uint64_t objectCount = readUnsigned(trailer + 8, 8);
        std::uint64_t top = readUnsigned(trailer + 16, 8);
        tableStart_ = readUnsigned(trailer + 24, 8);
        if (objectCount == 0 || top >= objectCount)
            fail("bad object count in binary property list");
        // Dividing the room instead of multiplying the count avoids overflow: with the table at
        // 100, the trailer at 110 and 2-byte offsets, at most 5 objects fit. This also bounds the
        // size of states_ by the input size.
        if (tableStart_ < binarySignature.size() || tableStart_ > trailer ||
            objectCount > (trailer - tableStart_) / offsetSize_)
            fail("bad offset table in binary property list");
        objectCount_ = objectCount;
        states_.assign(objectCount_, State{});
        visit(top, 0);
    }

private:
    // An object is visiting while it is on the path from the top object, and done once its total
    // is final; values has no meaning before that.
    struct State {
        bool visiting = false;
        bool done = false;
        std::uint64_t values = 0; // this object and everything below it, expanded
    };

    [[noreturn]] static void fail(const std::string& message) { throw PropertyListError(message); }
    static bool validWidth(unsigned width) { return width == 1 || width == 2 || width == 4 || width == 8; }

    unsigned byteAt(std::uint64_t at) const {
        if (at >= bytes_.size())
            fail("truncated binary property list");
        return static_cast<unsigned char>(bytes_[at]);
    }

    // Big-endian, so the bytes 01 2C give 300. The position is compared first, because the
    // subtraction after it would wrap for a position past the end.
    std::uint64_t readUnsigned(std::uint64_t at, unsigned width) const {
        if (at > bytes_.size() || width > bytes_.size() - at)
            fail("truncated binary property list");
        std::uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return v;
    }

    // `depth` counts the containers around the object.
    std::uint64_t visit(std::uint64_t index, std::size_t depth) {
        if (index >= objectCount_)
            fail("object reference out of range in binary property list");
        // A shared object is walked once and its total reused, so the work follows the number of
        // stored references, not the expanded size.
        if (states_[index].done)
            return states_[index].values;
        // Meeting an object that is still on the current path means a cycle, which would otherwise
        // recurse without end.
        if (states_[index].visiting)
            fail("binary property list refers to itself");
        states_[index].visiting = true;

        std::uint64_t offset = readUnsigned(tableStart_ + index * offsetSize_, offsetSize_);
        // Objects lie between the signature and the offset table.
        if (offset < binarySignature.size() || offset >= tableStart_)
            fail("bad object offset in binary property list");
        unsigned marker = byteAt(offset);
        unsigned kind = marker >> 4;
        std::uint64_t values = 1;
        // 0xA array, 0xB ordered set, 0xC set, 0xD dictionary (keys, then values).
        if (kind >= 0xA && kind <= 0xD) {
            // The top container has depth 0, so 512 nested containers pass and the next one is
            // refused.
            if (depth + 1 > maxDepth)
                fail("property list nested too deeply");
            std::uint64_t count = marker & 0x0F;
            std::uint64_t refs = offset + 1;
            // A low nibble of 15 means the count follows as an integer object. DF 11 01 00 is a
            // dictionary of 256 pairs: width 2, references starting 4 bytes after the marker. A3
            // is an array of 3 with references right after it.
            if (count == 0x0F) {
                unsigned intMarker = byteAt(refs);
                if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3)
                    fail("bad container size in binary property list");
                unsigned width = 1u << (intMarker & 0x0F);
                count = readUnsigned(refs + 1, width);
                refs += 1 + width;
            }
            // Bounding count first keeps the doubling below from overflowing, and bounding refs
            // keeps the subtraction after it from wrapping.
            if (count > maxValues || refs > tableStart_)
                fail("bad container in binary property list");
            std::uint64_t refCount = kind == 0xD ? count * 2 : count;
            if (refCount > (tableStart_ - refs) / refSize_)
                fail("container runs past the objects of a binary property list");
            for (std::uint64_t i = 0; i < refCount; ++i) {
                std::uint64_t child = readUnsigned(refs + i * refSize_, refSize_);
                if (kind == 0xD && i < count)
                    checkKey(child);
                values += visit(child, depth + 1);
                // Tested after each child, so the sum stays small: both terms are at most
                // maxValues when added.
                if (values > maxValues)
                    fail("property list holds too many values");
            }
        }
        State& state = states_[index];
        state.visiting = false;
        state.done = true;
        state.values = values;
        return values;
    }

    // libplist's key getter asserts on a NUL inside a key, and there is no getter that takes a
    // length. An ASCII key is cut at the NUL while parsing; a UTF-16 one keeps it, so it refuses.
    void checkKey(std::uint64_t index) const {
        if (index >= objectCount_)
            return; // visit reports it
        std::uint64_t offset = readUnsigned(tableStart_ + index * offsetSize_, offsetSize_);
        // Left to visit as well, which is called on the same key right after this.
        if (offset < binarySignature.size() || offset >= tableStart_)
            return;
        unsigned marker = byteAt(offset);
        // Kind 6 is UTF-16 text; other kinds are not inspected.
        if ((marker >> 4) != 0x6)
            return;
        std::uint64_t units = marker & 0x0F;
        std::uint64_t at = offset + 1;
        if (units == 0x0F) {
            unsigned intMarker = byteAt(at);
            if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3)
                fail("bad text size in binary property list");
            unsigned width = 1u << (intMarker & 0x0F);
            units = readUnsigned(at + 1, width);
            at += 1 + width;
        }
        // The size counts 2-byte units. Taking the minimum makes the room zero, not a wrapped huge
        // number, when the text would start past the table.
        if (units > (tableStart_ - std::min(at, tableStart_)) / 2)
            fail("text runs past the objects of a binary property list");
        // Whole units are compared, since a plain letter such as 00 41 has a zero byte without
        // being a NUL.
        for (std::uint64_t i = 0; i < units; ++i)
            if (readUnsigned(at + 2 * i, 2) == 0)
                fail("property list key holds a NUL");
    }

    std::string_view bytes_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    // Also the end of the area that holds the objects.
    std::uint64_t tableStart_ = 0;
    std::vector<State> states_;
};

// `at` must not exceed the text size, or substr throws. A prefix longer than the rest simply does
// not match.
bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// The XML form cannot share values, so its size follows the byte count; only its nesting needs
// a bound. Comments, CDATA sections, processing instructions and declarations are stepped over.
void checkXmlNesting(std::string_view text) {
    std::size_t depth = 0;
    std::size_t at = 0;
    // Without a terminator the position goes to the end of the text, which ends the loop.
    auto skipPast = [&](std::string_view end) {
        auto found = text.find(end, at);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        // Comments and CDATA are tested before the plain "<!" they also begin with.
        if (startsWith(text, at, "<!--")) {
            // Stepping over the opener keeps its own dashes from counting as part of the closing
            // "-->".
            at += 4;
            skipPast("-->");
        } else if (startsWith(text, at, "<![CDATA[")) {
            at += 9;
            skipPast("]]>");
        } else if (startsWith(text, at, "<?")) {
            skipPast("?>");
        } else if (startsWith(text, at, "<!")) {
            skipPast(">");
        } else {
            std::size_t start = at + 1;
            skipPast(">");
            // Runs through the closing bracket: "array/>" for an empty array, "/dict>" for a
            // closing tag. Both are then cut to the bare name.
            std::string_view tag = text.substr(start, at - start);
            bool closing = !tag.empty() && tag.front() == '/';
            std::string_view name = tag.substr(closing ? 1 : 0);
            name = name.substr(0, name.find_first_of(" \t\r\n/>"));
            if (name != "array" && name != "dict")
                continue;
            if (closing) {
                // A stray closing tag must not wrap the unsigned depth.
                if (depth > 0)
                    --depth;
            } else if (!(tag.size() >= 2 && tag.substr(tag.size() - 2) == "/>")) {
                if (++depth > maxDepth)
                    throw PropertyListError("property list nested too deeply");
            }
        }
    }
}

// Freeing a node frees its children too, so just the root is held this way.
struct NodeDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// libplist hands out copies made with malloc.
struct MallocText {
    char* text = nullptr;
    ~MallocText() { std::free(text); }
};

// `depth` counts the containers around the node. Absent for a text holding a NUL: readers treat it
// as a value that cannot be read, so it is left out of its container.
std::optional<Value> convert(plist_t node, std::size_t depth) {
    auto enterContainer = [&] {
        if (depth + 1 > maxDepth)
            throw PropertyListError("property list nested too deeply");
    };
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        // Negative integers come back in two's complement.
        std::uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // All 64 bits set thus becomes -1.
        return Value(static_cast<std::int64_t>(v));
    }
    case PLIST_UID: {
        // Only keyed archives use them; they are plain object numbers.
        std::uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return Value(static_cast<std::int64_t>(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return Value(v);
    }
    case PLIST_STRING: {
        // The getter that copies asserts on a NUL inside the text; this one takes a length.
        std::uint64_t length = 0;
        // Points into the node, so it is not freed here, unlike the data and key buffers.
        const char* text = plist_get_string_ptr(node, &length);
        std::string_view bytes(text ? text : "", text ? static_cast<std::size_t>(length) : 0);
        if (bytes.find('\0') != std::string_view::npos)
            return std::nullopt;
        return Value(text::replacingInvalidUTF8(bytes));
    }
    case PLIST_DATA: {
        MallocText d;
        std::uint64_t length = 0;
        plist_get_data_val(node, &d.text, &length);
        return Value(Data{d.text ? std::string(d.text, static_cast<std::size_t>(length)) : std::string()});
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // Seconds count from the start of 2001; dividing by a double keeps the fraction, so 5 s
        // and 500000 µs give 5.5.
        return Value(Date::fromSecondsSinceReference(seconds + micros / 1e6));
    }
    case PLIST_ARRAY: {
        enterContainer();
        Array items;
        std::uint32_t count = plist_array_get_size(node);
        items.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
            if (auto item = convert(plist_array_get_item(node, i), depth + 1))
                items.push_back(std::move(*item));
        return Value(std::move(items));
    }
    case PLIST_DICT: {
        enterContainer();
        Dictionary members;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        // Frees the iterator even when a nested convert throws.
        std::unique_ptr<void, void (*)(void*)> iterGuard(iter, std::free);
        while (true) {
            MallocText key;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key.text, &item);
            // A null item marks the end of the dictionary.
            if (!item)
                break;
            if (auto member = convert(item, depth + 1))
                members.insert_or_assign(text::replacingInvalidUTF8(key.text ? key.text : ""),
                                         std::move(*member));
        }
        return Value(std::move(members));
    }
    default:
        throw PropertyListError("unexpected value in property list");
    }
}

} // namespace

Value::Type Value::type() const {
    // The cases follow the order of the variant's alternatives, which differs from that of Type,
    // so the index cannot be cast. Changing the variant means changing this switch.
    switch (data_.index()) {
    case 0:
        return Type::dictionary;
    case 1:
        return Type::boolean;
    case 2:
        return Type::integer;
    case 3:
        return Type::real;
    case 4:
        return Type::string;
    case 5:
        return Type::data;
    case 6:
        return Type::date;
    default:
        return Type::array;
    }
}

Value parse(std::string_view bytes) {
    // libplist takes a 32-bit length, so a larger size would be cut by the cast below.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw PropertyListError("property list too large");
    if (startsWith(bytes, 0, binarySignature)) {
        BinaryShape(bytes).check();
    } else {
        checkXmlNesting(bytes);
    }
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    // Failure is recognised by the pointer having stayed null.
    if (!raw)
        throw PropertyListError("no property list");
    Node root(raw);
    auto value = convert(raw, 0);
    // Reached when the top value itself is such a text; deeper ones were dropped by their
    // containers.
    if (!value)
        throw PropertyListError("property list text holds a NUL");
    // Moves the tree out of the optional instead of copying it.
    return std::move(*value);
}

// The pointer refers into the dictionary and is valid as long as that member exists.
const Value* find(const Dictionary& dictionary, std::string_view key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &it->second;
}

const std::string* findString(const Dictionary& dictionary, std::string_view key) {
    const Value* v = find(dictionary, key);
    return v ? v->string() : nullptr;
}

} // namespace qel::plist
