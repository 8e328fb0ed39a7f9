#include "Orrelin/Shell/CommandLineModes.h"

#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Json.h"

namespace qel {

void CommandLineModes::scanJSON(const platform::Platform& platform, std::ostream& out) {
    const PluginScanner scanner(platform);
    const ScanReport report = scanner.scan(PluginScanner::defaultRoots(), 20);
    std::string text;
    try {
        json::Array list;
        list.reserve(report.plugins.size());
        for (const Plugin& plugin : report.plugins)
            list.push_back(plugin.toJson());
        text = json::write(json::Value(std::move(list)), json::Style::pretty);
    } catch (const json::JsonError&) {
        return; // nothing rather than half a list
    }
    out << text << '\n';
}

} // namespace qel
