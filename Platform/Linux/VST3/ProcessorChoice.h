#pragma once
// Which processor class of a factory a capture loads: by class identifier when the request has
// one, else by normalized name, with the single class of a non-shell bundle as the fallback.

#include "Platform/VST3Interfaces.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::vst3 {

struct ProcessorChoice {
    // A name without its format word and channel decoration, lower-cased, letters and digits only:
    // "Bass VST3 (Stereo)" gives "bassstereo".
    static std::string normalized(std::string_view name);
    // 32 characters, two per byte in order; absent for any other length. Pairs that are no
    // hexadecimal number read as 0.
    static std::optional<InterfaceID> parseClassID(std::string_view text);
    // "shell" anywhere in the bundle's file name, any letter case.
    static bool isShellBundle(std::string_view bundlePath);

    struct Candidate {
        InterfaceID cid;
        std::string name;
    };
    // The chosen class among the processor classes, in factory order; absent when none fits.
    static std::optional<InterfaceID> choose(const std::vector<Candidate>& processors,
                                             const std::optional<InterfaceID>& cid, std::string_view name,
                                             std::string_view bundlePath);
};

} // namespace qel::vst3
