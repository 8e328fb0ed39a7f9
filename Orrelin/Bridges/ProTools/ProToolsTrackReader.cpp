#include "Orrelin/Bridges/ProTools/ProToolsTrackReader.h"

#include "PluginCore/Insert/DAWInsertError.h"

#include <algorithm>

namespace qel {

using platform::AXError;
using platform::AXValue;

const std::vector<std::string>& ProToolsTrackReader::trackAttributes() {
    static const std::vector<std::string> names{"AXRole", "AXTitle", "AXIdentifier", "AXChildren"};
    return names;
}

AXValue ProToolsTrackReader::trackAttribute(platform::Element element, std::string_view name) {
    auto value = scene_.attribute(element, name);
    if (value)
        return *value;
    switch (value.error()) {
    case AXError::noValue:
    case AXError::attributeUnsupported:
        return {};
    case AXError::apiDisabled:
        throw DAWInsertError(DAWInsertError::Kind::permission);
    default:
        throw DAWInsertError(DAWInsertError::Kind::changed);
    }
}

ProToolsTrackControls::Fields ProToolsTrackReader::read(platform::Element element, bool trackList) {
    if (supportsBatch_) {
        auto values = scene_.attributes(element, trackAttributes());
        if (values)
            return ProToolsTrackControls::unpack(*values);
        switch (values.error()) {
        case AXError::apiDisabled:
            throw DAWInsertError(DAWInsertError::Kind::permission);
        case AXError::notImplemented:
        case AXError::attributeUnsupported:
            supportsBatch_ = false;
            break;
        default:
            throw DAWInsertError(DAWInsertError::Kind::changed);
        }
    }
    return ProToolsTrackControls::scalarFields(
        trackList, [&](std::string_view name) { return trackAttribute(element, name); });
}

bool ProToolsTrackReader::canPick(platform::Element element) {
    auto names = scene_.actionNames(element);
    if (!names)
        return false;
    return std::any_of(names->begin(), names->end(),
                       [](const std::string& n) { return n == "AXPick" || n == "AXPress"; });
}

} // namespace qel
