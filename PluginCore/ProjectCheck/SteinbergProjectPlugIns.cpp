#include "PluginCore/ProjectCheck/SteinbergProjectPlugIns.h"

#include "PluginCore/ProjectCheck/ProjectNames.h"
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/Support/Text.h"

#include <cstdint>
#include <optional>

namespace qel {

using PPI = ProjectPluginInventory;

namespace {

using namespace std::string_view_literals;

// A string head (big-endian length with the closing zero, the text, the zero), then fixed bytes.
const std::string wrapperMarker("\x00\x00\x00\x07Plugin\x00\x00\x02\x00\x06"sv);
const std::string uidMarker("\x00\x00\x00\x0bPlugin UID\x00\x00\x02\x00\x06\x00\x00\x00\x01"sv);
const std::string guidMarker("\x00\x00\x00\x05GUID\x00\x00\x08"sv);
const std::string nameMarker("\x00\x00\x00\x0cPlugin Name\x00\x00\x08"sv);
constexpr std::string_view stringEnding("\x00\xEF\xBB\xBF"sv);
constexpr std::size_t maxRecords = 100'000;

std::uint64_t bigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (unsigned char c : bytes)
        value = (value << 8) | c;
    return value;
}

struct Cursor {
    std::string_view data;
    std::size_t offset = 0;

    std::optional<std::uint32_t> number() {
        if (data.size() - offset < 4)
            return std::nullopt;
        const auto value = static_cast<std::uint32_t>(bigEndian(data.substr(offset, 4)));
        offset += 4;
        return value;
    }
    bool consume(std::string_view marker) {
        if (data.substr(offset, marker.size()) != marker)
            return false;
        offset += marker.size();
        return true;
    }
    std::optional<std::string> string() {
        const auto length = number();
        if (!length || *length < 4 || *length > 1024 || data.size() - offset < *length)
            return std::nullopt;
        const auto bytes = data.substr(offset, *length);
        offset += *length;
        if (!bytes.ends_with(stringEnding))
            return std::nullopt;
        const auto text = bytes.substr(0, bytes.size() - stringEnding.size());
        if (!text::isValidUTF8(text))
            return std::nullopt;
        return std::string(text);
    }
};

} // namespace

PPI::Project SteinbergProjectPlugIns::read(std::string_view data, const std::string& title,
                                           const std::string& host) {
    const auto invalid = [&host] { return ProjectPluginReader::ReadError::invalid(host); };
    if (data.size() < 28 || data.substr(0, 4) != "RIF2" || bigEndian(data.substr(4, 8)) != data.size() - 16 ||
        data.substr(12, 8) != "NUNDROOT")
        throw invalid();

    std::vector<PPI::Reference> references;
    int unknown = 0;
    std::size_t position = 20;
    while (true) {
        const auto found = data.find(wrapperMarker, position);
        if (found == std::string_view::npos)
            break;
        const std::size_t after = found + wrapperMarker.size();
        position = after;
        Cursor cursor{data, after};
        const auto count = cursor.number();
        if (!count || *count < 3 || *count > 160)
            continue;
        if (!cursor.consume(uidMarker) || !cursor.consume(guidMarker))
            continue;
        const auto classText = cursor.string();
        const auto classID = classText ? PPI::canonicalID(*classText) : std::nullopt;
        std::optional<std::string> name;
        if (classID && cursor.consume(nameMarker))
            name = cursor.string();
        if (!classID || !name || !projectnames::usable(*name)) {
            ++unknown;
            if (references.size() + static_cast<std::size_t>(unknown) > maxRecords)
                throw ProjectPluginReader::ReadError::tooLarge();
            continue;
        }
        references.push_back(
            PPI::Reference{std::move(*name), PPI::Format::vst3, classID, std::nullopt, std::nullopt, true});
        if (references.size() + static_cast<std::size_t>(unknown) > maxRecords)
            throw ProjectPluginReader::ReadError::tooLarge();
        position = cursor.offset;
    }
    if (references.empty())
        throw invalid();
    return PPI::Project(title, host, std::move(references), unknown, std::string(coverage));
}

} // namespace qel
