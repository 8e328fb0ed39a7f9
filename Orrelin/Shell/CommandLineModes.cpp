#include "Orrelin/Shell/CommandLineModes.h"

#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Json.h"

#include <algorithm>

namespace qel {

void CommandLineModes::scanJSON(const platform::Platform& platform, std::ostream& out, std::ostream& err) {
    const PluginScanner scanner(platform);
    const ScanReport report = scanner.scan(PluginScanner::defaultRoots(), 20);
    for (std::string issue : report.issues) {
        // A file name may hold a line break; each problem stays one line.
        std::replace_if(
            issue.begin(), issue.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        err << issue << '\n';
    }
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
