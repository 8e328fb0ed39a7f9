#include "PluginCore/Insert/DAWChannel.h"

#include "PluginCore/Model/StemFormats.h"

namespace qel {

const std::set<std::string, std::less<>>& DAWChannel::trackLayouts() {
    static const std::set<std::string, std::less<>> layouts(StemFormats::names().begin(),
                                                            StemFormats::names().end());
    return layouts;
}

std::optional<DAWChannel> DAWChannel::fromRaw(std::string_view raw) {
    if (raw == "DAW-Format" || trackLayouts().count(raw))
        return DAWChannel{std::string(raw)};
    return std::nullopt;
}

bool DAWChannel::isMultichannel() const {
    return rawValue != "Mono" && rawValue != "Stereo" && rawValue != "DAW-Format";
}

} // namespace qel
