#pragma once
// The fifteen functional categories the library files plug-ins under, stored by their German
// raw values, and the rules that derive categories from host texts, names and typed names.

#include "PluginCore/Support/Regex.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Declaration order is the canonical category order of every list.
enum class PluginCategory {
    eq,
    dynamics,
    harmonics,
    distortion,
    reverb,
    delay,
    modulation,
    instrument,
    midi,
    monitoring,
    restoration,
    analysis,
    effect,
    system,
    other,
};

// "EQ", "Dynamik", ..., "Restaurierung", "Analyse", "Effekt", "System", "Sonstiges".
const std::string& rawValue(PluginCategory category);
// Exact, case-sensitive match of a raw value.
std::optional<PluginCategory> pluginCategoryFromRaw(std::string_view raw);

namespace category {

inline constexpr std::array<PluginCategory, 15> allCases{
    PluginCategory::eq,         PluginCategory::dynamics,    PluginCategory::harmonics,
    PluginCategory::distortion, PluginCategory::reverb,      PluginCategory::delay,
    PluginCategory::modulation, PluginCategory::instrument,  PluginCategory::midi,
    PluginCategory::monitoring, PluginCategory::restoration, PluginCategory::analysis,
    PluginCategory::effect,     PluginCategory::system,      PluginCategory::other};

// The categories of the main window's plug-in list: eq to restoration.
inline constexpr std::array<PluginCategory, 11> studioFilters{
    PluginCategory::eq,         PluginCategory::dynamics,   PluginCategory::harmonics,
    PluginCategory::distortion, PluginCategory::reverb,     PluginCategory::delay,
    PluginCategory::modulation, PluginCategory::instrument, PluginCategory::midi,
    PluginCategory::monitoring, PluginCategory::restoration};

const std::string& title(PluginCategory category);
const std::string& abbreviation(PluginCategory category);

// From a host category text such as a VST3 sub-category ("Fx|EQ") or an Audio Unit tag.
std::optional<PluginCategory> fromVST(std::string_view hostText);
std::vector<PluginCategory> allFromVST(std::string_view hostText);

// Guessed from a product name and its maker.
std::optional<PluginCategory> inferred(std::string_view name, std::string_view manufacturer);
// Everything a name says the plug-in does, in declaration order.
std::vector<PluginCategory> namedFunctions(std::string_view name, std::string_view manufacturer);

// Audio-restoration terms (de-noise, de-reverb, noise reduction, ...), case-insensitive.
const Regex& restorationTerms();

// Any typed or stored name of a category (raw value, title or abbreviation, compared
// normalised); `other` when none fits.
PluginCategory resolve(std::string_view text);

// The edited category list after selecting or deselecting one raw value: the generic
// "Effekt" and "Sonstiges" give way to any other category, an empty list becomes
// "Sonstiges", and only raw values remain, in declaration order.
std::vector<std::string> selecting(std::string_view rawValue, const std::vector<std::string>& list,
                                   bool selected);

// Every required text occurs exactly in the available list.
bool matches(const std::vector<std::string>& available, const std::set<std::string>& required);

} // namespace category

} // namespace qel

template <> struct std::hash<qel::PluginCategory> {
    std::size_t operator()(qel::PluginCategory c) const noexcept {
        return std::hash<std::string>{}(qel::rawValue(c));
    }
};
