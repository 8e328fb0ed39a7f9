#include "PluginCore/Model/PluginSubtype.h"

#include "PluginCore/Model/Memo.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <initializer_list>

namespace qel {

namespace {

using S = PluginSubtype;
using subtype::Facet;

struct Row {
    std::string raw;
    PluginCategory parent;
    Facet facet;
    std::string explanation;
    std::vector<std::string> searchTerms;
};

const std::array<Row, 19>& rows() {
    constexpr auto Dyn = PluginCategory::dynamics, EQ = PluginCategory::eq;
    constexpr auto Fn = Facet::function, Circuit = Facet::circuit;
    static const std::array<Row, 19> table{{
        {"Kompressor", Dyn, Fn, "Kompressor", {"Kompressor", "Compressor", "Comp"}},
        {"Limiter", Dyn, Fn, "Limiter und Maximizer", {"Limiter", "Maximizer"}},
        {"Gate/Expander", Dyn, Fn, "Gate, Expander und Ducker", {"Gate", "Expander"}},
        {"De-Esser", Dyn, Fn, "De-Esser gegen Zischlaute", {"DeEsser", "De-Esser", "Sibilance"}},
        {"Multiband", Dyn, Fn, "Mehrband-Dynamik", {"Multiband", "Mehrband"}},
        {"Transient", Dyn, Fn, "Transienten-Designer", {"Transient", "Transienten"}},
        {"Leveler", Dyn, Fn, "Automatische Pegelfahrer", {"Leveler", "Rider"}},
        {"FET", Dyn, Circuit, "FET-Kompressor, z. B. 1176", {"FET", "1176"}},
        {"Opto", Dyn, Circuit, "Opto-Kompressor, z. B. LA-2A", {"Opto", "LA2A"}},
        {"VCA", Dyn, Circuit, "VCA-Kompressor, z. B. SSL-Bus, dbx 160", {"VCA", "Bus Compressor"}},
        {"Vari-Mu",
         Dyn,
         Circuit,
         "Röhren-Vari-Mu, z. B. Fairchild 670",
         {"VariMu", "Vari-Mu", "Tube Compressor"}},
        {"Parametrisch", EQ, Fn, "Parametrischer EQ", {"Parametrisch", "Parametric"}},
        {"Dynamischer EQ", EQ, Fn, "Dynamischer EQ", {"Dynamisch", "Dynamic EQ", "DynEQ"}},
        {"Passiv/Pultec", EQ, Fn, "Passiver Röhren-EQ, z. B. Pultec", {"Passiv", "Passive", "Pultec"}},
        {"Konsole", EQ, Fn, "Konsolen-EQ, z. B. Neve, API, SSL", {"Konsole", "Console", "Channel"}},
        {"Grafisch", EQ, Fn, "Grafischer EQ", {"Grafisch", "Graphic"}},
        {"Linear Phase", EQ, Fn, "Linearphasiger EQ", {"Linear Phase", "Linearphasig"}},
        {"Filter", EQ, Fn, "Hoch-, Tiefpass und Shelf-Filter", {"Filter", "Shelf"}},
        {"Match", EQ, Fn, "Match- und Referenz-EQ", {"Match", "Referenz"}},
    }};
    return table;
}

const Row& rowOf(PluginSubtype s) {
    return rows()[static_cast<std::size_t>(s)];
}

using Words = std::initializer_list<std::string_view>;

// The name as the word rules see it.
struct Name {
    std::vector<std::string> words; // camel-case split, lower case, letters and digits
    std::string compact;            // n
    std::string maker;              // m

    bool word(Words list) const {
        for (const auto& w : words)
            for (auto candidate : list)
                if (w == candidate)
                    return true;
        return false;
    }
    bool in(Words list) const {
        for (auto candidate : list)
            if (compact.find(candidate) != std::string::npos)
                return true;
        return false;
    }
    bool starts(Words list) const {
        for (auto candidate : list)
            if (compact.starts_with(candidate))
                return true;
        return false;
    }
    bool byMaker(std::string_view prefix) const { return maker.starts_with(prefix); }
};

bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

using Found = std::array<bool, 19>;

void inferDynamics(const Name& x, Found& f) {
    auto set = [&](S s, bool value) {
        if (value)
            f[static_cast<std::size_t>(s)] = true;
    };
    auto has = [&](S s) { return f[static_cast<std::size_t>(s)]; };
    const bool fabfilter = x.byMaker("fabfilter");
    const bool waves = x.byMaker("waves");

    set(S::multiband, x.word({"multiband", "multipressor", "xcomp", "mb", "c4", "c6", "linmb"}) ||
                          x.in({"multiband"}) || (fabfilter && x.starts({"promb"})) ||
                          x.starts({"multiband", "multipressor", "reaxcomp"}) ||
                          x.in({"multibandcompressor", "multibanddynamics"}));
    set(S::deesser, x.word({"deesser", "deess", "sibilance", "esser"}) || x.in({"deesser", "deess"}) ||
                        (fabfilter && x.starts({"prods"})));
    set(S::gate, (x.word({"gate", "expander", "ducker", "gating"}) && !x.in({"stereoexpander"})) ||
                     (fabfilter && x.starts({"prog"})) || x.starts({"reagate", "ds201"}) ||
                     x.in({"noisegate"}));
    set(S::transient, x.word({"transient", "transients", "enveloper"}) ||
                          x.in({"transientdesigner", "transientshaper", "transx", "smackattack"}));
    set(S::leveler,
        x.word({"rider", "leveler", "leveller", "autolevel"}) || x.in({"vocalrider", "bassrider"}));
    set(S::limiter, x.word({"limiter", "limit", "maximizer", "maximiser", "clipper"}) ||
                        (waves && x.starts({"l1", "l2", "l3", "l4"})) || (fabfilter && x.starts({"prol"})) ||
                        x.starts({"realimit"}) || (x.byMaker("newfangled") && x.starts({"elevate"})) ||
                        x.in({"peaklimiter", "adaptivelimiter", "maximizer", "limiter"}));
    set(S::fet, x.word({"fet", "1176", "76", "1176ln", "mc77", "fetcompressor"}) ||
                    x.in({"1176", "cla76", "urei", "fetcomp", "fetcompressor"}));
    set(S::opto, x.word({"opto", "la2a", "la3a", "2a", "3a", "cl1b", "teletronix"}) ||
                     x.in({"la2a", "la3a", "cla2a", "cla3a", "opto", "cl1b", "teletronix", "tubetech"}));
    set(S::vca,
        x.word({"vca", "160", "2500", "33609", "glue", "buss"}) ||
            x.in({"sslcomp", "gmaster", "busscompressor", "buscompressor", "buscomp", "busscomp", "dbx160",
                  "api2500", "thegl", "gluecompressor", "ssl4000", "ssl9000", "ssldynamics"}));
    set(S::variMu, x.word({"fairchild", "670", "660", "varimu", "mu"}) ||
                       x.in({"fairchild", "varimu", "variablemu", "puigchild", "pulsarmu", "stalevel",
                             "manleyvariable"}));
    // A multiband processor is filed as multiband, not also as a plain compressor.
    set(S::compressor, !has(S::multiband) &&
                           (has(S::fet) || has(S::opto) || has(S::vca) || has(S::variMu) ||
                            x.word({"compressor", "compression", "comp", "kompressor", "compressors"}) ||
                            x.in({"compressor", "kompressor"}) || (fabfilter && x.starts({"proc"})) ||
                            (waves && x.starts({"rcomp", "hcomp", "c1"})) ||
                            x.starts({"reacomp", "kotelnikov", "molot", "distressor", "dynamicsprocessor"})));

    if (x.maker == "apple" && x.compact == "audynamicsprocessor") {
        f.fill(false);
        set(S::compressor, true);
        set(S::gate, true);
    }
}

void inferEQ(const Name& x, bool dynamics, Found& f) {
    auto set = [&](S s, bool value) {
        if (value)
            f[static_cast<std::size_t>(s)] = true;
    };
    auto has = [&](S s) { return f[static_cast<std::size_t>(s)]; };
    const bool fabfilter = x.byMaker("fabfilter");
    const bool waves = x.byMaker("waves");

    set(S::dynamicEQ, x.word({"dynamic", "dyn", "floating", "dyneq"}) ||
                          x.in({"dynamiceq", "dyneq", "floatingband", "tdrnova", "kirchhoff"}) ||
                          (waves && x.starts({"f6"})) || (x.byMaker("tokyodawn") && x.starts({"nova"})));
    set(S::passive,
        x.word({"pultec", "passive", "passiv", "eqp1a", "meq5", "eqh2", "puigtec"}) ||
            x.in({"pultec", "eqp1a", "meq5", "puigtec", "massivepassive", "tubeeq", "pultecpro"}));
    set(S::graphic, x.word({"graphic", "graphiceq", "geq", "560"}) || x.in({"graphiceq", "api560"}));
    set(S::linearPhase, x.word({"linear"}) || x.in({"linearphase", "lineq", "linphase"}));
    set(S::match,
        x.word({"match", "matching"}) || x.in({"matcheq", "referenceeq"}) || x.starts({"ozonematch"}));
    set(S::console, x.word({"neve", "1073", "1084", "1081", "api", "550", "550a", "550b", "ssl", "helios",
                            "trident", "harrison", "console", "channelstrip", "veq", "4000", "9000"}) ||
                        x.in({"neve", "1073", "1084", "api550", "sslchannel", "sslechannel", "sslgchannel",
                              "vintageconsole", "channelstrip", "echannel"}));
    // Graphic and console EQs have filters too; they are not filed as filters.
    set(S::filter,
        (x.word({"filter", "shelf", "highpass", "lowpass", "hipass", "lopass", "hpf", "lpf", "bandpass"}) ||
         x.in({"highshelffilter", "lowshelffilter", "singlebandeq"})) &&
            !has(S::graphic) && !has(S::console));
    set(S::parametric, x.word({"parametric", "parametrisch", "paragraphic"}) ||
                           (fabfilter && x.starts({"proq"})) || (waves && x.starts({"q10", "req", "heq"})) ||
                           x.starts({"reaeq", "auparametriceq", "aunbandeq", "channeleq"}) ||
                           x.in({"parametric", "channeleq", "nbandeq"}));
    // A channel strip with dynamics is a console module even without a console word.
    set(S::console, dynamics && (x.word({"channel", "strip"}) || x.in({"channelstrip"})) && !has(S::console));
}

} // namespace

const std::string& rawValue(PluginSubtype s) {
    return rowOf(s).raw;
}

std::optional<PluginSubtype> pluginSubtypeFromRaw(std::string_view raw) {
    for (auto s : subtype::allCases)
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

namespace subtype {

const std::string& rawValue(Facet facet) {
    static const std::array<std::string, 2> raws{"Typ", "Schaltung"};
    return raws[static_cast<std::size_t>(facet)];
}

std::optional<Facet> facetFromRaw(std::string_view raw) {
    for (auto f : {Facet::function, Facet::circuit})
        if (rawValue(f) == raw)
            return f;
    return std::nullopt;
}

PluginCategory parent(PluginSubtype s) {
    return rowOf(s).parent;
}
Facet facet(PluginSubtype s) {
    return rowOf(s).facet;
}
const std::string& explanation(PluginSubtype s) {
    return rowOf(s).explanation;
}
const std::vector<std::string>& searchTerms(PluginSubtype s) {
    return rowOf(s).searchTerms;
}

std::vector<PluginSubtype> subtypesIn(PluginCategory category) {
    std::vector<PluginSubtype> out;
    for (auto s : allCases)
        if (parent(s) == category)
            out.push_back(s);
    return out;
}

std::optional<PluginSubtype> resolve(std::string_view text) {
    static const std::array<std::string, 19> compactRaws = [] {
        std::array<std::string, 19> out;
        for (auto s : allCases)
            out[static_cast<std::size_t>(s)] = Plugin::normalized(qel::rawValue(s));
        return out;
    }();
    std::string wanted = Plugin::normalized(text);
    for (auto s : allCases)
        if (compactRaws[static_cast<std::size_t>(s)] == wanted)
            return s;
    return std::nullopt;
}

const std::vector<CatalogRow>& catalog() {
    static const std::vector<CatalogRow> rows{
        {"smack", {S::compressor}},
        {"impact", {S::compressor, S::vca}},
        {"maxim", {S::limiter}},
        {"focusrited3", {S::compressor, S::limiter}},
        {"focusrited2", {S::parametric}},
        {"eq3", {S::parametric}},
        {"acmeopticom", {S::compressor, S::opto}},
        {"vertigovsc2", {S::compressor, S::vca}},
        {"millenniatcl2", {S::compressor, S::opto}},
        {"elysiampressor", {S::compressor}},
        {"elysiaalpha", {S::compressor}},
        {"elysianvelope", {S::transient}},
        {"splattacker", {S::transient}},
        {"thewall", {S::limiter}},
        {"transgressor", {S::transient}},
        {"silencer", {S::gate}},
        {"frontier", {S::limiter}},
        {"bittersweet", {S::transient}},
        {"unfilteredaudiog8", {S::gate}},
        {"lindellsbc", {S::compressor, S::vca}},
        {"lindellmbc", {S::multiband}},
        {"tr5comprexxor", {S::compressor}},
        {"weissds1", {S::compressor, S::deesser, S::limiter}},
        {"bettermakerc502v", {S::compressor}},
        {"splpasseq", {S::passive}},
        {"millennianseq", {S::parametric}},
        {"splpq", {S::parametric}},
        {"bxsubfilter", {S::filter}},
        {"bxcleansweep", {S::filter}},
        {"airkilleq", {S::filter}},
        {"dangerousbax", {S::filter}},
        {"bxpaneq", {S::parametric}},
        {"bxdigital", {S::parametric}},
        {"bxhybrid", {S::parametric}},
        {"tr5eq73", {S::console}},
        {"tr5eq81", {S::console}},
        {"tr5equal", {S::parametric}},
        {"mequalizer", {S::parametric}},
    };
    return rows;
}

std::vector<PluginSubtype> inferred(std::string_view name, std::string_view manufacturer,
                                    const std::vector<std::string>& categories) {
    const bool dynamics = contains(categories, qel::rawValue(PluginCategory::dynamics));
    const bool eq = contains(categories, qel::rawValue(PluginCategory::eq));
    if (!dynamics && !eq)
        return {};

    Name x{text::alphanumericRuns(Memo::camelSeparated(name)), Plugin::normalized(name),
           Plugin::normalized(manufacturer)};
    Found found{};
    if (dynamics)
        inferDynamics(x, found);
    if (eq)
        inferEQ(x, dynamics, found);

    for (const auto& row : catalog()) {
        if (!x.compact.starts_with(row.key))
            continue;
        for (auto s : row.types)
            if (contains(categories, qel::rawValue(parent(s))))
                found[static_cast<std::size_t>(s)] = true;
        break; // only the first matching row counts
    }

    std::vector<PluginSubtype> out;
    for (auto s : allCases)
        if (found[static_cast<std::size_t>(s)])
            out.push_back(s);
    return out;
}

bool matches(const std::vector<PluginSubtype>& available, const std::set<PluginSubtype>& selected) {
    struct Group {
        PluginCategory parent;
        Facet facet;
    };
    static constexpr std::array<Group, 4> groups{{{PluginCategory::dynamics, Facet::function},
                                                  {PluginCategory::dynamics, Facet::circuit},
                                                  {PluginCategory::eq, Facet::function},
                                                  {PluginCategory::eq, Facet::circuit}}};
    for (const auto& group : groups) {
        auto inGroup = [&](PluginSubtype s) { return parent(s) == group.parent && facet(s) == group.facet; };
        if (std::none_of(selected.begin(), selected.end(), inGroup))
            continue;
        bool met = std::any_of(available.begin(), available.end(),
                               [&](PluginSubtype s) { return inGroup(s) && selected.count(s); });
        if (!met)
            return false;
    }
    return true;
}

} // namespace subtype

} // namespace qel
