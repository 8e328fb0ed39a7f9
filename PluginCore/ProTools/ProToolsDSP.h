#pragma once
// Pro Tools' AAX Native/DSP rules: the library's engine filter, whether a plug-in has a DSP form,
// a track's DSP mode and record arming read from its on-screen controls, and the refusal text
// when Pro Tools did not offer a plug-in on a track.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel {

struct ProToolsDSP {
    // The browser's engine filter: every AAX plug-in, only those with a DSP version, only those without.
    enum class Filter { all, dsp, native };
    static constexpr std::array<Filter, 3> allFilters{Filter::all, Filter::dsp, Filter::native};
    // "all", "dsp", "native".
    static const std::string& rawValue(Filter filter);
    // Exactly the three raw values.
    static std::optional<Filter> filterFromRaw(std::string_view raw);
    // "AAX Native & DSP", "AAX mit DSP", "AAX ohne DSP"; the short title is the same.
    static const std::string& title(Filter filter);
    static const std::string& shortTitle(Filter filter) { return title(filter); }

    // The kind of a track's mode control.
    enum class Switch { dspMode, recordEnable };
    static const std::string& rawValue(Switch kind);

    // What the controls of one track said; a flag is absent when no control of its kind answered.
    struct TrackMode {
        std::optional<bool> dspMode;
        std::optional<bool> recordArmed;
        std::vector<std::string> raw; // one line per mode control read, for diagnostics

        bool runsOnCard() const { return dspMode == true; }
        static TrackMode unknown() { return {}; }
        bool operator==(const TrackMode&) const = default;
    };

    // A control's value as the accessibility layer gives it: nothing, a number or a text.
    using ControlValue = std::variant<std::monostate, double, std::string>;
    struct Control {
        std::string title;
        ControlValue value;
        std::string description;
    };

    // `hostDSP`: the ids the host lists with a DSP variant. The user's own setting decides first.
    static bool supportsDSP(const Plugin& plugin, const PluginDetails* details,
                            const std::set<std::string>& hostDSP);
    static bool supportsDSP(const Plugin& plugin, const PluginDetails& details,
                            const std::set<std::string>& hostDSP) {
        return supportsDSP(plugin, &details, hostDSP);
    }
    // Whether the plug-in passes the engine filter.
    static bool matches(Filter filter, const Plugin& plugin, const PluginDetails* details,
                        const std::set<std::string>& hostDSP);

    static std::optional<Switch> kind(std::string_view label);
    static bool isModeControl(std::string_view label) { return kind(label).has_value(); }
    // On, off, or undecided (nothing).
    static std::optional<bool> isOn(std::string_view title, const ControlValue& value,
                                    std::string_view description);
    static TrackMode trackMode(const std::vector<Control>& controls);

    // `knownNative`: the AAX cache carries DSP information, lists the plug-in and shows no DSP form.
    static std::string blockedMessage(std::string_view plugin, std::string_view track, const TrackMode& mode,
                                      bool knownNative);
};

} // namespace qel
