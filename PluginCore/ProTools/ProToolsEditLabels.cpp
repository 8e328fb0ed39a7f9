// Track kind, channel and slot state read from the texts of Pro Tools' Edit window.

#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/Support/Text.h"

#include <array>

namespace qel::ProToolsMenuIdentity {

namespace {

constexpr std::string_view selectedPrefix = "Selected. ";
constexpr std::string_view separator = " - ";
constexpr std::string_view outputSelector = "Audio Output Path selector";
constexpr std::string_view inputSelector = "Audio Input Path selector";

const std::array<std::string, 5> kindRawValues{"audio", "auxiliary", "master", "instrument", "routingFolder"};

std::optional<AudioTrackKind> kindFromWords(std::string_view words) {
    static const std::map<std::string, AudioTrackKind, std::less<>> table{
        {"Audio Track", AudioTrackKind::audio},
        {"Aux Track", AudioTrackKind::auxiliary},
        {"Aux Input Track", AudioTrackKind::auxiliary},
        {"Aux Input", AudioTrackKind::auxiliary},
        {"Master Track", AudioTrackKind::master},
        {"Master Fader Track", AudioTrackKind::master},
        {"Master Fader", AudioTrackKind::master},
        {"Inst Track", AudioTrackKind::instrument},
        {"Instrument Track", AudioTrackKind::instrument},
        {"Routing Folder Track", AudioTrackKind::routingFolder},
        {"Routing Folder", AudioTrackKind::routingFolder},
    };
    const auto it = table.find(words);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

std::string_view lastLine(std::string_view description) {
    const auto at = description.rfind('\n');
    return at == std::string_view::npos ? description : description.substr(at + 1);
}

std::string_view beforeArrow(std::string_view text) {
    const auto at = text.find(" -> ");
    return at == std::string_view::npos ? text : text.substr(0, at);
}

// The text between the last " (" and a final ")".
std::optional<std::string_view> parenthesised(std::string_view text) {
    if (!text.ends_with(')'))
        return std::nullopt;
    const auto open = text.rfind(" (");
    if (open == std::string_view::npos)
        return std::nullopt;
    return text.substr(open + 2, text.size() - 1 - (open + 2));
}

bool hasAssignment(std::string_view description, std::string_view prefix) {
    const std::string rest = text::trimmed(description.substr(std::min(prefix.size(), description.size())));
    if (rest.empty())
        return false;
    const std::string lower = text::lowercased(rest);
    return !lower.starts_with("no input") && !lower.starts_with("no output");
}

std::optional<DAWChannel> pathLayout(const std::vector<std::string>& labels, std::string_view prefix) {
    std::optional<DAWChannel> layout;
    bool any = false;
    for (const auto& description : labels) {
        if (!hasAssignment(description, prefix))
            continue;
        any = true;
        const std::string head = std::string(prefix) + "\n";
        if (!description.starts_with(head))
            return std::nullopt;
        const std::string path =
            text::trimmed(beforeArrow(std::string_view(description).substr(head.size())));
        const auto format = parenthesised(path);
        if (!format)
            return std::nullopt;
        const auto channel = DAWChannel::fromRaw(*format);
        if (!channel || *channel == DAWChannel::hostManaged())
            return std::nullopt;
        if (layout && *layout != *channel)
            return std::nullopt;
        layout = channel;
    }
    if (!any)
        return std::nullopt;
    return layout;
}

} // namespace

const std::string& rawValue(AudioTrackKind kind) {
    return kindRawValues[static_cast<std::size_t>(kind)];
}

std::optional<AudioTrackKind> audioTrackKindFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kindRawValues.size(); ++i)
        if (kindRawValues[i] == raw)
            return static_cast<AudioTrackKind>(i);
    return std::nullopt;
}

std::optional<std::string> selectedTrackName(std::string_view title) {
    if (!title.starts_with(selectedPrefix))
        return std::nullopt;
    const auto at = title.rfind(separator);
    if (at == std::string_view::npos || at < selectedPrefix.size())
        return std::nullopt;
    std::string name(title.substr(selectedPrefix.size(), at - selectedPrefix.size()));
    if (name.empty())
        return std::nullopt;
    return name;
}

std::optional<SelectedAudioTrack> selectedAudioTrack(std::string_view title) {
    auto name = selectedTrackName(title);
    if (!name)
        return std::nullopt;
    const auto kind = kindFromWords(text::trimmed(title.substr(title.rfind(separator) + separator.size())));
    if (!kind)
        return std::nullopt;
    return SelectedAudioTrack{std::move(*name), *kind};
}

std::optional<DAWChannel> channel(const std::set<std::string>& panControlIDs,
                                  const std::vector<std::string>& outputPathLabels,
                                  const std::vector<std::string>& inputPathLabels) {
    if (auto input = pathLayout(inputPathLabels, inputSelector))
        return input;
    std::optional<std::string_view> format;
    for (const auto& description : outputPathLabels) {
        const std::string_view line = beforeArrow(lastLine(description));
        const auto open = line.rfind(" (");
        const std::string_view tail = open == std::string_view::npos ? line : line.substr(open + 2);
        if (format && *format != tail)
            return std::nullopt;
        format = tail;
    }
    if (panControlIDs == std::set<std::string>{"panl"})
        return DAWChannel::mono();
    const bool stereoPair = panControlIDs == std::set<std::string>{"panl", "panr"};
    if (outputPathLabels.empty() || stereoPair) {
        if (stereoPair)
            return DAWChannel::stereo();
        return std::nullopt;
    }
    return pathLayout(outputPathLabels, outputSelector);
}

std::optional<std::string> surroundLayout(const std::vector<std::string>& outputPathLabels) {
    std::optional<std::string> layout;
    for (const auto& description : outputPathLabels) {
        const auto candidate = parenthesised(beforeArrow(lastLine(description)));
        if (!candidate || candidate->empty() || *candidate == "Mono" || *candidate == "Stereo")
            continue;
        if (layout && *layout != *candidate)
            return std::nullopt;
        layout = std::string(*candidate);
    }
    return layout;
}

DAWSlotState slotState(const std::optional<std::string>& assignment,
                       const std::optional<std::string>& selector, bool dspMode) {
    if (!assignment || assignment->empty())
        return DAWSlotState::unknown();
    if (*assignment != "unassigned")
        return DAWSlotState::occupied(*assignment);
    if (!selector)
        return DAWSlotState::unknown();
    if (*selector == "unassigned" || *selector == "unassigned and open")
        return DAWSlotState::empty();
    if (dspMode && (selector->empty() || *selector == "open"))
        return DAWSlotState::empty();
    return DAWSlotState::unknown();
}

} // namespace qel::ProToolsMenuIdentity
