#include "PluginCore/Bridges/Live/AbletonProtocol.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

#include <array>
#include <set>

namespace qel {

namespace {

struct FormatRow {
    PluginFormat format;
    const char* label;
    const char* uriTag;
};

constexpr std::array<FormatRow, 3> formatTable{{
    {PluginFormat::vst3, "VST3", "Plugins#VST3"},
    {PluginFormat::au, "AU", "Plugins#AUv2"},
    {PluginFormat::vst, "VST2", "Plugins#VST"},
}};

[[noreturn]] void fail(DAWInsertError::Kind kind) {
    throw DAWInsertError(kind);
}

std::optional<std::string> resolved(const std::string& path) {
    auto result = files::resolvedPath(path);
    if (!result)
        return std::nullopt;
    return result->string();
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        pieces.emplace_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return pieces;
        start = at + 1;
    }
}

bool decodedEquals(const std::string& component, const std::string& expected) {
    const auto decoded = text::percentDecoded(component);
    return decoded && text::composed(*decoded) == text::composed(expected);
}

} // namespace

std::vector<std::string> AbletonProtocol::formats(const Plugin& plugin) {
    const auto insertable = plugin.insertableFormats();
    std::vector<std::string> labels;
    for (const auto& row : formatTable)
        if (insertable.contains(row.format))
            labels.emplace_back(row.label);
    return labels;
}

AbletonCatalogEntry AbletonProtocol::match(const Plugin& plugin,
                                           const std::vector<AbletonCatalogEntry>& entries,
                                           const std::vector<AbletonVST2Registry::Record>& registrations) {
    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    if (makerKey.empty())
        fail(DAWInsertError::Kind::pluginNotFound);
    const auto labels = formats(plugin);
    if (labels.empty())
        fail(DAWInsertError::Kind::pluginNotFound);

    std::vector<const AbletonCatalogEntry*> accepted;
    const FormatRow* chosenRow = nullptr;
    for (const auto& label : labels) {
        const FormatRow* row = nullptr;
        for (const auto& r : formatTable)
            if (label == r.label)
                row = &r;
        std::vector<const Installation*> installations;
        std::vector<std::string> candidates{plugin.name};
        for (const auto& installation : plugin.installations)
            if (installation.format() == row->format && installation.isBundleReference != true) {
                installations.push_back(&installation);
                if (installation.componentName)
                    candidates.push_back(*installation.componentName);
            }
        std::set<std::string> installedPaths;
        if (row->format == PluginFormat::vst)
            for (const auto* installation : installations)
                if (text::startsWith(installation->path, "/"))
                    if (auto path = resolved(installation->path))
                        installedPaths.insert(*path);

        for (const auto& entry : entries) {
            if (entry.format != label || ManufacturerSources::canonicalKey(entry.vendor) != makerKey)
                continue;
            bool nameMatches = false;
            for (const auto& candidate : candidates)
                nameMatches =
                    nameMatches || HostPluginName::matches(entry.name, candidate, plugin.manufacturer);
            if (row->format != PluginFormat::vst) {
                if (nameMatches)
                    accepted.push_back(&entry);
                continue;
            }
            if (!entry.module_path || !text::startsWith(*entry.module_path, "/") ||
                !text::endsWith(text::asciiLowercased(*entry.module_path), ".vst"))
                continue;
            static constexpr std::string_view prefix = "device:vst:audiofx:";
            if (!entry.device_id || !text::startsWith(*entry.device_id, prefix))
                continue;
            const std::string_view rest = std::string_view(*entry.device_id).substr(prefix.size());
            if (rest.substr(0, rest.find('?')).empty())
                continue;
            const auto modulePath = resolved(*entry.module_path);
            if (!modulePath || !installedPaths.contains(*modulePath))
                continue;
            bool registered = false;
            if (!nameMatches && entry.module_fingerprint)
                for (const auto& record : registrations)
                    registered = registered || (record.name == entry.name && record.vendor == entry.vendor &&
                                                record.device_id == *entry.device_id &&
                                                record.module_path == *entry.module_path &&
                                                record.module_fingerprint == *entry.module_fingerprint);
            if (nameMatches || registered)
                accepted.push_back(&entry);
        }
        if (!accepted.empty()) {
            chosenRow = row;
            break;
        }
    }
    if (accepted.empty())
        fail(DAWInsertError::Kind::pluginNotFound);
    const AbletonCatalogEntry& result = *accepted.front();
    if (result.ambiguous == true)
        fail(DAWInsertError::Kind::ambiguous);
    for (const auto* other : accepted)
        if (!(*other == result))
            fail(DAWInsertError::Kind::ambiguous);

    if (result.uri.size() > 2048)
        fail(DAWInsertError::Kind::pluginNotFound);
    const auto parts = split(result.uri, ':');
    if (parts.size() != 4 || parts[0] != "query" || parts[1] != chosenRow->uriTag)
        fail(DAWInsertError::Kind::pluginNotFound);
    const std::string expectedVendor = chosenRow->format == PluginFormat::vst ? "Local" : result.vendor;
    if (!decodedEquals(parts[2], expectedVendor) || !decodedEquals(parts[3], result.name))
        fail(DAWInsertError::Kind::pluginNotFound);
    return result;
}

bool AbletonProtocol::knownInitializationFailure(std::string_view name, std::string_view vendor,
                                                 std::string_view version) {
    return Plugin::normalized(name) == "goyo" && Plugin::normalized(vendor) == "supertone" &&
           version == "0.9.4";
}

void AbletonProtocol::validateInsertion(const AbletonSnapshot& before, const AbletonSnapshot& after,
                                        const std::string& name, std::optional<std::int64_t> index) {
    before.validate();
    after.validate();
    const std::int64_t position = index.value_or(static_cast<std::int64_t>(before.devices.size()));
    const auto unconfirmed = [] { fail(DAWInsertError::Kind::unconfirmed); };
    if (after.song != before.song || after.track != before.track)
        unconfirmed();
    if (before.kind != "return" && after.name != before.name)
        unconfirmed();
    if (after.kind != before.kind)
        unconfirmed();
    if (after.devices.size() != before.devices.size() + 1)
        unconfirmed();
    if (position < 0 || position >= static_cast<std::int64_t>(after.devices.size()))
        unconfirmed();
    auto remaining = after.devices;
    const AbletonDevice added = remaining[static_cast<std::size_t>(position)];
    remaining.erase(remaining.begin() + position);
    if (!(remaining == before.devices))
        unconfirmed();
    if (added.name != name || added.kind != 2)
        unconfirmed();
    for (const auto& device : remaining)
        if (device.id == added.id)
            unconfirmed();
}

} // namespace qel
