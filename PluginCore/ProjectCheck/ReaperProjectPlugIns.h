#pragma once
// The plug-ins of REAPER projects (".rpp", a line-oriented text of nested blocks), and the identity
// of REAPER's own stock effects that the library index gives them as well.

#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct ReaperProjectPlugIns {
    // Every plug-in block directly inside an effect chain, one count per instance; source "REAPER".
    // Throws ProjectPluginReader::ReadError invalid("REAPER") for a damaged project.
    static ProjectPluginInventory::Project read(std::string_view data, const std::string& title);
    // The body of a plug-in block as tokens; none for an open quote or more than 4,096 bytes.
    static std::optional<std::vector<std::string>> tokenize(std::string_view body);
    // The stock module name of a module file ("…/reaeq.vst.dylib" or "C:\…\reacomp.dll"): the
    // file name without ".vst.dylib", ".dll" or ".so", "rea" plus lower-case letters and digits.
    static std::optional<std::string> bundledModule(std::string_view file);
    // "<module>|<unsigned id>" from an id token as REAPER writes it: a decimal id, optionally
    // followed by "<565354" + the id in hexadecimal + more hexadecimal digits + ">".
    static std::optional<std::string> bundledID(std::string_view module, std::string_view token);
};

} // namespace qel
