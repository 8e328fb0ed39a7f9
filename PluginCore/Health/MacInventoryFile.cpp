// The inventory file: one JSON object, read strictly within its limits, written with sorted keys.

#include "PluginCore/Health/MacInventory.h"
#include "PluginCore/ProjectCheck/ProjectInput.h"
#include "PluginCore/Support/CocoaFileError.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Text.h"

#include <cmath>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace {

using json::Value;

[[noreturn]] void corrupt() {
    throw CocoaFileError(CocoaFileError::Code::fileReadCorruptFile);
}

// Any code point of the categories Cc or Cf, or a byte sequence that is no UTF-8.
bool hasControlCharacter(std::string_view text) {
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0)
            return true;
        const auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
            return true;
    }
    return false;
}

void check(const std::string& text, std::size_t limit) {
    if (text.empty() || hasControlCharacter(text) || text::graphemeCount(text) > limit)
        corrupt();
}

MacInventory::Entry entryFrom(const Value& object) {
    if (!object.isObject())
        throw json::JsonError("an entry is no object");
    MacInventory::Entry entry;
    entry.name = json::requiredString(object, "name");
    entry.manufacturer = json::requiredString(object, "manufacturer");
    const std::string format = json::requiredString(object, "format");
    const auto parsed = pluginFormatFromRaw(format);
    if (!parsed)
        throw json::JsonError("\"format\": unknown format " + format);
    entry.fileFormat = *parsed;
    entry.hostFormat = json::optionalString(object, "hostFormat");
    entry.identifier = json::optionalString(object, "identifier");
    entry.versions = json::requiredStringArray(object, "versions");
    entry.architectures = json::requiredStringArray(object, "architectures");
    return entry;
}

void validate(const MacInventory::Snapshot& snapshot) {
    if (snapshot.entries.size() > MacInventory::entryLimit)
        corrupt();
    check(snapshot.computer, 160);
    for (const auto& entry : snapshot.entries) {
        check(entry.name, 260);
        check(entry.manufacturer, 260);
        if (entry.identifier)
            check(*entry.identifier, 520);
        if (entry.versions.size() > 32 || entry.architectures.size() > 16)
            corrupt();
        for (const auto& version : entry.versions)
            check(version, 100);
        for (const auto& architecture : entry.architectures)
            check(architecture, 100);
    }
}

} // namespace

MacInventory::Snapshot MacInventory::decode(std::string_view bytes) {
    if (bytes.size() > byteLimit)
        throw CocoaFileError(CocoaFileError::Code::fileReadTooLarge);
    const Value root = json::parse(bytes, json::DuplicateKeys::keepLast);
    if (!root.isObject())
        throw json::JsonError("an inventory is one JSON object");
    Snapshot snapshot;
    const std::int64_t schema = json::requiredInt64(root, "schemaVersion");
    snapshot.computer = json::requiredString(root, "computer");
    const double seconds = json::requiredDouble(root, "scannedAt");
    if (!std::isfinite(seconds))
        throw json::JsonError("\"scannedAt\": not a finite number");
    snapshot.scannedAt = Date::fromSecondsSinceReference(seconds);
    const auto& entries =
        json::withKey("entries", [&]() -> const json::Array& { return root.at("entries").asArray(); });
    snapshot.entries.reserve(entries.size());
    json::withKey("entries", [&] {
        for (const auto& object : entries)
            snapshot.entries.push_back(entryFrom(object));
    });
    if (schema != 1)
        corrupt();
    validate(snapshot);
    snapshot.entries = merged(std::move(snapshot.entries));
    return snapshot;
}

MacInventory::Snapshot MacInventory::read(const std::filesystem::path& file) {
    return decode(ProjectInput::file(file, byteLimit));
}

std::string MacInventory::encode(const Snapshot& snapshot) {
    std::string out;
    json::Writer writer(out, json::Style::pretty);
    writer.startObject();
    writer.member("computer", snapshot.computer);
    writer.key("entries");
    writer.startArray();
    for (const auto& entry : snapshot.entries) {
        writer.startObject();
        writer.member("architectures", entry.architectures);
        writer.member("format", qel::rawValue(entry.fileFormat));
        writer.member("hostFormat", entry.hostFormat);
        writer.member("identifier", entry.identifier);
        writer.member("manufacturer", entry.manufacturer);
        writer.member("name", entry.name);
        writer.member("versions", entry.versions);
        writer.endObject();
    }
    writer.endArray();
    writer.member("scannedAt", snapshot.scannedAt.secondsSinceReference);
    writer.member("schemaVersion", static_cast<std::int64_t>(snapshot.schemaVersion));
    writer.endObject();
    out.push_back('\n');
    return out;
}

} // namespace qel
