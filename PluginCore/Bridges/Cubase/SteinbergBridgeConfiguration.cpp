#include "PluginCore/Bridges/Cubase/SteinbergBridgeConfiguration.h"

#include "PluginCore/Support/CocoaFileError.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace qel {

namespace {

// One pass over the text; a replacement is never searched again.
std::string replacingAll(std::string_view text, std::string_view search, std::string_view replacement) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const auto at = text.find(search, from);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(from, at - from));
        out.append(replacement);
        from = at + search.size();
    }
    out.append(text.substr(from));
    return out;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> nuendoRows{{
    {"Orrelin Cubase", "Orrelin Nuendo"},
    {"0x4c,0x43]", "0x4c,0x4e]"},
    {"0x4c,0x44]", "0x4c,0x4f]"},
    {"value.instance=instance;", "value.host='nuendo'; value.instance=instance;"},
}};

} // namespace

SteinbergBridgeConfiguration::SteinbergBridgeConfiguration(DAWTarget target) : target_(target) {
    if (target != DAWTarget::cubase && target != DAWTarget::nuendo)
        std::abort();
}

DAWSysExProtocol SteinbergBridgeConfiguration::protocolID() const {
    return target_ == DAWTarget::nuendo ? DAWSysExProtocol::nuendo : DAWSysExProtocol::cubase;
}

std::string SteinbergBridgeConfiguration::portName() const {
    return "Orrelin " + daw::title(target_);
}

std::string SteinbergBridgeConfiguration::folderName() const {
    return daw::title(target_);
}

std::string SteinbergBridgeConfiguration::hostVersionPrefix() const {
    return target_ == DAWTarget::nuendo ? "15." : "16.";
}

std::string SteinbergBridgeConfiguration::setupMessage() const {
    return "Verbinde " + daw::title(target_) +
           " unter Einstellungen \u2192 DAW & iLok. Lade dort die MIDI Remote-Skripte neu. Beide Ports "
           "heissen " +
           portName() + ".";
}

bool SteinbergBridgeConfiguration::acceptsHostVersion(std::string_view version) const {
    return version.starts_with(hostVersionPrefix());
}

std::string SteinbergBridgeConfiguration::script(std::string_view cubaseScript) const {
    if (target_ != DAWTarget::nuendo)
        return std::string(cubaseScript);
    std::string text(cubaseScript);
    for (const auto& [search, replacement] : nuendoRows) {
        if (text.find(search) == std::string::npos)
            throw CocoaFileError(CocoaFileError::Code::fileReadCorruptFile);
        text = replacingAll(text, search, replacement);
    }
    return replacingAll(text, "Local insert bridge for Cubase 16", "Local insert bridge for Nuendo 15");
}

} // namespace qel
