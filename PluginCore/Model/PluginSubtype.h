#pragma once
// The finer kinds of dynamics and EQ plug-ins (compressor, limiter, FET, parametric, ...), inferred
// from a plug-in's name, maker and categories and never stored per plug-in.

#include "PluginCore/Model/PluginCategory.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Declaration order is the order of every list of sub-types.
enum class PluginSubtype {
    compressor,
    limiter,
    gate,
    deesser,
    multiband,
    transient,
    leveler,
    fet,
    opto,
    vca,
    variMu,
    parametric,
    dynamicEQ,
    passive,
    console,
    graphic,
    linearPhase,
    filter,
    match,
};

// The raw value is also the title shown on the chips: "Kompressor", "Gate/Expander", "Vari-Mu", ...
const std::string& rawValue(PluginSubtype subtype);
// Exact, case-sensitive match of a raw value.
std::optional<PluginSubtype> pluginSubtypeFromRaw(std::string_view raw);

namespace subtype {

// What a sub-type describes: the processor's function or the circuit it models.
enum class Facet { function, circuit };

// "Typ", "Schaltung".
const std::string& rawValue(Facet facet);
std::optional<Facet> facetFromRaw(std::string_view raw);

inline constexpr std::array<PluginSubtype, 19> allCases{
    PluginSubtype::compressor,  PluginSubtype::limiter,   PluginSubtype::gate,    PluginSubtype::deesser,
    PluginSubtype::multiband,   PluginSubtype::transient, PluginSubtype::leveler, PluginSubtype::fet,
    PluginSubtype::opto,        PluginSubtype::vca,       PluginSubtype::variMu,  PluginSubtype::parametric,
    PluginSubtype::dynamicEQ,   PluginSubtype::passive,   PluginSubtype::console, PluginSubtype::graphic,
    PluginSubtype::linearPhase, PluginSubtype::filter,    PluginSubtype::match};

inline const std::string& title(PluginSubtype s) {
    return rawValue(s);
}
// Dynamik or EQ.
PluginCategory parent(PluginSubtype subtype);
Facet facet(PluginSubtype subtype);
const std::string& explanation(PluginSubtype subtype);
// Extra words under which plug-ins of this sub-type are found.
const std::vector<std::string>& searchTerms(PluginSubtype subtype);

// The sub-types refining a category, in declaration order; empty for all but Dynamik and EQ.
std::vector<PluginSubtype> subtypesIn(PluginCategory category);

// A raw value in any letter case or punctuation ("gate expander"); search words do not count.
std::optional<PluginSubtype> resolve(std::string_view text);

// One row of the product catalogue: a compact product-name prefix and the sub-types it stands for.
struct CatalogRow {
    std::string key;
    std::vector<PluginSubtype> types;
};
const std::vector<CatalogRow>& catalog();

// Each sub-type at most once, in declaration order; empty unless the categories hold exactly
// "Dynamik" or "EQ".
std::vector<PluginSubtype> inferred(std::string_view name, std::string_view manufacturer,
                                    const std::vector<std::string>& categories);

// Sub-types of one parent and facet are alternatives; every group with a selection must be met.
bool matches(const std::vector<PluginSubtype>& available, const std::set<PluginSubtype>& selected);

} // namespace subtype

} // namespace qel

template <> struct std::hash<qel::PluginSubtype> {
    std::size_t operator()(qel::PluginSubtype s) const noexcept {
        return std::hash<std::string>{}(qel::rawValue(s));
    }
};
