#include "PluginCore/Insert/HostPluginName.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <array>

namespace qel {

namespace {

// The name without a leading "Maker:" when that maker is the plug-in's own.
std::string component(std::string_view name, const std::string& makerKey) {
    const auto colon = name.find(':');
    if (colon != std::string_view::npos && !makerKey.empty() &&
        ManufacturerSources::canonicalKey(name.substr(0, colon)) == makerKey)
        return text::trimmed(name.substr(colon + 1));
    return text::trimmed(name);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           text::asciiLowercased(text.substr(0, prefix.size())) == text::asciiLowercased(prefix);
}

} // namespace

std::pair<std::string, std::optional<std::string>> HostPluginName::splitFileFormat(std::string_view name) {
    if (name.empty() || name.back() != ')')
        return {std::string(name), std::nullopt};
    static const Regex tag(
        R"((?i)[\s_]+(VST3|VST2?|AU|AAX)\s*(?=\(\s*(?:mono|stereo|m|s|mono\s*(?:->|→)\s*stereo|m\s*(?:->|→)\s*s)\s*\)$))");
    const auto match = tag.firstMatch(name);
    if (!match || match->begin == 0)
        return {std::string(name), std::nullopt};
    std::string format = text::uppercased(*match->group(1));
    if (format == "VST")
        format = "VST2";
    return {std::string(name.substr(0, match->begin)) + " " + std::string(name.substr(match->end)), format};
}

std::optional<std::string> HostPluginName::blueCatProduct(std::string_view name) {
    static const std::array<std::string_view, 3> prefixes{"BC ", "Blue Cat's ", "Blue Cat’s "};
    for (auto prefix : prefixes) {
        if (!startsWithIgnoringCase(name, prefix))
            continue;
        std::string rest(name.substr(prefix.size()));
        if (Plugin::normalized(rest).empty())
            return std::nullopt;
        return rest;
    }
    return std::nullopt;
}

bool HostPluginName::matches(std::string_view shown, std::string_view expected,
                             std::string_view manufacturer) {
    const std::string makerKey = ManufacturerSources::canonicalKey(manufacturer);
    const auto [shownProduct, shownTag] = splitFileFormat(component(shown, makerKey));
    const auto [expectedProduct, expectedTag] = splitFileFormat(component(expected, makerKey));
    if (shownTag && expectedTag && *shownTag != *expectedTag)
        return false;
    const std::string expectedKey = Plugin::normalized(expectedProduct);
    if (expectedKey.empty())
        return false;
    if (Plugin::normalized(shownProduct) == expectedKey)
        return true;
    if (makerKey == "bluecataudio") {
        const auto a = blueCatProduct(shownProduct);
        const auto b = blueCatProduct(expectedProduct);
        if (a && b)
            return Plugin::normalized(*a) == Plugin::normalized(*b);
    }
    if (makerKey != "waves")
        return false;
    const auto a = ChannelVariants::split(shownProduct, ChannelVariants::wavesSuffix());
    const auto b = ChannelVariants::split(expectedProduct, ChannelVariants::wavesSuffix());
    if (!a || !b || a->label != b->label)
        return false;
    return Plugin::normalized(a->product) == Plugin::normalized(b->product);
}

} // namespace qel
