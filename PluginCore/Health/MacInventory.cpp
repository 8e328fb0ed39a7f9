#include "PluginCore/Health/MacInventory.h"

#include <set>

namespace qel {

std::string MacInventory::architectureLabel(const std::vector<std::string>& architectures) {
    if (architectures.empty())
        return "Architektur unbekannt";
    std::set<std::string> names;
    bool appleSilicon = false;
    bool intel64 = false;
    for (const std::string& architecture : architectures) {
        if (architecture == "arm64" || architecture == "arm64e") {
            appleSilicon = true;
            names.insert("Apple Silicon");
        } else if (architecture == "x86_64") {
            intel64 = true;
            names.insert("Intel 64 Bit");
        } else if (architecture == "i386") {
            names.insert("Intel 32 Bit");
        } else {
            names.insert(architecture);
        }
    }
    std::string label;
    for (const std::string& name : names)
        label += (label.empty() ? "" : " + ") + name;
    if (appleSilicon && intel64)
        return "Universal · " + label;
    if (intel64)
        return label + " · Rosetta auf Apple Silicon";
    return label;
}

} // namespace qel
