/*
 * Replays insert log entries through PluginUsage's own methods to rebuild usage records.
 * fromInsertLog reads the file and checks its encoding, then fromLogText matches each entry to a
 * plug-in by lowercased name.
 */
#include "PluginCore/Search/UsageSeed.h"

#include "PluginCore/Insert/InsertLog.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"

namespace qel::UsageSeed {

std::map<std::string, PluginUsage> fromLogText(std::string_view text, const std::vector<Plugin>& plugins) {
    // Keeps every id under a name, so shared names can be told apart from unique ones; names that
    // differ only in case count as shared.
    std::map<std::string, std::vector<std::string>> byName;
    for (const Plugin& plugin : plugins)
        byName[text::lowercased(plugin.name)].push_back(plugin.id);

    std::map<std::string, PluginUsage> table;
    for (const InsertLog::Entry& entry : InsertLog::decode(text)) {
        if (entry.source != "Insert" && entry.source != "Schnellstarter" && entry.source != "Schnellsuche")
            continue;
        const auto found = byName.find(text::lowercased(entry.plugin));
        // A name that several plug-ins share says nothing about which one was used.
        if (found == byName.end() || found->second.size() != 1)
            continue;
        const std::string& id = found->second.front();
        // table[id] creates the record on first access, so it is reached only for outcomes that
        // count. A plug-in with nothing but ignored or cancelled entries stays out of the table.
        switch (entry.outcome) {
        case InsertOutcome::inserted:
            table[id].noteInserted(entry.date);
            break;
        case InsertOutcome::started:
        case InsertOutcome::failed:
        case InsertOutcome::choice:
            table[id].noteUsed(entry.date);
            break;
        case InsertOutcome::ignored:
        case InsertOutcome::cancelled:
            break;
        }
    }
    return table;
}

std::map<std::string, PluginUsage> fromInsertLog(const std::filesystem::path& log,
                                                 const std::vector<Plugin>& plugins) {
    std::string bytes;
    try {
        bytes = files::readWhole(log);
    } catch (const files::FileError&) {
        return {};
    }
    if (!text::isValidUTF8(bytes))
        return {};
    return fromLogText(bytes, plugins);
}

} // namespace qel::UsageSeed
