// The check of a project's references against the library. It lives above the Pro Tools rules and
// the product names it consults.
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/ProTools/ProToolsSessionInventory.h"
#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"
#include "PluginCore/ProjectCheck/ReaperProjectPlugIns.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace qel {

using PPI = ProjectPluginInventory;

namespace {

struct Candidate {
    const Plugin* plugin;
    std::string name;
    const Installation* installation;
    bool identityMatch;
};

PPI::Format formatOf(const Installation& installation) {
    return *PPI::formatFromRaw(rawValue(installation.format()));
}

class Index {
public:
    explicit Index(const std::vector<Plugin>& plugins) {
        for (auto& [key, localNames] : ProToolsSessionInventory::index(plugins))
            aaxEntries.emplace(key, ProToolsSessionInventory::Entry{
                                        key,
                                        localNames.size() == 1 ? ProToolsSessionInventory::Match::available
                                                               : ProToolsSessionInventory::Match::ambiguous,
                                        localNames});
        for (const auto& plugin : plugins) {
            if (plugin.isShell())
                continue;
            const std::string display = plugin.manufacturer + " \u00B7 " + plugin.name;
            for (const auto& installation : plugin.installations) {
                Candidate candidate{&plugin, display, &installation, false};
                std::vector<std::string> answers{plugin.name, PluginGrouping::productName(plugin)};
                if (installation.componentName) {
                    answers.push_back(*installation.componentName);
                    const auto colon = installation.componentName->find(':');
                    if (colon != std::string::npos && colon + 1 < installation.componentName->size())
                        answers.push_back(installation.componentName->substr(colon + 1));
                }
                std::set<std::string> keys;
                for (const auto& answer : answers)
                    keys.insert(Plugin::normalized(answer));
                for (const auto& key : keys)
                    names[key].push_back(candidate);

                const auto format = formatOf(installation);
                std::optional<std::string> classID;
                std::optional<PPI::AUIdentity> audioUnit;
                std::optional<std::string> module;
                if (format == PPI::Format::reaper && installation.reaperVSTID)
                    module = ReaperProjectPlugIns::bundledModule(installation.path);
                if (module) {
                    classID =
                        ReaperProjectPlugIns::bundledID(*module, std::to_string(*installation.reaperVSTID));
                } else {
                    classID = PPI::canonicalID(installation.processorCID);
                    if (format == PPI::Format::au && installation.componentType &&
                        installation.componentSubType && installation.componentManufacturer)
                        audioUnit =
                            PPI::AUIdentity{*installation.componentType, *installation.componentSubType,
                                            *installation.componentManufacturer};
                }
                if (!classID && !audioUnit)
                    continue;
                const PPI::Reference key{"", format, classID, audioUnit, std::nullopt, false};
                candidate.identityMatch = true;
                identities[key.id()].push_back(candidate);
            }
        }
    }

    const std::vector<Candidate>& named(const std::string& name) const {
        static const std::vector<Candidate> none;
        const auto it = names.find(Plugin::normalized(name));
        return it == names.end() ? none : it->second;
    }

    std::vector<Candidate> match(const PPI::Reference& reference) const {
        std::vector<Candidate> found;
        if (reference.classID || reference.audioUnit) {
            if (const auto it = identities.find(reference.id()); it != identities.end())
                found = it->second;
        } else if (reference.format != PPI::Format::reaper) {
            for (const auto& c : named(reference.name))
                if (formatOf(*c.installation) == reference.format)
                    found.push_back(c);
        }
        std::vector<Candidate> distinct;
        std::unordered_set<std::string> seen;
        for (auto& c : found)
            if (seen.insert(c.plugin->id).second)
                distinct.push_back(std::move(c));
        return distinct;
    }

    const ProToolsSessionInventory::Entry* aax(const std::string& name) const {
        const auto it = aaxEntries.find(Plugin::normalized(name));
        return it == aaxEntries.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, std::vector<Candidate>> names;
    std::unordered_map<std::string, std::vector<Candidate>> identities;
    std::unordered_map<std::string, ProToolsSessionInventory::Entry> aaxEntries;
};

std::string alternateFormats(const std::vector<Candidate>& candidates, const PPI::Reference& reference) {
    std::set<std::string> formats;
    for (const auto& c : candidates)
        formats.insert(rawValue(c.installation->format()));
    formats.erase(PPI::rawValue(reference.format));
    if (formats.empty())
        return {};
    std::string joined;
    for (const auto& f : formats)
        joined += (joined.empty() ? "" : ", ") + f;
    return joined + " vorhanden. Das Projekt benötigt " + PPI::rawValue(reference.format) + ".";
}

std::string localNames(const ProToolsSessionInventory::Entry& entry) {
    std::string joined;
    for (const auto& name : entry.localNames)
        joined += (joined.empty() ? "" : " \u00B7 ") + name;
    return joined + " (Namensabgleich)";
}

PPI::Entry aax(const PPI::Reference& reference, const ProToolsSessionInventory::Entry* available,
               const ProToolsSessionInventory::Entry* parked, const Index& active) {
    using Match = ProToolsSessionInventory::Match;
    if (available && available->match != Match::unmatched)
        return {reference,
                available->match == Match::available ? PPI::Status::installed : PPI::Status::review,
                localNames(*available)};
    if (parked && parked->match != Match::unmatched)
        return {reference, parked->match == Match::available ? PPI::Status::disabled : PPI::Status::review,
                localNames(*parked)};
    return {reference, PPI::Status::missing, alternateFormats(active.named(reference.name), reference)};
}

std::string found(const Candidate& c) {
    return c.name + (c.identityMatch ? " (Kennung)" : " (Namensabgleich)");
}

PPI::Entry decide(const PPI::Reference& reference, const Index& active, const Index& parked) {
    using F = PPI::Format;
    using S = PPI::Status;
    if (reference.format == F::clap || reference.format == F::jsfx || reference.format == F::host ||
        reference.format == F::unknown)
        return {reference, S::review, "Im Host oder im zugehörigen Plugin-Ordner prüfen."};
    if (reference.format == F::aax)
        return aax(reference, active.aax(reference.name), parked.aax(reference.name), active);
    const auto here = active.match(reference);
    if (here.size() == 1)
        return {reference, S::installed, found(here.front())};
    if (here.size() > 1)
        return {reference, S::review,
                "Mehrere passende Installationen haben unterschiedliche Produktzuordnungen."};
    const auto away = parked.match(reference);
    if (away.size() == 1)
        return {reference, S::disabled, found(away.front())};
    if (away.size() > 1)
        return {reference, S::review, "Mehrere deaktivierte Einträge passen auf diese Referenz."};
    if (reference.reviewIfUnmatched && reference.format == F::reaper)
        return {reference, S::review,
                "Mit REAPER mitgeliefertes Plugin. Prüfe den FX-Browser und aktualisiere den lokalen "
                "Plugin-Scan."};
    if (reference.reviewIfUnmatched)
        return {reference, S::review,
                "Kennung lokal ohne Treffer. DAW-internes Plugin oder fehlende Installation im Host prüfen."};
    const auto& sameName = active.named(reference.name);
    std::vector<const Candidate*> sameFormat;
    for (const auto& c : sameName)
        if (formatOf(*c.installation) == reference.format)
            sameFormat.push_back(&c);
    if (sameFormat.empty() || (!reference.classID && !reference.audioUnit))
        return {reference, S::missing, alternateFormats(sameName, reference)};
    for (const auto* c : sameFormat) {
        const auto& i = *c->installation;
        const bool unchecked = reference.classID
                                   ? !i.processorCID
                                   : (!i.componentType || !i.componentSubType || !i.componentManufacturer);
        if (unchecked)
            return {reference, S::review, "Namensgleiches Plugin ohne prüfbare Kennung im Inventar."};
    }
    return {reference, S::missing, "Ein Plugin mit gleichem Namen hat eine andere Kennung."};
}

} // namespace

PPI::Report PPI::inspect(const Project& project, const std::vector<Plugin>& installed,
                         const std::vector<Plugin>& disabled) {
    const Index active(installed);
    const Index parked(disabled);
    Report report{project, {}};
    report.entries.reserve(project.references.size());
    for (const auto& reference : project.references)
        report.entries.push_back(decide(reference, active, parked));
    return report;
}

} // namespace qel
