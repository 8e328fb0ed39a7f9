#include "PluginCore/ProTools/ProToolsDSP.h"

#include <algorithm>

namespace qel {

bool ProToolsDSP::supportsDSP(const Plugin& plugin, const PluginDetails& details,
                              const std::set<std::string>& hostDSP) {
    if (details.manualDSP) return *details.manualDSP;
    const auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), PluginFormat::aax) != formats.end() &&
           hostDSP.contains(plugin.id);
}

}  // namespace qel
