#include "PluginCore/Classification/ResearchNames.h"

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace {

bool isPrefixSeparator(UChar32 c) {
    return c == '_' || c == '-' || c == ':' || u_isUWhiteSpace(c);
}

// White space, line breaks, "_", "-" and ":" removed at both ends.
std::string trimmedSeparators(std::string s) {
    while (true) {
        std::string t = text::trimmed(s);
        auto first = t.find_first_not_of("_-:");
        if (first == std::string::npos) {
            t.clear();
        } else {
            t.erase(t.find_last_not_of("_-:") + 1);
            t.erase(0, first);
        }
        if (t == s)
            return t;
        s = std::move(t);
    }
}

// The base from the first cut after which a separator follows the maker's name in any spelling
// ("Acme: Verb" -> "Verb"); "AcmeVerb" and a bare "Acme" stay whole.
std::string withoutMakerPrefix(const std::string& base, std::string_view prefix) {
    const std::string key = Plugin::normalized(prefix);
    if (key.empty() || base.empty())
        return base;
    const auto length = static_cast<int32_t>(base.size());
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(base.data(), i, length, c); // the text before the cut is never empty
    while (i < length) {
        const int32_t cut = i;
        U8_NEXT(base.data(), i, length, c);
        if (isPrefixSeparator(c) &&
            Plugin::normalized(std::string_view(base).substr(0, static_cast<std::size_t>(cut))) == key)
            return trimmedSeparators(base.substr(static_cast<std::size_t>(cut)));
    }
    return base;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

} // namespace

Memo& ResearchNames::memo() {
    static Memo* memo = new Memo(20000); // lives for the whole process
    return *memo;
}

const std::map<std::string, std::string>& ResearchNames::wavesNames() {
    static const std::map<std::string, std::string> table{
        {"c1comp", "C1 Compressor"},
        {"c1compgate", "C1 Compressor"},
        {"c1compsc", "C1 Compressor"},
        {"c1gate", "C1 Compressor"},
        {"f6", "F6 Floating-Band Dynamic EQ"},
        {"f6rta", "F6 Floating-Band Dynamic EQ"},
        {"hcomp", "H-Comp Hybrid Compressor"},
        {"hdelay", "H-Delay Hybrid Delay"},
        {"heq", "H-EQ Hybrid Equalizer"},
        {"heqlight", "H-EQ Hybrid Equalizer"},
        {"hreverb", "H-Reverb Hybrid Reverb"},
        {"hreverblong", "H-Reverb Hybrid Reverb"},
        {"irl", "IR-L Convolution Reverb"},
        {"irlefficient", "IR-L Convolution Reverb"},
        {"irlfull", "IR-L Convolution Reverb"},
        {"l1limiter", "L1 Ultramaximizer"},
        {"l1ultramaximizer", "L1 Ultramaximizer"},
        {"l2", "L2 Ultramaximizer"},
        {"l2sc", "L2 Ultramaximizer"},
        {"doubler2", "Doubler"},
        {"doubler4", "Doubler"},
        {"q1", "Q10 Equalizer"},
        {"q2", "Q10 Equalizer"},
        {"q3", "Q10 Equalizer"},
        {"q4", "Q10 Equalizer"},
        {"q6", "Q10 Equalizer"},
        {"q8", "Q10 Equalizer"},
        {"q10", "Q10 Equalizer"},
        {"s1imager", "S1 Stereo Imager"},
        {"s1msmatrix", "S1 Stereo Imager"},
        {"s1shuffler", "S1 Stereo Imager"},
        {"supertap2taps", "SuperTap"},
        {"supertap6taps", "SuperTap"},
        {"tunerealtime", "Waves Tune Real-Time"},
        {"cla76", "CLA-76 Compressor / Limiter"},
        {"kramertape", "Kramer Master Tape"},
    };
    return table;
}

std::string ResearchNames::of(const Plugin& plugin) {
    std::vector<std::string> formats;
    for (auto format : plugin.formats())
        formats.push_back(rawValue(format));
    std::vector<std::string> bundleIDs;
    for (const auto& installation : plugin.installations)
        bundleIDs.push_back(installation.bundleID);
    const std::string key = plugin.manufacturer + "\x1F" + plugin.name + "\x1F" + joined(formats, ",") +
                            "\x1F" + joined(bundleIDs, ",");
    return memo().value(key, [&] { return compute(plugin); });
}

std::string ResearchNames::compute(const Plugin& plugin) {
    std::string base;
    if (auto variant = ChannelVariants::parse(plugin))
        base = variant->product;
    else
        base = PluginGrouping::productName(plugin);

    if (auto family = ProductHints::familyName(plugin))
        return *family;

    const std::string makerKey = ManufacturerSources::canonicalKey(plugin.manufacturer);
    if (makerKey == "hofa" && base.starts_with("SYS "))
        return "SYSTEM " + base.substr(4);
    if (makerKey == "airmusictech") {
        static const Regex airPrefix("^AIR(?=[A-Z\\s_-])[\\s_-]*");
        base = airPrefix.replaceAll(base, "");
    }
    if (makerKey == "bluecataudio") {
        const std::string k = Plugin::normalized(base);
        if (k == "bcfreqanalyst2")
            return "FreqAnalyst";
        if (k == "bcchorus4" || k == "bcchorus4m" || k == "bluecatschorus4" || k == "bluecatschorus4m")
            return "Chorus 4";
    }
    // Waves' own name only: the alias table would also take in other spellings.
    if (Plugin::normalized(plugin.manufacturer) == "waves") {
        static const Regex wavesChannels("(?i)\\s*\\((?:m|s|m->s)\\)$");
        static const Regex wavesChannelCount("\\s*\\(\\d+->\\d+\\)$");
        base = wavesChannels.replaceAll(base, "");
        const std::string k = Plugin::normalized(base);
        if (k == "api550a" || k == "api550b")
            return "API 550";
        if (k == "gtramp" || k == "gtramp2cab")
            return "GTR3 Amps";
        if (k.starts_with("gtrstomp"))
            return "GTR3 Stomps";
        if (k == "gtrtoolrack")
            return "GTR3 ToolRack";
        if (k == "gtrtuner")
            return "GTR3 Tuner";
        base = wavesChannelCount.replaceAll(base, "");
        const auto& names = wavesNames();
        if (auto it = names.find(Plugin::normalized(base)); it != names.end())
            return it->second;
    }

    std::array<std::string, 2> prefixes{ManufacturerSources::canonicalName(plugin.manufacturer),
                                        plugin.manufacturer};
    std::stable_sort(prefixes.begin(), prefixes.end(), [](const std::string& a, const std::string& b) {
        return text::graphemeCount(a) > text::graphemeCount(b);
    });
    for (const auto& prefix : prefixes)
        base = withoutMakerPrefix(base, prefix);

    static const Regex channelSuffix(
        "(?i)\\s*(?:\\((?:mono|stereo|mono[ -]*(?:to|->)[ -]*stereo)\\)|\\s+(?:mono|stereo|m->s))$");
    static const Regex camelCase("([a-z])([A-Z])");
    static const Regex trailingNumber("([a-zA-Z])([0-9]+)$");
    base = channelSuffix.replaceAll(base, "");
    base = camelCase.replaceAll(base, "$1 $2");
    base = trailingNumber.replaceAll(base, "$1 $2");
    return text::trimmed(base);
}

} // namespace qel
