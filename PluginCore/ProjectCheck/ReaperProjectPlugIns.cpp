#include "PluginCore/ProjectCheck/ReaperProjectPlugIns.h"

#include "PluginCore/Support/Text.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace qel {

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::optional<std::string> ReaperProjectPlugIns::bundledModule(std::string_view file) {
    std::string path(file);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string_view name = path;
    while (name.size() > 1 && name.ends_with('/'))
        name.remove_suffix(1);
    if (std::size_t slash = name.rfind('/'); slash != std::string_view::npos)
        name = name.substr(slash + 1);
    std::string lower = text::lowercased(name);
    std::string_view stem = lower;
    bool known = false;
    for (std::string_view ending : {".vst.dylib", ".dll", ".so"}) {
        if (stem.ends_with(ending)) {
            stem.remove_suffix(ending.size());
            known = true;
            break;
        }
    }
    if (!known || !stem.starts_with("rea") || stem.size() < 4 || stem.size() > 80)
        return std::nullopt;
    for (char c : stem)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return std::nullopt;
    return std::string(stem);
}

std::optional<std::string> ReaperProjectPlugIns::bundledID(std::string_view module, std::string_view token) {
    std::size_t numberEnd = 0;
    while (numberEnd < token.size() &&
           (token[numberEnd] == '-' || (token[numberEnd] >= '0' && token[numberEnd] <= '9')))
        ++numberEnd;
    std::string_view number = token.substr(0, numberEnd), rest = token.substr(numberEnd);

    // An optional single minus, then digits only; from_chars refuses "--1", "1-2" by the end check.
    std::int64_t value = 0;
    std::string_view digits = number.starts_with('-') ? number.substr(1) : number;
    if (digits.empty() || digits.find('-') != std::string_view::npos)
        return std::nullopt;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    if (value == 0 || value < -2147483648LL || value > 4294967295LL)
        return std::nullopt;
    auto id = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & 0xFFFFFFFFu);

    if (!rest.empty()) {
        if (rest.size() != 34 || rest.front() != '<' || rest.back() != '>')
            return std::nullopt;
        std::string hex(rest.substr(1, 32));
        for (char& c : hex) {
            if (!isHexDigit(c))
                return std::nullopt;
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        }
        char expected[15];
        std::snprintf(expected, sizeof expected, "565354%08X", static_cast<unsigned>(id));
        if (!std::string_view(hex).starts_with(expected))
            return std::nullopt;
    }
    return std::string(module) + "|" + std::to_string(id);
}

} // namespace qel
