#pragma once
// The VST 3 plug-ins of Cubase and Nuendo projects: after the RIF2 header check, a forward scan for
// the byte pattern that opens a plug-in record (class id and name follow it). The scan sees records,
// not inserts, so the project carries no counts and says so.

#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include <string>
#include <string_view>

namespace qel {

struct SteinbergProjectPlugIns {
    SteinbergProjectPlugIns() = delete;

    static constexpr std::string_view coverage =
        "Erkannte RIF2-Plugin-Referenzen. Unbekannte Kennungen bitte im Host prüfen. Die Zahl der Inserts "
        "lässt sich aus diesem Format hier nicht ableiten.";

    // `host` is "Cubase" or "Nuendo": the source and the name in the errors. Throws
    // ProjectPluginReader::ReadError invalid(host) or tooLarge (more than 100,000 records).
    static ProjectPluginInventory::Project read(std::string_view data, const std::string& title,
                                                const std::string& host);
};

} // namespace qel
