#include "PluginCore/Maintenance/PluginPlacementRequest.h"

#include <string_view>

namespace qel {

namespace {

std::string lastComponent(const std::filesystem::path& folder) {
    std::string_view path = folder.native();
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::string PluginPlacementRequest::title() const {
    return name + " \u00b7 " + rawValue(placement.format) + " " +
           (placement.isDisabled ? "aktivieren" : "deaktivieren") + "?";
}

std::string PluginPlacementRequest::message() const {
    const std::string target =
        lastComponent(placement.isDisabled ? placement.activeRoot : placement.disabledRoot);
    std::string members;
    if (memberNames.size() >= 2) {
        members = " Diese Datei gehört zu: ";
        for (std::size_t i = 0; i < memberNames.size(); ++i) {
            if (i > 0)
                members += ", ";
            members += memberNames[i];
        }
        members += ".";
    }
    if (placement.isDisabled)
        return "Die Datei wird zurück nach «" + target +
               "» verschoben. Beim nächsten Start der DAW kann der Lizenzdialog erscheinen." + members;
    return "Die Datei wird nach «" + target +
           "» verschoben. Schliesse laufende DAWs vor dem Verschieben. Nach dem Neustart der DAW fehlt "
           "dieses Format "
           "auch in älteren Projekten." +
           members;
}

} // namespace qel
