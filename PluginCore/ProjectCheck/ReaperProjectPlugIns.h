#pragma once
// The plug-ins of REAPER projects. For now the identity of REAPER's own stock effects.

#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct ReaperProjectPlugIns {
    // The stock module name of a module file ("…/reaeq.vst.dylib" or "C:\…\reacomp.dll"): the
    // file name without ".vst.dylib", ".dll" or ".so", "rea" plus lower-case letters and digits.
    static std::optional<std::string> bundledModule(std::string_view file);
    // "<module>|<unsigned id>" from an id token as REAPER writes it: a decimal id, optionally
    // followed by "<565354" + the id in hexadecimal + more hexadecimal digits + ">".
    static std::optional<std::string> bundledID(std::string_view module, std::string_view token);
};

} // namespace qel
