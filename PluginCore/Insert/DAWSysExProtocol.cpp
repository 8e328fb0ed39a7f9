#include "PluginCore/Insert/DAWSysExProtocol.h"

#include "PluginCore/Support/CocoaFileError.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Text.h"

#include <cstdio>

namespace qel::sysex {

namespace {

// Decodes well-formed UTF-8 (checked beforehand) one code point at a time.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i);
    if (first < 0x80) {
        i += 1;
        return first;
    }
    int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    char32_t value = first & (0x7F >> (length + 1));
    for (int k = 1; k < length; ++k)
        value = (value << 6) | (byte(i + k) & 0x3F);
    i += length;
    return value;
}

void appendEscape(std::string& out, unsigned unit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", unit);
    out += buffer;
}

} // namespace

std::uint8_t rawValue(DAWSysExProtocol protocol) {
    return static_cast<std::uint8_t>(protocol);
}

std::optional<DAWSysExProtocol> protocolFromRaw(std::uint8_t raw) {
    for (auto protocol : allDAWSysExProtocols)
        if (rawValue(protocol) == raw)
            return protocol;
    return std::nullopt;
}

std::uint8_t feedbackTag(DAWSysExProtocol protocol) {
    switch (protocol) {
    case DAWSysExProtocol::flStudio:
        return '1';
    case DAWSysExProtocol::cubase:
        return 'D';
    case DAWSysExProtocol::nuendo:
        return 'O';
    case DAWSysExProtocol::studioPro:
        return 'G';
    }
    return 0;
}

bool isJSONObject(std::string_view json) {
    if (!text::isValidUTF8(json))
        return false;
    try {
        return json::parse(json).isObject();
    } catch (const json::JsonError&) {
        return false;
    }
}

std::string command(DAWSysExProtocol protocol, std::string_view json) {
    if (json.size() > maxBodyBytes || !isJSONObject(json))
        throw CocoaFileError(CocoaFileError::Code::fileReadCorruptFile);

    std::string escaped;
    escaped.reserve(json.size());
    for (std::size_t i = 0; i < json.size();) {
        char32_t point = nextCodePoint(json, i);
        if (point < 0x80) {
            escaped += static_cast<char>(point);
        } else if (point < 0x10000) {
            appendEscape(escaped, static_cast<unsigned>(point));
        } else {
            char32_t v = point - 0x10000;
            appendEscape(escaped, 0xD800 + static_cast<unsigned>(v >> 10));
            appendEscape(escaped, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
        }
    }
    if (escaped.size() > maxBodyBytes)
        throw CocoaFileError(CocoaFileError::Code::fileReadTooLarge);

    std::string frame;
    frame.reserve(escaped.size() + 7);
    frame += static_cast<char>(start);
    frame += static_cast<char>(manufacturer);
    frame += makerTag;
    frame += static_cast<char>(rawValue(protocol));
    frame += escaped;
    frame += static_cast<char>(end);
    return frame;
}

} // namespace qel::sysex
