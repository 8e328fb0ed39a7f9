#include "support/PropertyListBuilder.h"

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qel::test::plistfile {

namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

void writeXML(const plist::Value& value, std::string& out) {
    if (const bool* b = value.boolean())
        out += *b ? "<true/>" : "<false/>";
    else if (const std::int64_t* i = value.integer())
        out += "<integer>" + std::to_string(*i) + "</integer>";
    else if (const double* r = value.real())
        out += "<real>" + std::to_string(*r) + "</real>";
    else if (const std::string* s = value.string())
        out += "<string>" + escaped(*s) + "</string>";
    else if (const Date* d = value.date())
        out += "<date>" + d->iso8601() + "</date>";
    else if (const plist::Array* a = value.array()) {
        out += "<array>";
        for (const auto& item : *a)
            writeXML(item, out);
        out += "</array>";
    } else if (const plist::Dictionary* dict = value.dictionary()) {
        out += "<dict>";
        for (const auto& [key, item] : *dict) {
            out += "<key>" + escaped(key) + "</key>";
            writeXML(item, out);
        }
        out += "</dict>";
    } else {
        throw std::logic_error("data values are not written");
    }
}

void putBig(std::string& out, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putMarker(std::string& out, unsigned type, std::uint64_t count) {
    if (count < 15) {
        out.push_back(static_cast<char>((type << 4) | count));
        return;
    }
    out.push_back(static_cast<char>((type << 4) | 0xF));
    out.push_back(static_cast<char>(0x13));
    putBig(out, count, 8);
}

std::u16string utf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp;
        int extra;
        if (c < 0x80)
            cp = c, extra = 0;
        else if (c >> 5 == 6)
            cp = c & 0x1F, extra = 1;
        else if (c >> 4 == 14)
            cp = c & 0x0F, extra = 2;
        else
            cp = c & 0x07, extra = 3;
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

class BinaryWriter {
public:
    std::uint64_t add(const plist::Value& value) {
        std::uint64_t index = objects_.size();
        objects_.emplace_back();
        std::string encoded;
        if (const bool* b = value.boolean()) {
            encoded.push_back(static_cast<char>(*b ? 0x09 : 0x08));
        } else if (const std::int64_t* i = value.integer()) {
            encoded.push_back(static_cast<char>(0x13));
            putBig(encoded, static_cast<std::uint64_t>(*i), 8);
        } else if (const double* r = value.real()) {
            encoded.push_back(static_cast<char>(0x23));
            putBig(encoded, std::bit_cast<std::uint64_t>(*r), 8);
        } else if (const Date* d = value.date()) {
            encoded.push_back(static_cast<char>(0x33));
            putBig(encoded, std::bit_cast<std::uint64_t>(d->secondsSinceReference), 8);
        } else if (const plist::Data* data = value.data()) {
            putMarker(encoded, 0x4, data->bytes.size());
            encoded += data->bytes;
        } else if (const std::string* s = value.string()) {
            encoded = text(*s);
        } else if (const plist::Array* a = value.array()) {
            std::vector<std::uint64_t> refs;
            for (const auto& item : *a)
                refs.push_back(add(item));
            putMarker(encoded, 0xA, refs.size());
            for (auto ref : refs)
                putBig(encoded, ref, 4);
        } else if (const plist::Dictionary* dict = value.dictionary()) {
            std::vector<std::uint64_t> keys, values;
            for (const auto& [key, item] : *dict) {
                keys.push_back(addText(key));
                values.push_back(add(item));
            }
            putMarker(encoded, 0xD, keys.size());
            for (auto ref : keys)
                putBig(encoded, ref, 4);
            for (auto ref : values)
                putBig(encoded, ref, 4);
        }
        objects_[index] = std::move(encoded);
        return index;
    }

    std::string finish() const {
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const auto& object : objects_) {
            offsets.push_back(out.size());
            out += object;
        }
        std::uint64_t table = out.size();
        for (auto offset : offsets)
            putBig(out, offset, 8);
        out += std::string(6, '\0');
        out.push_back(8);
        out.push_back(4);
        putBig(out, objects_.size(), 8);
        putBig(out, 0, 8);
        putBig(out, table, 8);
        return out;
    }

private:
    static std::string text(const std::string& s) {
        std::string encoded;
        bool ascii = true;
        for (unsigned char c : s)
            ascii = ascii && c < 0x80;
        if (ascii) {
            putMarker(encoded, 0x5, s.size());
            encoded += s;
        } else {
            std::u16string units = utf16(s);
            putMarker(encoded, 0x6, units.size());
            for (char16_t unit : units)
                putBig(encoded, unit, 2);
        }
        return encoded;
    }

    std::uint64_t addText(const std::string& s) {
        objects_.push_back(text(s));
        return objects_.size() - 1;
    }

    std::vector<std::string> objects_;
};

} // namespace

std::string xml(const plist::Value& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
    writeXML(value, out);
    out += "\n</plist>\n";
    return out;
}

std::string binary(const plist::Value& value) {
    BinaryWriter writer;
    writer.add(value);
    return writer.finish();
}

} // namespace qel::test::plistfile
