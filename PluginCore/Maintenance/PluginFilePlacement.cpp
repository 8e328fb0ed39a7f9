#include "PluginCore/Maintenance/PluginFilePlacement.h"

#include <string_view>

namespace qel {

std::optional<PluginFormat> PluginFilePlacement::format(const std::filesystem::path& folder) {
    std::string_view path = folder.native();
    // "/x/VST3/" names the folder VST3 as well.
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name == "Components") return PluginFormat::au;
    if (name == "VST") return PluginFormat::vst;
    if (name == "VST3") return PluginFormat::vst3;
    if (name == "Plug-Ins") return PluginFormat::aax;
    return std::nullopt;
}

}  // namespace qel
