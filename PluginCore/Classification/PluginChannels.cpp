/*
 * Works out on which track layouts a plug-in can be used and whether it passes the channel filter.
 * The layouts from the host and from the user are merged first; the channel variant in the product
 * name and surround words in the name serve as additions or as weaker evidence when that merged
 * list is empty. The overloads taking a details record reduce it to UserEntries and hand on to the
 * versions that hold the rules. Apart from a pattern built once, nothing is kept between calls.
 */
#include "PluginCore/Classification/PluginChannels.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Model/StemFormats.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

namespace {

// Stands in for a layout when the user marked the plug-in as multichannel but no concrete one is
// known. isMultichannel accepts it, being neither mono nor stereo.
const std::string multichannelEntry = "Mehrkanal";

// Host layouts narrowed by the variant, then the user's own entries.
std::vector<std::string> reported(const Plugin& plugin, const PluginChannels::UserEntries& details,
                                  const std::vector<std::string>& host) {
    // The variant narrows only the host's layouts; the user's formats are added unfiltered. The
    // list can therefore hold duplicates, which sorted removes later and the membership tests
    // ignore.
    std::vector<std::string> list = PluginChannels::hostLayouts(plugin, host);
    if (details.trackFormats)
        list.insert(list.end(), details.trackFormats->begin(), details.trackFormats->end());
    return list;
}

// Compares exact text, case included, unlike isMultichannel.
bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

const std::string& PluginChannels::rawValue(Filter filter) {
    return channelFilter::rawValue(filter);
}
const std::string& PluginChannels::title(Filter filter) {
    return channelFilter::title(filter);
}
const std::string& PluginChannels::shortTitle(Filter filter) {
    return channelFilter::shortTitle(filter);
}

std::optional<PluginChannels::Filter> PluginChannels::filterFromRaw(std::string_view raw) {
    return channelFilter::fromRaw(raw);
}

const Regex& PluginChannels::surroundName() {
    // The lookarounds keep a number format from matching inside a longer number: "Foo 7.1"
    // matches, "Foo 17.1" and "Foo 7.1.3" do not. "Foo 7.1.4" matches through its own alternative,
    // since "7.1" followed by a dot is refused.
    static const Regex pattern("(?i)(surround|\\batmos\\b|immersive|multi-?channel|\\bupmix|\\bambisonic|"
                               "(?<![\\d.])(5\\.0|5\\.1|6\\.1|7\\.0|7\\.1|7\\.1\\.2|7\\.1\\.4|9\\.1\\.6)(?!["
                               "\\d.])|\\b(c|l|r|s|h|v)360\\b)");
    return pattern;
}

bool PluginChannels::isMultichannel(std::string_view layout) {
    // Any text other than mono, stereo or blank counts as multichannel, unknown words included. "
    // Stereo " gives false, "5.1" gives true.
    std::string key = text::lowercased(text::trimmedBlanks(layout));
    return key != "mono" && key != "stereo" && !key.empty();
}

bool PluginChannels::namedMultichannel(const Plugin& plugin) {
    return surroundName().contains(plugin.name);
}

std::vector<std::string> PluginChannels::hostLayouts(const Plugin& plugin,
                                                     const std::vector<std::string>& host) {
    // Without a variant in the product name there is nothing to narrow by, and the host's list
    // passes unchanged.
    auto variant = ChannelVariants::parse(plugin);
    if (!variant)
        return host;
    std::vector<std::string> out;
    // From "Mono", "Stereo" and "5.1", a stereo build keeps "Stereo" and "5.1"; a build with any
    // other variant keeps only "Mono". The result can be empty although the host reported layouts.
    const bool stereo = variant->label == ChannelVariants::stereoLabel();
    // A mono-to-stereo build sits on a mono track.
    for (const auto& layout : host)
        if ((layout == "Mono") != stereo)
            out.push_back(layout);
    return out;
}

std::vector<std::string> PluginChannels::sorted(const std::vector<std::string>& layouts) {
    // Keeps the first of equal texts. "Stereo" and "stereo" are different texts here and both
    // stay.
    std::vector<std::string> unique;
    for (const auto& layout : layouts)
        if (!contains(unique, layout))
            unique.push_back(layout);
    // A name without a stem number gets 1000 and so sorts after the stems with lower numbers;
    // names sharing a number fall back to Finder order.
    auto order = [](const std::string& layout) { return StemFormats::number(layout).value_or(1000); };
    std::stable_sort(unique.begin(), unique.end(), [&](const std::string& a, const std::string& b) {
        int oa = order(a), ob = order(b);
        if (oa != ob)
            return oa < ob;
        return text::finderLess(a, b);
    });
    return unique;
}

std::vector<std::string> PluginChannels::knownLayouts(const Plugin& plugin, const UserEntries& details,
                                                      const std::vector<std::string>& host) {
    std::vector<std::string> list = reported(plugin, details, host);
    // An absent answer and an explicit no both fail this test. The placeholder is left out once a
    // concrete layout such as "5.1" is listed.
    if (details.manualMultichannel == true && std::none_of(list.begin(), list.end(), isMultichannel))
        list.push_back(multichannelEntry);
    if (auto variant = ChannelVariants::parse(plugin)) {
        // A mono or stereo build lists its own layout even if no host reported it. The
        // mono-to-stereo label is not added as a layout.
        if (variant->label != ChannelVariants::monoToStereoLabel() && !contains(list, variant->label))
            list.push_back(variant->label);
    }
    return sorted(list);
}

std::vector<std::string> PluginChannels::multichannelLayouts(const Plugin& plugin, const UserEntries& details,
                                                             const std::vector<std::string>& host) {
    std::vector<std::string> out;
    // The loop runs over a temporary list, so its strings can be moved out without touching the
    // caller's data.
    for (auto& layout : knownLayouts(plugin, details, host))
        if (isMultichannel(layout))
            out.push_back(std::move(layout));
    return out;
}

bool PluginChannels::supportsMultichannel(const Plugin& plugin, const UserEntries& details,
                                          const std::vector<std::string>& host) {
    // The user's answer, yes or no, overrules all other evidence. With the format "5.1" entered
    // and the answer no, the result is false, although multichannelLayouts still lists "5.1".
    if (details.manualMultichannel)
        return *details.manualMultichannel;
    std::vector<std::string> list = reported(plugin, details, host);
    // Empty also when the variant removed every host layout, as with a mono build reported only on
    // "Stereo"; the name decides then too.
    if (list.empty())
        return namedMultichannel(plugin);
    return std::any_of(list.begin(), list.end(), isMultichannel);
}

bool PluginChannels::matches(Filter filter, const Plugin& plugin, const UserEntries& details,
                             const std::vector<std::string>& host) {
    switch (filter) {
    case Filter::all:
        return true;
    case Filter::multichannel:
        return supportsMultichannel(plugin, details, host);
    case Filter::mono:
    case Filter::stereo:
        break;
    }
    // Only mono and stereo get past the switch.
    const std::string& wanted =
        filter == Filter::mono ? ChannelVariants::monoLabel() : ChannelVariants::stereoLabel();
    std::vector<std::string> list = reported(plugin, details, host);
    // Once anything is reported, it decides alone; variant and name are not consulted.
    if (!list.empty())
        return contains(list, wanted);
    if (auto variant = ChannelVariants::parse(plugin)) {
        // Agrees with hostLayouts, which puts a mono-to-stereo build on mono tracks.
        if (variant->label == ChannelVariants::monoToStereoLabel())
            return filter == Filter::mono;
        return variant->label == wanted;
    }
    // The user's only statement is multichannel, so the plug-in passes neither the mono nor the
    // stereo filter.
    if (details.manualMultichannel == true)
        return false;
    // No channel knowledge at all: both mono and stereo, unless the name sounds like surround.
    return !namedMultichannel(plugin);
}

PluginChannels::UserEntries PluginChannels::entries(const PluginDetails& details) {
    // The entries hold their own copies and stay valid after the details record is gone.
    return {details.trackFormats, details.manualMultichannel};
}

PluginChannels::UserEntries PluginChannels::entries(const std::optional<PluginDetails>& details) {
    return details ? entries(*details) : UserEntries{};
}

// This and the following overloads only convert through entries. A change to the rules belongs in
// the UserEntries versions, where it reaches all of them.
std::vector<std::string> PluginChannels::knownLayouts(const Plugin& plugin, const PluginDetails& details,
                                                      const std::vector<std::string>& host) {
    return knownLayouts(plugin, entries(details), host);
}

std::vector<std::string> PluginChannels::knownLayouts(const Plugin& plugin,
                                                      const std::optional<PluginDetails>& details,
                                                      const std::vector<std::string>& host) {
    return knownLayouts(plugin, entries(details), host);
}

std::vector<std::string> PluginChannels::multichannelLayouts(const Plugin& plugin,
                                                             const PluginDetails& details,
                                                             const std::vector<std::string>& host) {
    return multichannelLayouts(plugin, entries(details), host);
}

std::vector<std::string> PluginChannels::multichannelLayouts(const Plugin& plugin,
                                                             const std::optional<PluginDetails>& details,
                                                             const std::vector<std::string>& host) {
    return multichannelLayouts(plugin, entries(details), host);
}

bool PluginChannels::supportsMultichannel(const Plugin& plugin, const PluginDetails& details,
                                          const std::vector<std::string>& host) {
    return supportsMultichannel(plugin, entries(details), host);
}

// Without a record there is no override: the narrowed host layouts decide, and the name if there
// are none.
bool PluginChannels::supportsMultichannel(const Plugin& plugin, const std::optional<PluginDetails>& details,
                                          const std::vector<std::string>& host) {
    return supportsMultichannel(plugin, entries(details), host);
}

bool PluginChannels::matches(Filter filter, const Plugin& plugin, const PluginDetails& details,
                             const std::vector<std::string>& host) {
    return matches(filter, plugin, entries(details), host);
}

// Without a record, mono and stereo are judged by host layouts, then by variant, then by name.
bool PluginChannels::matches(Filter filter, const Plugin& plugin, const std::optional<PluginDetails>& details,
                             const std::vector<std::string>& host) {
    return matches(filter, plugin, entries(details), host);
}

} // namespace qel
