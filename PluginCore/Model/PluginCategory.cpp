#include "PluginCore/Model/PluginCategory.h"

#include "PluginCore/Model/Memo.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <initializer_list>
#include <unordered_set>
#include <utility>

namespace qel {

namespace {

struct Names {
    std::string raw;
    std::string title;
    std::string abbreviation;
};

const std::array<Names, 15>& names() {
    static const std::array<Names, 15> table{{
        {"EQ", "EQ", "EQ"},
        {"Dynamik", "Dynamics", "DYN"},
        {"Harmonics", "Harmonics", "HARM"},
        {"Distortion", "Distortion", "DIST"},
        {"Reverb", "Reverb", "REV"},
        {"Delay", "Delay", "DLY"},
        {"Modulation", "Modulation", "MOD"},
        {"Instrument", "Instrument", "INST"},
        {"MIDI", "MIDI", "MIDI"},
        {"Monitoring", "Monitoring", "MON"},
        {"Restaurierung", "Audio-Restaurierung", "REST"},
        {"Analyse", "Analyse", "ANL"},
        {"Effekt", "Effekt", "FX"},
        {"System", "System", "SYS"},
        {"Sonstiges", "Sonstiges", "SONST"},
    }};
    return table;
}

const Names& namesOf(PluginCategory c) {
    return names()[static_cast<std::size_t>(c)];
}

using WordSet = std::unordered_set<std::string>;

WordSet wordSet(std::vector<std::string> runs) {
    return WordSet(std::make_move_iterator(runs.begin()), std::make_move_iterator(runs.end()));
}

// Host texts: lower-cased, split at everything that is no letter or digit.
WordSet hostWords(std::string_view text) {
    return wordSet(text::alphanumericRuns(text::lowercased(text)));
}

// Names: joined-up words separated first ("SuperTapDelay" -> super, tap, delay).
WordSet nameWords(std::string_view name) {
    return wordSet(text::alphanumericRuns(Memo::camelSeparated(name)));
}

bool hasAny(const WordSet& words, std::initializer_list<std::string_view> candidates) {
    for (auto c : candidates)
        if (words.count(std::string(c)))
            return true;
    return false;
}

struct WordRule {
    PluginCategory category;
    std::vector<std::string_view> words;
};

bool hasAny(const WordSet& words, const std::vector<std::string_view>& candidates) {
    for (auto c : candidates)
        if (words.count(std::string(c)))
            return true;
    return false;
}

std::optional<PluginCategory> fabFilterCategory(std::string_view name) {
    static const std::array<std::pair<std::string_view, PluginCategory>, 9> prefixes{
        {{"proq", PluginCategory::eq},
         {"proc", PluginCategory::dynamics},
         {"prol", PluginCategory::dynamics},
         {"promb", PluginCategory::dynamics},
         {"prog", PluginCategory::dynamics},
         {"pror", PluginCategory::reverb},
         {"saturn", PluginCategory::distortion},
         {"timeless", PluginCategory::delay},
         {"twin", PluginCategory::instrument}}};
    std::string normalized = Plugin::normalized(name);
    for (const auto& [prefix, c] : prefixes)
        if (normalized.starts_with(prefix))
            return c;
    return std::nullopt;
}

} // namespace

const std::string& rawValue(PluginCategory c) {
    return namesOf(c).raw;
}

std::optional<PluginCategory> pluginCategoryFromRaw(std::string_view raw) {
    for (auto c : category::allCases)
        if (rawValue(c) == raw)
            return c;
    return std::nullopt;
}

namespace category {

// De-noise, de-reverb, noise reduction, dialogue isolation, spectral repair and their kin.
const Regex& restorationTerms() {
    static const Regex pattern(R"(\b(?:)"
                               R"(de[\s-]*(?:nois(?:e|er|ing)|(?:re)?verb(?:erate|eration|ing)?)"
                               R"(|click|crackle|clip|hum|plosive|rustle|wind|bleed))"
                               R"(|noise[\s-]+(?:reduction|reducer|suppression|suppressor|removal|remover))"
                               R"(|(?:dialogue|dialog)[\s:.-]+(?:isolate|isolation|extract))"
                               R"(|extract[\s:.-]+(?:dialogue|dialog))"
                               R"(|(?:spectral|audio)[\s-]+repair)"
                               R"(|restoration)"
                               R"(|restaurierung)"
                               R"()\d*\b)",
                               Regex::caseInsensitive | Regex::comments);
    return pattern;
}

const std::string& title(PluginCategory c) {
    return namesOf(c).title;
}
const std::string& abbreviation(PluginCategory c) {
    return namesOf(c).abbreviation;
}

std::optional<PluginCategory> fromVST(std::string_view hostText) {
    WordSet words = hostWords(hostText);
    if (hasAny(words, {"instrument", "synth", "sampler"}))
        return PluginCategory::instrument;
    if (restorationTerms().contains(hostText))
        return PluginCategory::restoration;
    static const std::vector<WordRule> rules{
        {PluginCategory::eq, {"eq"}},
        {PluginCategory::dynamics, {"dynamics", "compressor", "limiter", "gate"}},
        {PluginCategory::harmonics, {"harmonic", "harmonics", "exciter", "excitation"}},
        {PluginCategory::distortion, {"distortion", "saturation"}},
        {PluginCategory::reverb, {"reverb"}},
        {PluginCategory::delay, {"delay"}},
        {PluginCategory::modulation, {"modulation", "chorus", "flanger", "phaser"}},
        {PluginCategory::analysis, {"analyzer", "analysis"}},
        {PluginCategory::effect, {"fx"}},
    };
    for (const auto& rule : rules)
        if (hasAny(words, rule.words))
            return rule.category;
    return std::nullopt;
}

std::vector<PluginCategory> allFromVST(std::string_view hostText) {
    // Restoration words are blanked first so that "de-reverb" does not also count as reverb.
    std::string blanked = restorationTerms().replaceAll(hostText, " ");
    bool restoration = blanked != hostText;
    WordSet words = hostWords(blanked);
    // Not the declaration order: instrument comes first.
    static const std::vector<WordRule> table{
        {PluginCategory::instrument, {"instrument", "synth", "sampler"}},
        {PluginCategory::eq, {"eq", "equalizer", "equaliser"}},
        {PluginCategory::dynamics,
         {"dynamics", "compressor", "compression", "limiter", "gate", "expander", "deesser"}},
        {PluginCategory::harmonics,
         {"harmonic", "harmonics", "exciter", "excitation", "saturation", "saturator"}},
        {PluginCategory::distortion, {"distortion", "saturation", "saturator", "overdrive"}},
        {PluginCategory::reverb, {"reverb"}},
        {PluginCategory::delay, {"delay", "echo"}},
        {PluginCategory::modulation, {"modulation", "chorus", "flanger", "phaser"}},
        {PluginCategory::midi, {"midi"}},
        {PluginCategory::monitoring, {"monitoring"}},
        {PluginCategory::analysis, {"analyzer", "analysis", "meter"}},
    };
    std::vector<PluginCategory> out;
    for (const auto& row : table)
        if (hasAny(words, row.words))
            out.push_back(row.category);
    if (restoration)
        out.push_back(PluginCategory::restoration);
    if (out.empty() && words.count("fx"))
        out.push_back(PluginCategory::effect);
    return out;
}

std::optional<PluginCategory> inferred(std::string_view name, std::string_view manufacturer) {
    if (Plugin::normalized(manufacturer) == "fabfilter")
        if (auto c = fabFilterCategory(name))
            return c;

    WordSet words = nameWords(name);
    if (hasAny(words, {"midi", "arpeggiator"}))
        return PluginCategory::midi;
    if (hasAny(words, {"synth", "synthesizer", "sampler", "piano", "instrument"}))
        return PluginCategory::instrument;
    if (restorationTerms().contains(name))
        return PluginCategory::restoration;
    if (hasAny(words, {"compressor", "compression", "comp", "limiter", "limiting", "expander", "gate",
                       "deesser", "dynamics"}))
        return PluginCategory::dynamics;
    if (text::contains(text::lowercased(name), "de-esser"))
        return PluginCategory::dynamics;
    static const std::vector<WordRule> rules{
        {PluginCategory::eq, {"eq", "equalize", "equalizer", "equaliser"}},
        {PluginCategory::reverb, {"reverb", "reverberation"}},
        {PluginCategory::delay, {"delay", "echo"}},
        {PluginCategory::harmonics, {"harmonic", "harmonics", "exciter", "excitation"}},
        {PluginCategory::distortion, {"distortion", "saturation", "saturator", "overdrive", "waveshaper"}},
        {PluginCategory::modulation, {"chorus", "flanger", "phaser", "tremolo", "vibrato", "modulation"}},
        {PluginCategory::monitoring, {"monitoring", "crossfeed", "headphone"}},
        {PluginCategory::analysis, {"analyzer", "analyser", "spectrum", "meter"}},
    };
    for (const auto& rule : rules)
        if (hasAny(words, rule.words))
            return rule.category;
    return std::nullopt;
}

std::vector<PluginCategory> namedFunctions(std::string_view name, std::string_view manufacturer) {
    std::vector<PluginCategory> fromName = allFromVST(name);
    std::optional<PluginCategory> guess = inferred(name, manufacturer);
    if (guess == PluginCategory::restoration)
        return {PluginCategory::restoration};
    std::vector<PluginCategory> out;
    for (auto c : allCases) {
        bool present = guess == c;
        for (auto f : fromName)
            present = present || f == c;
        if (present)
            out.push_back(c);
    }
    return out;
}

PluginCategory resolve(std::string_view text) {
    struct Forms {
        std::string raw, title, abbreviation;
    };
    static const std::array<Forms, 15> forms = [] {
        std::array<Forms, 15> f;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const auto& n = names()[i];
            f[i] = {Plugin::normalized(n.raw), Plugin::normalized(n.title),
                    Plugin::normalized(n.abbreviation)};
        }
        return f;
    }();
    std::string wanted = Plugin::normalized(text);
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (forms[i].raw == wanted || forms[i].title == wanted || forms[i].abbreviation == wanted)
            return allCases[i];
    return PluginCategory::other;
}

std::vector<std::string> selecting(std::string_view raw, const std::vector<std::string>& list,
                                   bool selected) {
    const std::string& generic = rawValue(PluginCategory::effect);
    const std::string& fallback = rawValue(PluginCategory::other);
    std::set<std::string, std::less<>> present(list.begin(), list.end());
    if (selected) {
        if (raw != fallback && raw != generic) {
            present.erase(fallback);
            present.erase(generic);
        }
        present.emplace(raw);
    } else {
        if (auto it = present.find(raw); it != present.end())
            present.erase(it);
    }
    std::vector<std::string> out;
    for (auto c : allCases)
        if (present.count(rawValue(c)))
            out.push_back(rawValue(c));
    // Checked after unknown texts are dropped, so that a list of only unknown texts does not
    // come back empty.
    if (out.empty())
        out.push_back(fallback);
    return out;
}

bool matches(const std::vector<std::string>& available, const std::set<std::string>& required) {
    std::unordered_set<std::string_view> have(available.begin(), available.end());
    for (const auto& r : required)
        if (!have.count(r))
            return false;
    return true;
}

} // namespace category

} // namespace qel
