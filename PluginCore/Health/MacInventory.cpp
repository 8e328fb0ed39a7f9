#include "PluginCore/Health/MacInventory.h"

#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"
#include "PluginCore/ProjectCheck/ReaperProjectPlugIns.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <unordered_map>

namespace qel {

namespace {

const std::array<std::string, 5> statusTexts{
    "Fehlt auf Mac B", "Fehlt auf Mac A", "Unterschiedliche Version oder Architektur",
    "Gleiche Version und Architektur", "Auf beiden installiert \u00B7 Angaben fehlen"};

bool isPlaceholder(const std::string& text, bool architecture) {
    const std::string lower = text::lowercased(text);
    return lower == "unbekannt" || lower == "unknown" || lower == "\u2014" || lower == "-" ||
           lower == (architecture ? "architektur offen" : "version offen");
}

std::vector<std::string> cleanWithout(const std::vector<std::string>& texts, bool architecture) {
    std::vector<std::string> kept;
    for (const auto& text : MacInventory::clean(texts))
        if (!isPlaceholder(text, architecture))
            kept.push_back(text);
    return kept;
}

// REAPER's stock effects are VST files hosted by REAPER; every other format stands alone.
void setFormat(MacInventory::Entry& entry, PluginFormat format) {
    if (format == PluginFormat::reaper) {
        entry.fileFormat = PluginFormat::vst;
        entry.hostFormat = "REAPER";
    } else {
        entry.fileFormat = format;
        entry.hostFormat.reset();
    }
}

bool leftOut(const Plugin& plugin) {
    const auto& installations = plugin.installations;
    if (!installations.empty() && std::all_of(installations.begin(), installations.end(), [](const auto& i) {
            return i.isBundleReference.value_or(false);
        }))
        return true;
    for (const auto& installation : installations) {
        if (installation.warning && text::startsWith(*installation.warning, "Shell-Bundle:"))
            return true;
        if (text::lowercased(installation.bundleID) == "com.spectralayers-bridge.aax.bridge")
            return true;
    }
    if (plugin.isAppleNetworkAudio())
        return true;
    return plugin.manufacturer == "Apple" &&
           (text::startsWith(plugin.name, "ASAF ") || text::contains(plugin.name, "Audio Decoder"));
}

} // namespace

PluginFormat MacInventory::Entry::format() const {
    return fileFormat == PluginFormat::vst && hostFormat == "REAPER" ? PluginFormat::reaper : fileFormat;
}

std::string MacInventory::Entry::versionLabel() const {
    if (versions.empty())
        return "Version unbekannt";
    std::string label;
    for (const auto& version : versions)
        label += (label.empty() ? "" : ", ") + version;
    return label;
}

std::string MacInventory::Entry::architectureLabel() const {
    return MacInventory::architectureLabel(architectures);
}

std::string MacInventory::Entry::nameKey() const {
    return qel::rawValue(format()) + "|" + Plugin::normalized(manufacturer) + "|" + Plugin::normalized(name);
}

std::string MacInventory::Entry::key() const {
    return identifier ? qel::rawValue(format()) + "|" + *identifier : nameKey();
}

const std::string& MacInventory::rawValue(Status status) {
    return statusTexts[static_cast<std::size_t>(status)];
}

std::optional<MacInventory::Status> MacInventory::statusFromRaw(std::string_view raw) {
    for (const auto status : allStatuses)
        if (rawValue(status) == raw)
            return status;
    return std::nullopt;
}

std::string MacInventory::architectureLabel(const std::vector<std::string>& architectures) {
    if (architectures.empty())
        return "Architektur unbekannt";
    std::set<std::string> names;
    bool intel64 = false;
    for (const std::string& architecture : architectures) {
        if (architecture == "arm64" || architecture == "arm64e") {
            names.insert("Apple Silicon");
        } else if (architecture == "x86_64") {
            intel64 = true;
            names.insert("Intel 64 Bit");
        } else if (architecture == "i386") {
            names.insert("Intel 32 Bit");
        } else {
            names.insert(architecture);
        }
    }
    std::string label;
    for (const std::string& name : names)
        label += (label.empty() ? "" : " + ") + name;
    // "Apple Silicon" may also be the name of an unknown architecture; it counts the same.
    if (intel64 && names.contains("Apple Silicon"))
        return "Universal \u00B7 " + label;
    if (intel64)
        return label + " \u00B7 Rosetta auf Apple Silicon";
    return label;
}

std::optional<std::string> MacInventory::identifier(const Installation& installation, const Plugin& plugin) {
    const PluginFormat format = installation.format();
    if (format == PluginFormat::au && installation.componentType && installation.componentSubType &&
        installation.componentManufacturer)
        return "au|" + std::to_string(*installation.componentType) + "|" +
               std::to_string(*installation.componentSubType) + "|" +
               std::to_string(*installation.componentManufacturer);
    if (format == PluginFormat::vst3)
        if (const auto cid = ProjectPluginInventory::canonicalID(installation.processorCID))
            return "cid|" + *cid;
    if (format == PluginFormat::reaper && installation.reaperVSTID)
        if (const auto module = ReaperProjectPlugIns::bundledModule(installation.path))
            if (const auto id =
                    ReaperProjectPlugIns::bundledID(*module, std::to_string(*installation.reaperVSTID)))
                return "reaper|" + *id;
    if (!installation.bundleID.empty() && format != PluginFormat::logic)
        return "bundle|" + text::lowercased(installation.bundleID) + "|" + Plugin::normalized(plugin.name);
    return std::nullopt;
}

std::vector<std::string> MacInventory::clean(const std::vector<std::string>& texts) {
    std::set<std::string> kept;
    for (const auto& text : texts)
        if (auto trimmed = text::trimmed(text); !trimmed.empty())
            kept.insert(std::move(trimmed));
    return {kept.begin(), kept.end()};
}

bool MacInventory::ordered(const Entry& a, const Entry& b) {
    const int names = text::finderCompare(a.name, b.name);
    if (names != 0)
        return names < 0;
    return a.key() < b.key();
}

MacInventory::Snapshot MacInventory::snapshot(const std::string& computer, Date scannedAt,
                                              const std::vector<Plugin>& installed) {
    std::vector<Entry> entries;
    for (const auto& plugin : installed) {
        if (leftOut(plugin))
            continue;
        for (const auto& installation : plugin.installations) {
            Entry entry;
            entry.name = plugin.name;
            entry.manufacturer = plugin.manufacturer.empty() ? "Unbekannt" : plugin.manufacturer;
            setFormat(entry, installation.format());
            entry.identifier = identifier(installation, plugin);
            entry.versions = clean({installation.version});
            entry.architectures = clean(installation.architectures);
            entries.push_back(std::move(entry));
        }
    }
    return Snapshot{1, computer, scannedAt, merged(std::move(entries))};
}

std::vector<MacInventory::Entry> MacInventory::merged(std::vector<Entry> entries) {
    // Sorted once by precomputed keys: the file-manager sort key of the name, then the entry key.
    struct Keyed {
        std::string name;
        std::string key;
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        keyed.push_back({text::finderSortKey(entries[i].name), entries[i].key(), i});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.name != b.name ? a.name < b.name : a.key < b.key;
    });

    std::vector<Entry> out;
    std::unordered_map<std::string, std::size_t> group;
    for (const auto& k : keyed) {
        Entry& member = entries[k.index];
        const auto [found, isNew] = group.try_emplace(k.key, out.size());
        if (isNew) {
            // The first member in entry order represents the group.
            Entry representative = std::move(member);
            setFormat(representative, representative.format());
            out.push_back(std::move(representative));
            continue;
        }
        Entry& into = out[found->second];
        into.versions.insert(into.versions.end(), member.versions.begin(), member.versions.end());
        into.architectures.insert(into.architectures.end(), member.architectures.begin(),
                                  member.architectures.end());
    }
    for (auto& entry : out) {
        entry.versions = cleanWithout(entry.versions, false);
        entry.architectures = cleanWithout(entry.architectures, true);
    }
    return out;
}

std::string MacInventory::fileName(const std::string& computer) {
    std::string name = computer;
    std::replace(name.begin(), name.end(), '/', '-');
    return "Vellumo \u2013 Inventar \u2013 " + name + ".json";
}

} // namespace qel
