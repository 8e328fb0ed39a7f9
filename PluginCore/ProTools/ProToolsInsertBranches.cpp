// The insert menu's first-level branches, channel suffixes of rows and slot assignment matching.

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/ProTools/ProToolsMenuIdentityDetail.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <array>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel::ProToolsMenuIdentity {

namespace {

const std::array<std::string_view, 3> channelPrefixes{"", "multichannel", "multimono"};
const std::array<std::string_view, 4> engineWords{"native", "dsp", "tdm", "rtas"};

// Lower case without white space and hyphens, so spellings of one branch meet.
std::string branchKey(std::string_view title) {
    const std::string lower = text::lowercased(title);
    std::string key;
    const auto length = static_cast<int32_t>(lower.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(lower.data(), i, length, c);
        if (c == '-' || c == 0x2010 || c == 0x2011 || (c >= 0 && u_isUWhiteSpace(c)))
            continue;
        key.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return key;
}

bool same(std::string_view a, std::string_view b) {
    return Plugin::normalized(a) == Plugin::normalized(b);
}

std::size_t codePointCount(std::string_view s) {
    std::size_t count = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

// The text without its last `count` code points.
std::string droppingLast(std::string_view s, std::size_t count) {
    auto end = static_cast<int32_t>(s.size());
    for (std::size_t n = 0; n < count && end > 0; ++n)
        U8_BACK_1(reinterpret_cast<const uint8_t*>(s.data()), 0, end);
    return std::string(s.substr(0, static_cast<std::size_t>(end)));
}

std::vector<std::string> suffixes(const DAWChannel& channel, DAWInsertVariant variant) {
    switch (variant) {
    case DAWInsertVariant::native:
        return {" (" + text::lowercased(channel.rawValue) + ")"};
    case DAWInsertVariant::monoToStereo:
        return {" (mono/stereo)", " (mono->stereo)", " (mono \u2192 stereo)"};
    case DAWInsertVariant::multiMono:
        return {" (mono)", " (multi-mono)", " (multi-mono stereo)"};
    }
    return {};
}

bool isPrefixSeparator(UChar32 c) {
    return c == ':' || c == 0x2013 || c == 0x2014 || c == '-' || (c >= 0 && u_isUWhiteSpace(c));
}

std::string trimmingSeparators(std::string_view s) {
    auto begin = 0;
    auto end = static_cast<int32_t>(s.size());
    while (begin < end) {
        int32_t next = begin;
        UChar32 c;
        U8_NEXT(s.data(), next, end, c);
        if (!isPrefixSeparator(c))
            break;
        begin = next;
    }
    while (end > begin) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(s.data(), begin, previous, c);
        if (!isPrefixSeparator(c))
            break;
        end = previous;
    }
    return std::string(s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// The name without a leading maker name; the longest such prefix wins.
std::optional<std::string> removingManufacturerPrefix(std::string_view name, std::string_view maker) {
    if (ManufacturerSources::canonicalKey(name) == maker)
        return std::nullopt;
    auto position = static_cast<int32_t>(name.size());
    while (position > 0) {
        UChar32 c;
        U8_PREV(name.data(), 0, position, c);
        if (!isPrefixSeparator(c))
            continue;
        const auto at = static_cast<std::size_t>(position);
        if (ManufacturerSources::canonicalKey(name.substr(0, at)) != maker)
            continue;
        std::string rest = trimmingSeparators(name.substr(at));
        if (!rest.empty())
            return rest;
    }
    return std::nullopt;
}

std::string expectedWavesLabel(const DAWChannel& channel, DAWInsertVariant variant) {
    switch (variant) {
    case DAWInsertVariant::monoToStereo:
        return ChannelVariants::monoToStereoLabel();
    case DAWInsertVariant::multiMono:
        return ChannelVariants::monoLabel();
    case DAWInsertVariant::native:
        break;
    }
    return channel.rawValue;
}

} // namespace

namespace detail {
std::optional<std::string> removingManufacturerPrefix(std::string_view name, std::string_view makerKey) {
    return ProToolsMenuIdentity::removingManufacturerPrefix(name, makerKey);
}
} // namespace detail

InsertBranches::InsertBranches(const std::vector<std::string>& liveTitles) {
    for (const auto& title : liveTitles)
        titles[branchKey(title)].push_back(title);
    auto has = [&](const std::string& key) { return titles.contains(key); };
    bool anyDSP = false, anyNative = false;
    for (auto prefix : channelPrefixes) {
        const std::string p(prefix);
        for (auto engine : engineWords)
            if (has(p + std::string(engine) + "plugin"))
                specifiesEngine = true;
        if (has(p + "dspplugin"))
            anyDSP = true;
        if (has(p + "plugin") || has(p + "nativeplugin"))
            anyNative = true;
    }
    dspOnly = anyDSP && !anyNative;
}

std::optional<std::string> InsertBranches::title(const DAWChannel& channel, DAWInsertVariant variant) const {
    if (channel == DAWChannel::hostManaged())
        return std::nullopt;
    std::string prefix;
    if (channel == DAWChannel::mono()) {
        if (variant == DAWInsertVariant::multiMono)
            return std::nullopt;
    } else if (variant == DAWInsertVariant::native) {
        prefix = "multichannel";
    } else if (variant == DAWInsertVariant::multiMono) {
        prefix = "multimono";
    } else {
        return std::nullopt;
    }
    const std::string ending = dspOnly ? "dspplugin" : specifiesEngine ? "nativeplugin" : "plugin";
    const auto it = titles.find(prefix + ending);
    if (it == titles.end() || it->second.size() != 1)
        return std::nullopt;
    return it->second.front();
}

std::optional<std::string> productLabel(std::string_view label, const DAWChannel& channel,
                                        DAWInsertVariant variant) {
    const std::string lower = text::lowercased(label);
    for (const auto& suffix : suffixes(channel, variant))
        if (text::endsWith(lower, suffix))
            return droppingLast(label, codePointCount(suffix));
    return std::nullopt;
}

std::optional<std::string> insertProductLabel(std::string_view text, const DAWInsertPlan& plan,
                                              DAWInsertVariant variant) {
    const std::string trimmedText = text::trimmed(text);
    auto label = productLabel(trimmedText, plan.snapshot.channel, variant);
    if (ManufacturerSources::canonicalKey(plan.manufacturer) != "waves")
        return label;
    const auto split = ChannelVariants::split(label ? *label : trimmedText, ChannelVariants::wavesSuffix());
    if (!split)
        return label;
    if (split->label == expectedWavesLabel(plan.snapshot.channel, variant))
        return split->product;
    return std::nullopt;
}

std::optional<std::string> unbrandedName(std::string_view row, std::string_view manufacturer,
                                         const std::vector<std::string>& path) {
    const std::string maker = ManufacturerSources::canonicalKey(manufacturer);
    if (maker.empty() || maker == "unknown" || maker == "unbekannt")
        return std::nullopt;
    bool makerFolder = false;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        if (ManufacturerSources::canonicalKey(path[i]) == maker)
            makerFolder = true;
    if (!makerFolder)
        return std::nullopt;
    return removingManufacturerPrefix(row, maker);
}

bool matches(std::string_view label, std::string_view product, const DAWChannel& channel,
             DAWInsertVariant variant, bool requiresChannel) {
    if (const auto stripped = productLabel(label, channel, variant))
        return same(*stripped, product);
    return !requiresChannel && same(label, product);
}

bool matchesAssignment(std::string_view text, const DAWInsertPlan& plan) {
    const DAWChannel& channel = plan.snapshot.channel;
    const DAWInsertVariant variant = plan.variant;
    const auto& names = plan.proToolsAssignmentNames;
    const std::string maker = ManufacturerSources::canonicalKey(plan.manufacturer);
    const auto stripped = productLabel(text, channel, variant);
    const std::string product = stripped ? *stripped : std::string(text);

    if (maker == "bluecataudio" && HostPluginName::matches(product, plan.menuName, plan.manufacturer))
        return true;

    if (maker != "waves") {
        if (same(product, plan.menuName))
            return true;
        const bool stereoNative = channel == DAWChannel::stereo() && variant == DAWInsertVariant::native;
        for (const auto& name : names) {
            if (stereoNative && text::endsWith(name, "M"))
                continue; // the mono assignment forms
            if (same(product, name))
                return true;
        }
        return false;
    }

    std::string shown;
    if (const auto label = insertProductLabel(text, plan, variant))
        shown = *label;
    else if (!ChannelVariants::split(text, ChannelVariants::wavesSuffix()))
        shown = std::string(text);
    // A channel label that does not fit the plan leaves nothing to compare.
    if (Plugin::normalized(shown).empty())
        return false;

    const auto menuSplit = ChannelVariants::split(plan.menuName, ChannelVariants::wavesSuffix());
    const std::string expected = menuSplit ? menuSplit->product : plan.menuName;
    if (same(shown, expected))
        return true;
    for (const auto& name : names)
        if (same(shown, name))
            return true;
    const auto shownUnbranded = removingManufacturerPrefix(shown, "waves");
    if (!shownUnbranded || !same(*shownUnbranded, expected))
        return false;
    for (const auto& name : names)
        if (const auto unbranded = removingManufacturerPrefix(name, "waves");
            unbranded && same(*unbranded, expected))
            return true;
    return false;
}

} // namespace qel::ProToolsMenuIdentity
