/*
 * Checks the plug-in sub-types: their table of names, facets and categories, the lookup from text,
 * the guess from a plug-in's name, maker and categories, and the filter that matches them against
 * a selection. The table comes first because the rest builds on it: lookup accepts its raw values,
 * inference yields its entries, and matching groups them by category and facet. Inference and
 * matching run as tables of cases, where a new rule needs little more than a new row.
 */
#include "PluginCore/Model/PluginSubtype.h"

#include <gtest/gtest.h>
#include <unordered_set>

namespace qel {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// PluginSubtype. Failures then show the raw name of a sub-type.
static void PrintTo(PluginSubtype s, std::ostream* out) {
    *out << rawValue(s);
}
} // namespace qel

using namespace qel;
using S = PluginSubtype;
using Subtypes = std::vector<PluginSubtype>;
using Texts = std::vector<std::string>;

namespace {

const Texts dyn{"Dynamik"};
const Texts eq{"EQ"};
const Texts both{"Dynamik", "EQ"};

} // namespace

TEST(PluginSubtype, TableOfNamesParentsAndFacets) {
    Texts raws;
    for (auto s : subtype::allCases) {
        raws.push_back(rawValue(s));
        EXPECT_EQ(pluginSubtypeFromRaw(rawValue(s)), s);
        EXPECT_EQ(subtype::title(s), rawValue(s));
        EXPECT_FALSE(subtype::explanation(s).empty());
        EXPECT_FALSE(subtype::searchTerms(s).empty());
    }
    EXPECT_EQ(raws, (Texts{"Kompressor", "Limiter", "Gate/Expander", "De-Esser", "Multiband", "Transient",
                           "Leveler", "FET", "Opto", "VCA", "Vari-Mu", "Parametrisch", "Dynamischer EQ",
                           "Passiv/Pultec", "Konsole", "Grafisch", "Linear Phase", "Filter", "Match"}));
    // This lookup is exact, capital letter included; the tolerant one is subtype::resolve.
    EXPECT_EQ(pluginSubtypeFromRaw("kompressor"), std::nullopt);

    // The circuit facet holds the four compressor designs, in declared order.
    Subtypes circuit;
    for (auto s : subtype::allCases)
        if (subtype::facet(s) == subtype::Facet::circuit)
            circuit.push_back(s);
    EXPECT_EQ(circuit, (Subtypes{S::fet, S::opto, S::vca, S::variMu}));
    EXPECT_EQ(subtype::rawValue(subtype::Facet::function), "Typ");
    EXPECT_EQ(subtype::facetFromRaw("Schaltung"), subtype::Facet::circuit);
    // Facet names are matched exactly as well, so the lower-case form of "Typ" finds nothing.
    EXPECT_EQ(subtype::facetFromRaw("typ"), std::nullopt);

    EXPECT_EQ(subtype::explanation(S::vca), "VCA-Kompressor, z. B. SSL-Bus, dbx 160");
    EXPECT_EQ(subtype::searchTerms(S::variMu), (Texts{"VariMu", "Vari-Mu", "Tube Compressor"}));

    EXPECT_EQ(subtype::subtypesIn(PluginCategory::reverb), Subtypes{});
    EXPECT_EQ(subtype::subtypesIn(PluginCategory::eq),
              (Subtypes{S::parametric, S::dynamicEQ, S::passive, S::console, S::graphic, S::linearPhase,
                        S::filter, S::match}));
    // Eleven here and eight for EQ make up all 19 sub-types. The four circuit types are among the
    // eleven.
    EXPECT_EQ(subtype::subtypesIn(PluginCategory::dynamics).size(), 11u);

    // A set drops duplicates, so 19 entries show that every listed sub-type is distinct and that
    // the type can be hashed.
    std::unordered_set<PluginSubtype> set(subtype::allCases.begin(), subtype::allCases.end());
    EXPECT_EQ(set.size(), 19u);
}

TEST(PluginSubtype, ResolveTakesRawValuesOnlyInAnySpelling) {
    // Case and separators are ignored: a space or a slash between the two words gives the same
    // sub-type, and "varimu" finds "Vari-Mu".
    EXPECT_EQ(subtype::resolve("gate expander"), S::gate);
    EXPECT_EQ(subtype::resolve("GATE/EXPANDER"), S::gate);
    EXPECT_EQ(subtype::resolve("kompressor"), S::compressor);
    EXPECT_EQ(subtype::resolve("varimu"), S::variMu);
    EXPECT_EQ(subtype::resolve("dynamischer-eq"), S::dynamicEQ);
    EXPECT_EQ(subtype::resolve("Compressor"), std::nullopt); // a search word, not a raw value
    EXPECT_EQ(subtype::resolve(""), std::nullopt);
    // Nothing is left of this text once separators are ignored, so it must count as empty and not
    // match some entry by accident.
    EXPECT_EQ(subtype::resolve("--"), std::nullopt);
}

TEST(PluginSubtype, InferenceFromNameMakerAndCategories) {
    struct Case {
        const char* name;
        const char* maker;
        Texts categories;
        Subtypes expected;
    };
    // Specific finds can add to general ones or replace them. "CLA-76" gives compressor and FET
    // together, but "Graphic Filter" gives graphic without filter, while "High Shelf Filter" keeps
    // filter. A bare "Expander" is not enough for a gate. Category names are compared exactly, so
    // "dynamik" in lower case does not count as Dynamik.
    const Case cases[] = {
        // Multiband suppresses the plain compressor.
        {"FabFilter Pro-MB", "FabFilter", dyn, {S::multiband}},
        {"Pro-MB", "FabFilter", dyn, {S::multiband}},
        {"CLA-76", "Waves", dyn, {S::compressor, S::fet}},
        {"SSL G-Master Buss Compressor", "Waves", both, {S::compressor, S::vca, S::console}},
        {"AUDynamicsProcessor", "Apple", dyn, {S::compressor, S::gate}},
        {"Stereo Expander", "Acme", dyn, {}},
        {"Noise Gate", "Acme", dyn, {S::gate}},
        {"Graphic Filter", "Acme", eq, {S::graphic}},
        {"High Shelf Filter", "Acme", eq, {S::filter}},
        {"Pro-Q 3", "FabFilter", eq, {S::parametric}},
        {"Pro-C 2", "FabFilter", dyn, {S::compressor}},
        {"Pro-DS", "FabFilter", dyn, {S::deesser}},
        {"Pro-L 2", "FabFilter", dyn, {S::limiter}},
        {"L2", "Waves", dyn, {S::limiter}},
        {"TDR Nova", "Tokyo Dawn Labs", eq, {S::dynamicEQ}},
        {"EQP-1A", "Universal Audio", eq, {S::passive}},
        {"Vocal Rider", "Waves", dyn, {S::leveler}},
        {"LA-2A Tube Compressor", "UA", dyn, {S::compressor, S::opto}},
        {"Fairchild 670", "UA", dyn, {S::compressor, S::variMu}},
        {"Smack Attack", "Waves", dyn, {S::compressor, S::transient}},
        {"Ozone Match EQ", "iZotope", eq, {S::match}},
        {"Linear Phase EQ", "Waves", eq, {S::linearPhase}},
        // Channel strips count as console modules only when the plug-in is dynamics too.
        {"Vintage Channel Strip", "Acme", both, {S::console}},
        {"Super Strip", "Acme", both, {S::console}},
        {"Super Strip", "Acme", eq, {}},
        // Catalogue rows count only for the categories their sub-types belong to.
        {"Impact", "Acme", dyn, {S::compressor, S::vca}},
        {"Impact", "Acme", eq, {}},
        {"Weiss DS1-MK3", "Softube", dyn, {S::compressor, S::limiter, S::deesser}},
        {"bx_digital V3", "Brainworx", eq, {S::parametric}},
        // Only the first catalogue row whose key fits counts: "eq3" before nothing else.
        {"EQ3 1-Band", "Avid", both, {S::parametric}},
        // Without Dynamik or EQ nothing is inferred, whatever the name.
        {"Pro-MB Compressor", "FabFilter", Texts{"Reverb", "dynamik"}, {}},
        {"Smack Attack", "Waves", Texts{}, {}},
    };
    // Compares vectors, so the order of the inferred sub-types counts too; the expected lists
    // follow the declared order, such as compressor before FET.
    for (const auto& c : cases)
        EXPECT_EQ(subtype::inferred(c.name, c.maker, c.categories), c.expected) << c.name << " / " << c.maker;
}

TEST(PluginSubtype, SelectionGroupsAreAlternativesWithinAndRequiredAcross) {
    struct Case {
        Subtypes available;
        std::set<PluginSubtype> selected;
        bool expected;
    };
    // Compressor and limiter share category and facet, so having either is enough. FET belongs to
    // the circuit facet and parametric to another category, so each forms a group of its own that
    // must be met as well: a compressor alone fails both selections. In the last row opto
    // satisfies the one circuit group although VCA is absent. An empty selection asks for nothing
    // and matches even a plug-in without sub-types.
    const Case cases[] = {
        {{S::limiter}, {S::compressor, S::limiter}, true},
        {{S::compressor}, {S::compressor, S::fet}, false},
        {{S::compressor, S::fet}, {S::compressor, S::fet}, true},
        {{S::compressor}, {S::compressor, S::parametric}, false},
        {{S::compressor, S::parametric}, {S::compressor, S::parametric}, true},
        {{S::limiter}, {S::compressor}, false},
        {{}, {}, true},
        {{}, {S::filter}, false},
        {{S::fet, S::opto}, {S::vca, S::opto}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subtype::matches(c.available, c.selected), c.expected);
}
