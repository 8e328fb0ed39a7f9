#include "Platform/Linux/VST3/ProcessorChoice.h"

#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <filesystem>

namespace qel::vst3 {

std::string ProcessorChoice::normalized(std::string_view name) {
    static const Regex formatWord(
        R"((?i)([ _-]+|\s*\()(AU|VST3?|AAX)\)?(?=\s*(?:\((?:mono|stereo|m|s)\)|mono|stereo)?$))");
    std::string result;
    for (const auto& run : text::alphanumericRuns(text::lowercased(formatWord.replaceAll(name, ""))))
        result += run;
    return result;
}

std::optional<InterfaceID> ProcessorChoice::parseClassID(std::string_view text) {
    if (text.size() != 32)
        return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    InterfaceID id;
    for (std::size_t i = 0; i < 16; ++i) {
        int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        id.bytes[i] = (high < 0 || low < 0) ? char(0) : char(high * 16 + low);
    }
    return id;
}

bool ProcessorChoice::isShellBundle(std::string_view bundlePath) {
    std::filesystem::path path{std::string(bundlePath)};
    std::string file = path.filename().string();
    if (file.empty()) // a path ending in "/" names the folder before it
        file = path.parent_path().filename().string();
    return text::lowercased(file).find("shell") != std::string::npos;
}

std::optional<InterfaceID> ProcessorChoice::choose(const std::vector<Candidate>& processors,
                                                   const std::optional<InterfaceID>& cid,
                                                   std::string_view name, std::string_view bundlePath) {
    std::string wanted = normalized(name);
    std::size_t matches = 0;
    std::optional<InterfaceID> match;
    for (const auto& processor : processors) {
        bool fits = cid ? processor.cid.bytes == cid->bytes : normalized(processor.name) == wanted;
        if (fits) {
            ++matches;
            match = processor.cid;
        }
    }
    if (!cid && matches == 0 && processors.size() == 1) {
        if (isShellBundle(bundlePath))
            return std::nullopt;
        return processors.front().cid;
    }
    if (matches != 1)
        return std::nullopt;
    return match;
}

} // namespace qel::vst3
