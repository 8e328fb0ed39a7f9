/*
 * Works out which functions and stored category names a plug-in gets, and finds its row in the
 * built-in product table. The public functions wrap the plug-in in a ResearchName, either lazy or
 * preset, and pass it to the file-local helpers, so both overloads of a function share one path.
 * Names are mostly compared in Plugin::normalized form, makers by
 * ManufacturerSources::canonicalKey. The category decision is a cascade: the first source with an
 * answer supplies the base, and Pro Tools entries may then join it. State shared between calls
 * consists of function-local statics, which are built on first use and only read afterwards.
 */
#include "PluginCore/Classification/ProductHints.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_map>

// The research name belongs to the artwork lookup; until that is part of the build, a plain
// stand-in (family name, channel-variant product or product name) takes its place.
#include "PluginCore/Classification/ResearchNames.h"

namespace qel {

namespace {

using Category = PluginCategory;
using Categories = std::vector<PluginCategory>;

// The fixed addresses are constants; one that does not parse is a programming error.
URL fixedURL(const std::string& text) {
    auto url = URL::parse(text);
    // Callers must pass text that parses, because failure ends the process instead of returning.
    // searchURL also comes through here, so it percent-encodes its variable part first.
    if (!url) {
        std::fprintf(stderr, "invalid built-in address: %s\n", text.c_str());
        std::abort();
    }
    return *url;
}

std::string researchNameOf(const Plugin& plugin) {
    return ResearchNames::of(plugin);
}

// The research name, worked out only when a rule needs it.
class ResearchName {
public:
    // Leaves normalized_ empty, which marks the name as not yet worked out.
    explicit ResearchName(const Plugin& plugin) : plugin_(plugin) {}
    // Fills the cache at once, so ResearchNames::of is not called for this object. Even an empty
    // given name counts as present, because the optional is set.
    ResearchName(const Plugin& plugin, std::string_view given)
        : plugin_(plugin), normalized_(Plugin::normalized(given)) {}

    // Not const, since the first call fills the cache. The returned reference lives only as long
    // as this object.
    const std::string& normalized() {
        if (!normalized_)
            normalized_ = Plugin::normalized(researchNameOf(plugin_));
        return *normalized_;
    }

private:
    // A reference, not a copy: the plug-in must outlive this object. That holds because each
    // public function creates it as a local for the length of one call.
    const Plugin& plugin_;
    std::optional<std::string> normalized_;
};

// Both members speak in row numbers of ProductHints::all(), so a number found in rowsByName can
// index vendorKeys directly. This relies on the table staying unchanged after it is built.
struct HintIndex {
    std::unordered_map<std::string, std::vector<std::size_t>> rowsByName; // ascending row numbers
    std::vector<std::optional<std::string>> vendorKeys;                   // one per row
};

// The static is initialised once, on the first lookup, and the language makes concurrent first
// calls wait for it. Later lookups then need no normalising of table names or vendors.
const HintIndex& hintIndex() {
    static const HintIndex index = [] {
        HintIndex built;
        const auto& rows = ProductHints::all();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // "API-560" and "API 560" are one key.
            std::set<std::string> keys;
            // The set collapses spellings that normalise alike, so a row is entered only once
            // under a key. The outer loop counts upwards, which keeps each row list ascending.
            for (const auto& name : rows[row].names)
                keys.insert(Plugin::normalized(name));
            for (const auto& key : keys)
                built.rowsByName[key].push_back(row);
            // A row without a vendor still pushes an entry; skipping it would shift the keys of
            // the rows after it.
            const auto& vendor = rows[row].vendor;
            built.vendorKeys.push_back(vendor ? std::optional(ManufacturerSources::canonicalKey(*vendor))
                                              : std::nullopt);
        }
        return built;
    }();
    return index;
}

// Gathers the rows found under either name, then returns the lowest row number whose vendor fits.
// A plug-in "API-560" with an equal research name yields the candidates {1, 1}; the duplicate is
// harmless because the first fit ends the search.
std::optional<std::size_t> hintRow(const Plugin& plugin, ResearchName& researchName) {
    const HintIndex& index = hintIndex();
    std::vector<std::size_t> candidates;
    auto add = [&](const std::string& key) {
        if (auto it = index.rowsByName.find(key); it != index.rowsByName.end())
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    };
    add(Plugin::normalized(plugin.name));
    add(researchName.normalized());
    if (candidates.empty())
        return std::nullopt;

    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    // The two lists are each ascending but simply appended, so without sorting, a row found by the
    // plug-in's own name would beat an earlier row found by the research name.
    std::sort(candidates.begin(), candidates.end());
    for (std::size_t row : candidates) {
        const auto& vendor = index.vendorKeys[row];
        // A name match with the wrong maker does not end the search; a later row with the same
        // name may still fit. A row without a vendor, such as "A1TriggerGate", fits at once.
        if (!vendor || *vendor == makerKey)
            return row;
    }
    return std::nullopt;
}

// The maker is tested first, so the research name is not worked out here for plug-ins of other
// makers. The names below are compared exactly and must therefore be written in normalised form.
std::optional<VerifiedFunctionProfile> profileFor(const Plugin& plugin, ResearchName& researchName) {
    if (ManufacturerSources::canonicalKey(plugin.manufacturer) != "mcdsp")
        return std::nullopt;
    const std::string& n = researchName.normalized();
    if (n == "apbkd1kineticdrive" || n == "kd1kineticdrive") {
        // Built on the first match, not at program start, so that is also when fixedURL checks the
        // address.
        static const VerifiedFunctionProfile profile{
            {Category::harmonics, Category::distortion},
            "Analoge Sättigung und Obertöne, von subtiler Klangfärbung bis zu deutlicher Verzerrung. "
            "Der Focus-Regler bestimmt, welcher Frequenzbereich stärker gesättigt wird.",
            fixedURL("https://www.mcdsp.com/plugins/kd-1-kinetic-drive/")};
        return profile;
    }
    if (n == "apbdc2dualcomp" || n == "apbdc2dualcompressor" || n == "dc2dualcomp" ||
        n == "dc2dualcompressor") {
        // The order of the functions matters: categoriesFor keeps it for known products, so
        // dynamics becomes the main category unless details.categories holds a choice.
        static const VerifiedFunctionProfile profile{
            {Category::dynamics, Category::eq, Category::harmonics},
            "Zwei analoge Kompressoren pro Kanal. Für die Klangformung gibt es zusätzlich einen zweibändigen "
            "Pre-/Post-EQ und eine einstellbare analoge Sättigungsstufe.",
            fixedURL("https://www.mcdsp.com/plugins/dc-2-dual-compressor/")};
        return profile;
    }
    return std::nullopt;
}

// Tries the rules from the most specific to the broadest and returns the first that applies. An
// empty result means "no rule", which lets categoriesFor go on to its other sources.
Categories knownFor(const Plugin& plugin, ResearchName& researchName) {
    if (auto profile = profileFor(plugin, researchName))
        return profile->functions;
    // The whole family shares one answer, whatever the single member is called; eq stands first
    // and so becomes the main category.
    if (ProductHints::familyName(plugin))
        return {Category::eq, Category::dynamics, Category::harmonics, Category::distortion};

    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    if (makerKey == "waves") {
        // Whatever the channel suffix: "Clarity Vx Pro (s)" is still clarityvxpro.
        auto variant = ChannelVariants::parse(plugin);
        // When no channel variant is recognised, the full plug-in name is compared instead.
        const std::string product = Plugin::normalized(variant ? variant->product : plugin.name);
        if (product == "api560")
            return {Category::eq};
        // Lookups are exact, so a new entry has to be in normalised form, without spaces or
        // hyphens and in lower case.
        static const std::set<std::string, std::less<>> restoration{"clarityvx",
                                                                    "clarityvxpro",
                                                                    "clarityvxdereverb",
                                                                    "clarityvxdereverbpro",
                                                                    "xnoise",
                                                                    "znoise",
                                                                    "xclick",
                                                                    "xcrackle",
                                                                    "xhum",
                                                                    "ns1",
                                                                    "wns",
                                                                    "w43"};
        if (restoration.count(product))
            return {Category::restoration};
        return {};
    }
    const std::string name = Plugin::normalized(plugin.name);
    if (makerKey == "izotope") {
        // Accepts any number of version digits, including none, and one optional channel suffix:
        // "rx10breathcontrol" and "rxbreathcontrolmono" match, while "rx10breathcontrolpro" does
        // not because of the end anchor.
        static const Regex breathControl("^rx\\d*breathcontrol(?:mono|stereo)?$");
        if (breathControl.matches(name))
            return {Category::restoration};
    }
    if (makerKey == "klevgrand" && name == "brusfri")
        return {Category::restoration};
    // A prefix test, so names with something appended, such as "saturn2", are covered too.
    if (makerKey == "fabfilter" && name.starts_with("saturn"))
        return {Category::harmonics, Category::distortion};
    return {};
}

// The distinct categories of the names, in category order; a name that fits none is "Sonstiges".
Categories canonical(const std::vector<std::string>& names) {
    // One flag per category, indexed by its enum value, removes duplicates and input order in one
    // go: {"EQ", "Dynamik", "EQ"} gives two entries. The enum values must therefore run from 0 to
    // below allCases.size(). An empty list gives an empty result.
    std::array<bool, category::allCases.size()> present{};
    for (const auto& name : names)
        present[static_cast<std::size_t>(category::resolve(name))] = true;
    Categories out;
    for (auto c : category::allCases)
        if (present[static_cast<std::size_t>(c)])
            out.push_back(c);
    return out;
}

// Marks the categories that say nothing specific. Category::system is not among them, so code that
// wants it excluded has to test for it separately.
bool isGeneric(Category c) {
    return c == Category::effect || c == Category::other;
}

// Keeps order and duplicates as they are; sorting and merging is left to canonical.
std::vector<std::string> namesOf(const Categories& list) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (auto c : list)
        out.push_back(rawValue(c));
    return out;
}

// Pro Tools' categories join the base; any specific one pushes out "Effekt" and "Sonstiges".
std::vector<std::string> includingProTools(const Categories& base, const std::vector<std::string>& pt) {
    std::vector<std::string> names = namesOf(base);
    // Without Pro Tools entries, generic categories stay in, and the base is only put in category
    // order with duplicates removed.
    if (pt.empty())
        return namesOf(canonical(names));
    names.insert(names.end(), pt.begin(), pt.end());
    Categories all = canonical(names);
    // Generic entries go only if something specific remains, otherwise the list could end up
    // empty. A base of "Effekt" joined by "EQ" becomes just "EQ", while "Effekt" alone is kept.
    if (std::any_of(all.begin(), all.end(), [](Category c) { return !isGeneric(c); }))
        std::erase_if(all, isGeneric);
    return namesOf(all);
}

std::vector<std::string> categoriesFor(const Plugin& plugin, const PluginDetails& details,
                                       ResearchName& researchName) {
    // An explicit list overrides everything, Pro Tools included. A list that is set but empty
    // counts as no choice and falls through.
    if (details.categories && !details.categories->empty())
        return namesOf(canonical(*details.categories));

    // Worked out before details.category is looked at, because the fixed rules rank above that
    // single value.
    const Categories known = knownFor(plugin, researchName);

    // Only Pro Tools entries spelled as a stored name, and none of the generic ones.
    std::vector<std::string> pt;
    if (details.proToolsCategories) {
        for (const auto& entry : *details.proToolsCategories) {
            Category c = category::resolve(entry);
            // resolve also answers for text that is no stored name, so comparing the entry with
            // rawValue is what rejects such text. Category::system needs its own test because
            // isGeneric does not cover it.
            if (entry != rawValue(c) || isGeneric(c) || c == Category::system)
                continue;
            pt.push_back(entry);
        }
    }

    // A set details.category does not replace the known functions; it only stops Pro Tools entries
    // from being added to them.
    if (!known.empty()) {
        std::vector<std::string> out = namesOf(known);
        if (details.category)
            return out;
        // Known functions stay in front in their own order, and only new categories are appended.
        // For a Waves API-560 with "EQ" and "Dynamik" from Pro Tools, the result is "EQ",
        // "Dynamik".
        for (auto c : canonical(pt))
            if (std::find(known.begin(), known.end(), c) == known.end())
                out.push_back(rawValue(c));
        return out;
    }
    // A single chosen category stands alone, without Pro Tools entries. Passing it through
    // canonical turns text that fits no category into "Sonstiges".
    if (details.category)
        return namesOf(canonical({*details.category}));
    // The table ranks above the restoration terms and the scanner, so a row's category decides
    // even where those would answer differently.
    if (auto row = hintRow(plugin, researchName))
        return includingProTools(canonical({ProductHints::all()[*row].category}), pt);
    if (category::restorationTerms().contains(plugin.name))
        return includingProTools({Category::restoration}, pt);

    // Generic categories are dropped first, so a scan that found only "Effekt" counts as no result
    // and the later sources get their turn.
    Categories scanned = canonical(plugin.categories.value_or(std::vector<std::string>{}));
    std::erase_if(scanned, isGeneric);
    if (!scanned.empty()) {
        // The name may add harmonics, but only when the scan already reported distortion.
        // Appending it unsorted, even twice, is fine because includingProTools runs the list
        // through canonical.
        if (std::find(scanned.begin(), scanned.end(), Category::distortion) != scanned.end()) {
            Categories named = category::namedFunctions(plugin.name, plugin.manufacturer);
            if (std::find(named.begin(), named.end(), Category::harmonics) != named.end())
                scanned.push_back(Category::harmonics);
        }
        return includingProTools(scanned, pt);
    }
    // The two generic names are skipped so that the functions suggested by the plug-in's name can
    // be tried next.
    if (plugin.category && *plugin.category != rawValue(Category::effect) &&
        *plugin.category != rawValue(Category::other))
        return includingProTools(canonical({*plugin.category}), pt);
    Categories named = category::namedFunctions(plugin.name, plugin.manufacturer);
    if (!named.empty())
        return includingProTools(named, pt);
    // The filter above let only specific categories into pt, so they can stand without a base.
    if (!pt.empty())
        return includingProTools({}, pt);
    // The last resort, which keeps the result from being empty when no source had an answer.
    return {rawValue(plugin.isSystemComponent() ? Category::system : Category::effect)};
}

// Compares one whole label of a bundle identifier, so a longer word that merely begins with
// "acustica" does not match.
bool isAcusticaPiece(std::string_view piece) {
    // No character outside ASCII lower-cases to these letters, so plain ASCII needs no case mapping.
    if (std::all_of(piece.begin(), piece.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // The size test has to come first: std::equal is given no end for the word and would read
        // past it for a longer piece. Only the piece is lower-cased, so the words must be written
        // in lower case.
        const auto is = [&](std::string_view word) {
            return piece.size() == word.size() &&
                   std::equal(piece.begin(), piece.end(), word.begin(), [](char a, char b) {
                       return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
                   });
        };
        return is("acustica") || is("acusticaudio") || is("acusticaaudio");
    }
    const std::string lower = text::lowercased(piece);
    return lower == "acustica" || lower == "acusticaudio" || lower == "acusticaaudio";
}

// Checks the dot-separated labels of each installation's identifier and stops at the first hit. In
// "com.acusticaudio.celestial", "com" fails and "acusticaudio" matches. The views point into the
// installation's own string, so nothing is copied.
bool hasAcusticaBundle(const Plugin& plugin) {
    for (const auto& installation : plugin.installations) {
        std::string_view id = installation.bundleID;
        while (!id.empty()) {
            auto dot = id.find('.');
            std::string_view piece = id.substr(0, dot);
            // Consecutive or leading dots produce empty pieces, which are passed over.
            if (!piece.empty() && isAcusticaPiece(piece))
                return true;
            // Has to come before remove_prefix: npos + 1 wraps to 0, so nothing would be removed
            // and the loop would not end after the last label.
            if (dot == std::string_view::npos)
                break;
            id.remove_prefix(dot + 1);
        }
    }
    return false;
}

} // namespace

// Each row lists its fields by position: names, vendor, website, updates, category, note. Row
// order is precedence, so a new row belongs before those it should beat. The category text goes
// through canonical later, and a misspelt one could end up as "Sonstiges". The static lives until
// the program ends, so references to the table stay valid.
const std::vector<ProductHint>& ProductHints::all() {
    static const std::vector<ProductHint> hints{
        {{"SYS AlgoVerb", "SYSTEM AlgoVerb"},
         "HOFA",
         "https://hofa-plugins.de/en/shop/system-algoverb/",
         "https://hofa-plugins.de/en/",
         "Reverb",
         "Der öffentliche Preis betrifft die Vollversion. HOFA bietet auch eine eingeschränkte "
         "Freeware-Variante an; "
         "die installierte Lizenz wird nicht geprüft."},
        {{"API-560", "API 560"},
         "Waves",
         "https://www.waves.com/plugins/api-560",
         "https://www.waves.com/downloads",
         "EQ",
         std::nullopt},
        {{"FreqAnalyst", "BC FreqAnalyst 2"},
         "Blue Cat Audio",
         "https://www.bluecataudio.com/Products/Product_FreqAnalyst/",
         "https://www.bluecataudio.com/Products/Product_FreqAnalyst/",
         "Analyse",
         std::nullopt},
        {{"Chorus 4"},
         "Blue Cat Audio",
         "https://www.bluecataudio.com/Products/Product_Chorus/",
         "https://www.bluecataudio.com/Products/Product_Chorus/",
         "Modulation",
         std::nullopt},
        {{"Celestial"},
         "Acustica Audio",
         "https://www.acustica-audio.com/store/products/bigceil",
         "https://www.acustica-audio.com/pages/aquarius",
         "EQ",
         "Celestial ist Teil von Big Ceil. Den Preis der gesamten Sammlung nicht als Einzelpreis "
         "übernehmen."},
        {{"GTR3 Amps"},
         "Waves",
         "https://www.waves.com/plugins/gtr3-amps",
         "https://www.waves.com/downloads",
         "Distortion",
         "GTR Amp und Amp 2Cab sind Komponenten von GTR3 Amps. Bundle-Preise nicht pro Kanalvariante "
         "zählen."},
        {{"GTR3 Stomps"},
         "Waves",
         "https://www.waves.com/plugins/gtr3-stomps",
         "https://www.waves.com/downloads",
         "Effekt",
         std::nullopt},
        {{"GTR3 ToolRack"},
         "Waves",
         "https://www.waves.com/plugins/gtr3-toolrack",
         "https://www.waves.com/downloads",
         "Effekt",
         std::nullopt},
        {{"GTR3 Tuner"},
         "Waves",
         "https://www.waves.com/plugins/gtr3-tuner",
         "https://www.waves.com/downloads",
         "Analyse",
         std::nullopt},
        {{"API-550A", "API-550B", "API-550A (m)", "API-550A (s)", "API-550B (m)", "API-550B (s)", "API 550"},
         "Waves",
         "https://www.waves.com/plugins/api-550",
         "https://www.waves.com/downloads",
         "EQ",
         "API 550A und 550B sind Komponenten desselben Herstellerprodukts; das Herstellerbild kann beide "
         "zeigen."},
        {{"API-2500", "API-2500 (m)", "API-2500 (s)", "API 2500"},
         "Waves",
         "https://www.waves.com/plugins/api-2500",
         "https://www.waves.com/downloads",
         "Dynamik",
         std::nullopt},
        {{"Pultec EQP-1A", "Pultec EQP1A", "EQP-1A"},
         "Avid",
         "https://www.avid.com/plugins/pultec-bundle",
         "https://www.avid.com/plugins/pultec-bundle",
         "EQ",
         "Avids Pultec-Bundle, nicht mit UAD-/Apogee-Pultec verwechseln."},
        {{"Pultec EQH-2", "PultecEQH-2", "Pultec MEQ-5", "PultecMEQ-5"},
         "Avid",
         "https://www.avid.com/plugins/pultec-bundle",
         "https://www.avid.com/plugins/pultec-bundle",
         "EQ",
         "Komponente des Avid Pultec-Bundles. Sammlungspreis nicht als Einzelpreis übernehmen."},
        {{"A1TriggerGate"},
         std::nullopt,
         "https://www.a1audio.de/a1triggergate",
         "https://www.a1audio.de/downloads",
         "Dynamik",
         std::nullopt},
        {{"Space Replicator 2", "LEWITT Space Replicator 2", "Space Replicator"},
         "LEWITT",
         "https://www.lewitt-audio.com/software/space-replicator",
         "https://www.lewitt-audio.com/software/space-replicator/online-guide",
         "Monitoring",
         std::nullopt},
        {{"Space Replicator Free", "LEWITT Space Replicator Free"},
         "LEWITT",
         "https://www.lewitt-audio.com/software/space-replicator-free",
         "https://www.lewitt-audio.com/software/space-replicator-free",
         "Monitoring",
         std::nullopt},
        {{"HEADPHONE LAB"},
         "beyerdynamic",
         "https://www.beyerdynamic.com/headphone-lab",
         "https://www.beyerdynamic.com/support/headphone-lab",
         "Monitoring",
         std::nullopt},
        {{"Goyo"},
         "Supertone",
         "https://goyo.app/",
         "https://goyo.app/",
         "Restaurierung",
         "GOYO war eine Beta. Der Preis eines Nachfolgeprodukts darf nicht als GOYO-Preis übernommen "
         "werden."},
        {{"Dubler Midi Capture", "dubler-midi-capture"},
         "Vochlea",
         "https://vochlea.com/blog/dubler-midi-capture",
         "https://vochlea.com/faq",
         "MIDI",
         "Companion-Plugin zu Dubler. Den Preis des Dubler-Bundles nicht zusätzlich als Einzelpreis zählen."},
    };
    return hints;
}

const std::vector<std::string>& ProductHints::categories() {
    // Derived from category::allCases, so the list follows the enum without a second table to
    // maintain.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto c : category::allCases)
            out.push_back(rawValue(c));
        return out;
    }();
    return names;
}

// hintRow reads the research name on every lookup, so this overload has to work it out each time.
// The result is a copy of the row.
std::optional<ProductHint> ProductHints::hint(const Plugin& plugin) {
    ResearchName researchName(plugin);
    if (auto row = hintRow(plugin, researchName))
        return all()[*row];
    return std::nullopt;
}

// The given name is used as it comes, with no check that it belongs to the plug-in; callers must
// pass the matching one.
std::optional<ProductHint> ProductHints::hint(const Plugin& plugin, std::string_view researchName) {
    ResearchName given(plugin, researchName);
    if (auto row = hintRow(plugin, given))
        return all()[*row];
    return std::nullopt;
}

// The research name is worked out only if the maker is McDSP, since profileFor is the only rule
// here that reads it.
std::vector<PluginCategory> ProductHints::knownFunctions(const Plugin& plugin) {
    ResearchName researchName(plugin);
    return knownFor(plugin, researchName);
}

// For the same reason, the given name has no influence on the rules for other makers.
std::vector<PluginCategory> ProductHints::knownFunctions(const Plugin& plugin,
                                                         std::string_view researchName) {
    ResearchName given(plugin, researchName);
    return knownFor(plugin, given);
}

// One ResearchName serves both the fixed rules and the table lookup, so the name is worked out at
// most once per call.
std::vector<std::string> ProductHints::categories(const Plugin& plugin, const PluginDetails& details) {
    ResearchName researchName(plugin);
    return categoriesFor(plugin, details, researchName);
}

std::vector<std::string> ProductHints::categories(const Plugin& plugin, const PluginDetails& details,
                                                  std::string_view researchName) {
    ResearchName given(plugin, researchName);
    return categoriesFor(plugin, details, given);
}

std::string ProductHints::category(const Plugin& plugin, const PluginDetails& details) {
    // front() is undefined on an empty vector, hence the check before it is used.
    auto names = categories(plugin, details);
    return names.empty() ? rawValue(Category::effect) : names.front();
}

std::optional<VerifiedFunctionProfile> ProductHints::verifiedFunctionProfile(const Plugin& plugin) {
    ResearchName researchName(plugin);
    return profileFor(plugin, researchName);
}

std::optional<VerifiedFunctionProfile> ProductHints::verifiedFunctionProfile(const Plugin& plugin,
                                                                             std::string_view researchName) {
    ResearchName given(plugin, researchName);
    return profileFor(plugin, given);
}

// Works in two steps: first any one of four signs must point to the maker, then the product name
// without its maker prefix must fit the family pattern. Other products of that maker get no family
// name.
std::optional<std::string> ProductHints::familyName(const Plugin& plugin) {
    const std::string name = Plugin::normalized(plugin.name);
    // The cheap comparisons come first, and the identifiers of the installations are scanned only
    // if they all fail.
    const bool acustica = ManufacturerSources::canonicalKey(plugin.manufacturer) == "acusticaaudio" ||
                          name.starts_with("acusticaaudio") || name.starts_with("acusticaudio") ||
                          hasAcusticaBundle(plugin);
    if (!acustica)
        return std::nullopt;

    // Removes a maker prefix so that the pattern can be anchored at the start:
    // "acusticaaudiocelestial" becomes "celestial". The two spellings differ at their ninth
    // letter, so neither test covers the other.
    std::string product = Plugin::normalized(PluginGrouping::productName(plugin));
    if (product.starts_with("acusticaaudio"))
        product.erase(0, std::string_view("acusticaaudio").size());
    if (product.starts_with("acusticaudio"))
        product.erase(0, std::string_view("acusticaudio").size());
    // Allows optional digits and then any run of the listed suffixes, in any order:
    // "celestial2zlstereo" is read as celestial, 2, zl, stereo. One unlisted part is enough to
    // fail, so "celestialeq" is not a member.
    static const Regex celestial("^celestial(?:[0-9]+)?(?:(?:zl|mono|stereo|mb|me|mx|b|masteringedition))*$");
    if (celestial.matches(product))
        return "Celestial";
    return std::nullopt;
}

URL ProductHints::searchURL(const Plugin& plugin) {
    // The whole query is encoded in the next step, so spaces or an "&" in a maker or plug-in name
    // stay inside the q parameter instead of splitting the address.
    const std::string query = plugin.manufacturer + " " + plugin.name + " plugin official";
    return fixedURL("https://duckduckgo.com/?q=" + text::percentEncoded(query));
}

} // namespace qel
