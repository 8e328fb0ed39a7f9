#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <cctype>
#include <map>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace {

const std::string& requiredText(const json::Value& value, std::string_view key) {
    const auto* item = value.isObject() ? value.find(key) : nullptr;
    if (!item || !item->isString())
        throw json::JsonError("missing or non-string key " + std::string(key));
    return item->asString();
}

} // namespace

CubasePluginEntry CubasePluginEntry::fromJSON(const json::Value& value) {
    return {requiredText(value, "mPluginName"), requiredText(value, "mPluginVendor"),
            requiredText(value, "mFormatVersion"), requiredText(value, "mSubCategories"),
            requiredText(value, "mPluginUID")};
}

std::optional<std::string> CubasePluginCatalog::cid(std::string_view text) {
    std::string out;
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c == '{' || c == '}' || c == '-' || (c >= 0 && u_isUWhiteSpace(c)))
            continue;
        // Anything outside ASCII cannot be a hexadecimal digit, upper-cased or not.
        if (c < 0 || c > 0x7F || !std::isxdigit(c))
            return std::nullopt;
        out.push_back(static_cast<char>(std::toupper(c)));
        if (out.size() > 32)
            return std::nullopt;
    }
    if (out.size() != 32)
        return std::nullopt;
    return out;
}

std::set<std::string> CubasePluginCatalog::processorIDs(const Plugin& plugin) {
    std::set<std::string> ids;
    for (const auto& installation : plugin.installations) {
        if (installation.storedFormat() != PluginFormat::vst3 ||
            installation.isBundleReference.value_or(false))
            continue;
        if (auto id = cid(installation.processorCID.value_or("")))
            ids.insert(*id);
    }
    return ids;
}

CubasePluginEntry CubasePluginCatalog::match(const Plugin& plugin,
                                             const std::vector<CubasePluginEntry>& entries) {
    if (!plugin.insertableFormats().contains(PluginFormat::vst3))
        throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
    const auto ids = processorIDs(plugin);
    const auto makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);

    std::vector<const CubasePluginEntry*> matches;
    for (const auto& entry : entries) {
        if (entry.mPluginUID.empty())
            continue;
        std::string format;
        for (char c : text::uppercased(entry.mFormatVersion))
            if (c != ' ')
                format.push_back(c);
        if (!format.starts_with("VST3"))
            continue;
        const auto sub = text::lowercased(entry.mSubCategories);
        if (sub.find("instrument") != std::string::npos || sub.find("midi") != std::string::npos)
            continue;
        if (!ids.empty()) {
            const auto id = cid(entry.mPluginUID);
            if (id && ids.contains(*id))
                matches.push_back(&entry);
        } else if (ManufacturerSources::canonicalKey(entry.mPluginVendor) == makerKey &&
                   HostPluginName::matches(entry.mPluginName, plugin.name, plugin.manufacturer)) {
            matches.push_back(&entry);
        }
    }
    if (matches.empty())
        throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
    const auto* first = matches.front();
    for (const auto* entry : matches) {
        if (entry->mPluginUID != first->mPluginUID)
            throw DAWInsertError(DAWInsertError::Kind::ambiguous);
        if (entry->mPluginName != first->mPluginName || entry->mPluginVendor != first->mPluginVendor ||
            entry->mFormatVersion != first->mFormatVersion)
            throw DAWInsertError(DAWInsertError::Kind::ambiguous);
    }
    return *first;
}

} // namespace qel
