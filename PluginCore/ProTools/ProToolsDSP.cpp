#include "PluginCore/ProTools/ProToolsDSP.h"

#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace {

struct FilterRow {
    ProToolsDSP::Filter filter;
    std::string raw;
    std::string title;
};

const std::array<FilterRow, 3>& filterRows() {
    static const std::array<FilterRow, 3> rows{{
        {ProToolsDSP::Filter::all, "all", "AAX Native & DSP"},
        {ProToolsDSP::Filter::dsp, "dsp", "AAX mit DSP"},
        {ProToolsDSP::Filter::native, "native", "AAX ohne DSP"},
    }};
    return rows;
}

bool hasAAX(const Plugin& plugin) {
    const auto formats = plugin.formats();
    return std::find(formats.begin(), formats.end(), PluginFormat::aax) != formats.end();
}

// Maximal runs of letters; every other character separates.
std::vector<std::string> letterWords(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c >= 0 && u_isalpha(c)) {
            current.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

bool includesAny(const std::vector<std::string>& words, std::initializer_list<std::string_view> wanted) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
        return std::find(wanted.begin(), wanted.end(), word) != wanted.end();
    });
}

std::string numberText(double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string valueText(const ProToolsDSP::ControlValue& value) {
    if (const auto* number = std::get_if<double>(&value))
        return numberText(*number);
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    return "–";
}

std::string replacingLineFeeds(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " | ";
        else
            out += c;
    }
    return out;
}

} // namespace

const std::string& ProToolsDSP::rawValue(Filter filter) {
    return filterRows()[static_cast<std::size_t>(filter)].raw;
}

std::optional<ProToolsDSP::Filter> ProToolsDSP::filterFromRaw(std::string_view raw) {
    for (const auto& row : filterRows())
        if (row.raw == raw)
            return row.filter;
    return std::nullopt;
}

const std::string& ProToolsDSP::title(Filter filter) {
    return filterRows()[static_cast<std::size_t>(filter)].title;
}

const std::string& ProToolsDSP::rawValue(Switch kind) {
    static const std::string dspMode = "dspMode";
    static const std::string recordEnable = "recordEnable";
    return kind == Switch::dspMode ? dspMode : recordEnable;
}

bool ProToolsDSP::supportsDSP(const Plugin& plugin, const PluginDetails* details,
                              const std::set<std::string>& hostDSP) {
    if (details && details->manualDSP)
        return *details->manualDSP;
    return hasAAX(plugin) && hostDSP.contains(plugin.id);
}

bool ProToolsDSP::matches(Filter filter, const Plugin& plugin, const PluginDetails* details,
                          const std::set<std::string>& hostDSP) {
    switch (filter) {
    case Filter::all:
        return true;
    case Filter::dsp:
        return supportsDSP(plugin, details, hostDSP);
    case Filter::native:
        if (details && details->manualDSP)
            return !*details->manualDSP;
        return !hasAAX(plugin) || !hostDSP.contains(plugin.id);
    }
    return true;
}

std::optional<ProToolsDSP::Switch> ProToolsDSP::kind(std::string_view label) {
    const std::string lower = text::lowercased(label);
    if (lower == "native mode")
        return Switch::dspMode;
    if (text::contains(lower, "dsp mode") || text::contains(lower, "dsp-mode") ||
        text::startsWith(lower, "dsp "))
        return Switch::dspMode;
    if (text::contains(lower, "record enable") || text::contains(lower, "track record"))
        return Switch::recordEnable;
    return std::nullopt;
}

std::optional<bool> ProToolsDSP::isOn(std::string_view title, const ControlValue& value,
                                      std::string_view description) {
    const std::string lowerTitle = text::lowercased(title);
    if (lowerTitle == "native mode" || text::endsWith(lowerTitle, " disabled"))
        return false;
    if (text::endsWith(lowerTitle, " enabled"))
        return true;
    if (const auto* number = std::get_if<double>(&value))
        return std::trunc(*number) != 0.0;

    const auto* valueString = std::get_if<std::string>(&value);
    const std::string stated =
        text::lowercased(valueString ? *valueString : std::string()) + " " + text::lowercased(description);
    const auto statedWords = letterWords(stated);
    if (includesAny(statedWords, {"off", "disabled", "inactive", "unarmed", "not"}))
        return false;
    if (includesAny(statedWords, {"on", "armed", "recording", "enabled", "active", "selected"}))
        return true;

    const auto titleWords = letterWords(lowerTitle);
    if (includesAny(titleWords, {"off", "disabled", "inactive", "unarmed", "not"}))
        return false;
    if (includesAny(titleWords, {"armed", "recording", "active"}))
        return true;
    if (text::endsWith(lowerTitle, " on"))
        return true;
    return std::nullopt;
}

ProToolsDSP::TrackMode ProToolsDSP::trackMode(const std::vector<Control>& controls) {
    TrackMode mode;
    for (const Control& control : controls) {
        const auto controlKind = kind(control.title);
        if (!controlKind)
            continue;
        const auto state = isOn(control.title, control.value, control.description);
        std::string line = replacingLineFeeds(control.title) + " = " + valueText(control.value);
        if (!control.description.empty())
            line += " (" + control.description + ")";
        mode.raw.push_back(std::move(line));
        if (!state)
            continue;
        auto& flag = *controlKind == Switch::recordEnable ? mode.recordArmed : mode.dspMode;
        flag = flag == true || *state;
    }
    return mode;
}

std::string ProToolsDSP::blockedMessage(std::string_view plugin, std::string_view track,
                                        const TrackMode& mode, bool knownNative) {
    std::string first;
    if (knownNative)
        first = "«" + std::string(plugin) + "» gibt es nur als AAX Native, nicht als AAX DSP.";
    else
        first = "Pro Tools bietet «" + std::string(plugin) + "» auf «" + std::string(track) + "» nicht an.";

    std::string second;
    if (mode.runsOnCard()) {
        second = "«" + std::string(track);
        if (mode.recordArmed == true)
            second += "» ist aufnahmebereit und läuft im DSP-Modus. Dort lädt Pro Tools nur AAX-DSP-Plugins. "
                      "Hebe die Aufnahmebereitschaft auf oder wähle ein DSP-Plugin.";
        else
            second += "» läuft im DSP-Modus. Wähle ein DSP-Plugin oder schalte den DSP-Modus der Spur aus.";
    } else {
        second =
            "Prüfe den DSP-Modus und die Aufnahmebereitschaft. Auf DSP-Spuren und bei HDX ohne Hybrid Engine "
            "lädt Pro Tools nur AAX-DSP-Plugins.";
    }
    return first + " " + second + " Der Slot blieb unverändert.";
}

} // namespace qel
