/*
 * Splits a channel suffix off plug-in names and uses the remaining product name to treat the
 * channel builds as one product. parse picks the rule by maker and split applies a pattern;
 * labelOf then names the channel. artworkKey, quickName and quickSelection all build on parse, so
 * a change to the suffix rules alters keys, names and lists together.
 */
#include "PluginCore/Classification/ChannelVariants.h"

#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <set>

namespace qel {

namespace {

// The text passed in is the whole match, brackets and blanks included, so the comparisons rely on
// Plugin::normalized reducing it to bare letters. Whatever is neither mono nor stereo counts as
// mono to stereo, for example "(m->s)" or "(mono/stereo)".
const std::string& labelOf(std::string_view suffix) {
    std::string key = Plugin::normalized(suffix);
    if (key == "m" || key == "mono")
        return ChannelVariants::monoLabel();
    if (key == "s" || key == "stereo")
        return ChannelVariants::stereoLabel();
    return ChannelVariants::monoToStereoLabel();
}

// Both suffix patterns end in ")", "mono" or "stereo", and ICU's "$" also matches before a final
// line break: a name whose last character is any other plain ASCII character cannot match, and
// most names are such names, so they are spared the regular expression.
bool mayEndInChannelSuffix(std::string_view name) {
    if (name.empty())
        return false;
    // A byte from 0x80 up is part of a multi-byte UTF-8 character, which may be a line separator
    // that "$" accepts, so the pattern has to decide.
    const auto last = static_cast<unsigned char>(name.back());
    if (last >= 0x80)
        return true;
    switch (last) {
    case ')':
    case 'o':
    case 'O':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return true;
    default:
        return false;
    }
}

} // namespace

const std::string& ChannelVariants::monoLabel() {
    static const std::string label = "Mono";
    return label;
}

const std::string& ChannelVariants::stereoLabel() {
    static const std::string label = "Stereo";
    return label;
}

const std::string& ChannelVariants::monoToStereoLabel() {
    static const std::string label = "Mono \u2192 Stereo";
    return label;
}

const Regex& ChannelVariants::channelSuffix() {
    // A bracketed suffix may touch the name, but a bare word needs a blank before it, so "Foomono"
    // stays whole.
    static const Regex pattern(
        "(?i)(?:\\s*\\((mono|stereo|mono[ -]+(?:to[ -]+)?stereo)\\)|\\s+(mono|stereo))$");
    return pattern;
}

const Regex& ChannelVariants::wavesSuffix() {
    // Bare "Mono to Stereo" is accepted here too. The leftmost match wins, so the whole phrase is
    // cut off and not just its last word.
    static const Regex pattern("(?i)(?:\\s*\\((m\\s*(?:->|\u2192)\\s*s|m|s|mono|stereo|mono[ -]+(?:to[ "
                               "-]+)?stereo|mono\\s*/\\s*stereo)\\)"
                               "|\\s+(mono(?:[ -]+(?:to[ -]+)?stereo)?|stereo))$");
    return pattern;
}

std::optional<ChannelVariants::Variant> ChannelVariants::split(std::string_view name, const Regex& pattern) {
    auto match = pattern.firstMatch(name);
    if (!match)
        return std::nullopt;
    // A name that consists of the suffix alone, such as "(mono)", leaves no product and is no
    // variant.
    std::string product = text::trimmedBlanks(name.substr(0, match->begin));
    if (product.empty())
        return std::nullopt;
    return Variant{std::move(product), labelOf(match->text())};
}

std::optional<ChannelVariants::Variant> ChannelVariants::parse(const Plugin& plugin) {
    const std::string productName = PluginGrouping::productName(plugin);
    // Universal Audio's "(m)" also ends in ")": a name that cannot end in a suffix has no maker rule.
    if (!mayEndInChannelSuffix(productName))
        return std::nullopt;
    const std::string makerKey = ManufacturerCatalog::sourceKey(plugin.manufacturer);

    // Universal Audio marks only the mono VST builds with "(m)".
    if (makerKey == "universalaudio") {
        // Without a VST format, or without the marker, the name falls through to the general
        // suffixes, which do not know "(m)".
        static const Regex monoMarker("(?i)\\s*\\(m\\)$");
        auto formats = plugin.formats();
        if (std::find(formats.begin(), formats.end(), PluginFormat::vst) != formats.end()) {
            if (auto marker = monoMarker.firstMatch(productName))
                return Variant{productName.substr(0, marker->begin), monoLabel()};
        }
    }
    return split(productName, makerKey == "waves" ? wavesSuffix() : channelSuffix());
}

namespace {

// Takes the variant already parsed, so quickSelection parses each plug-in once.
std::string keyOf(const Plugin& plugin, const std::optional<ChannelVariants::Variant>& variant) {
    std::string product = variant ? variant->product : PluginGrouping::productName(plugin);
    return ManufacturerCatalog::sourceKey(plugin.manufacturer) + ":" + Plugin::normalized(product);
}

} // namespace

std::string ChannelVariants::artworkKey(const Plugin& plugin) {
    return keyOf(plugin, parse(plugin));
}

std::string ChannelVariants::quickName(const Plugin& plugin) {
    // Without a variant the plug-in's own name is returned, not PluginGrouping's product name.
    auto variant = parse(plugin);
    return variant ? variant->product : plugin.name;
}

std::vector<Plugin> ChannelVariants::quickSelection(const std::vector<Plugin>& plugins) {
    std::vector<std::string> keys;
    keys.reserve(plugins.size());
    std::set<std::string> variantKeys;
    // All keys must be known before anything is dropped, because a build without a suffix may come
    // before the variant that shares its key.
    for (const auto& p : plugins) {
        auto variant = parse(p);
        keys.push_back(keyOf(p, variant));
        if (variant)
            variantKeys.insert(keys.back());
    }
    if (variantKeys.empty())
        return plugins;

    std::vector<Plugin> out;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        const auto& k = keys[i];
        // Only products with at least one variant are reduced to their first entry. Waves' "C4
        // (m)", "C4 (s)" and two plug-ins named "Foo" give "C4 (m)", "Foo", "Foo".
        if (!variantKeys.count(k) || seen.insert(k).second)
            out.push_back(plugins[i]);
    }
    return out;
}

} // namespace qel
