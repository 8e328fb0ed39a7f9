#include "PluginCore/Scanning/ReaperBundledFX.h"

#include <string>
#include <vector>

namespace qel {

bool ReaperBundledFX::isModulePath(std::string_view path) {
    if (!path.starts_with("/") || !path.ends_with(".vst.dylib")) return false;
    std::vector<std::string_view> pieces;
    size_t start = 1;
    for (;;) {
        size_t slash = path.find('/', start);
        pieces.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (pieces.size() < 5) return false;
    for (auto p : pieces)
        if (p.empty() || p == "." || p == "..") return false;
    size_t n = pieces.size();
    return pieces[n - 4] == "Contents" && pieces[n - 3] == "Plugins" && pieces[n - 2] == "FX" &&
           pieces[n - 5].ends_with(".app");
}

}  // namespace qel
