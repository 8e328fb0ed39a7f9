#include "PluginCore/Bridges/StudioPro/StudioProCatalogEntry.h"

#include "PluginCore/Bridges/Cubase/CubasePluginCatalog.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <set>

namespace qel {

namespace {

// Studio Pro writes class ids as braced UUIDs; the hyphens go before the 32 digits are compared.
std::optional<std::string> classID(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != '-')
            digits += c;
    return CubasePluginCatalog::cid(digits);
}

} // namespace

StudioProCatalogEntry StudioProCatalogEntry::matchVST3(const Plugin& plugin,
                                                       const std::vector<StudioProCatalogEntry>& entries) {
    std::set<std::string> known;
    for (const auto& installation : plugin.installations)
        if (installation.format() == PluginFormat::vst3 && installation.isBundleReference != true &&
            installation.processorCID)
            if (auto cid = CubasePluginCatalog::cid(*installation.processorCID))
                known.insert(*cid);
    std::string maker = ManufacturerSources::canonicalKey(plugin.manufacturer);
    std::vector<const StudioProCatalogEntry*> matching;
    for (const auto& entry : entries) {
        std::string subcategories = text::lowercased(entry.mSubCategories);
        if (entry.mFormatVersion.rfind("VST3", 0) != 0 ||
            subcategories.find("instrument") != std::string::npos ||
            subcategories.find("midi") != std::string::npos)
            continue;
        bool match = false;
        if (!known.empty()) {
            auto cid = classID(entry.mPluginUID);
            match = cid && known.count(*cid);
        } else {
            match = !maker.empty() && ManufacturerSources::canonicalKey(entry.mPluginVendor) == maker &&
                    HostPluginName::matches(entry.mPluginName, plugin.name, plugin.manufacturer);
        }
        if (match)
            matching.push_back(&entry);
    }
    if (matching.empty())
        throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
    for (const auto* entry : matching)
        if (!(*entry == *matching.front()))
            throw DAWInsertError(DAWInsertError::Kind::ambiguous);
    return *matching.front();
}

} // namespace qel
