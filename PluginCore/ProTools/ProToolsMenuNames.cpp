// Menu names, aliases and slot assignment names of library plug-ins in Pro Tools.

#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/ProTools/ProToolsMenuIdentity.h"
#include "PluginCore/ProTools/ProToolsMenuIdentityDetail.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <set>

namespace qel::ProToolsMenuIdentity {

namespace {

// Products that ship one AAX bundle per channel width: stem + "-mono-" and stem + "-stereo-".
const std::array<detail::BlueCatPair, 6>& blueCatPairs() {
    static const std::array<detail::BlueCatPair, 6> pairs{{
        {"com.bluecataudio.bc-chorus-4-aax", "Blue Cat's Chorus 4"},
        {"com.bluecataudio.bc-flanger-3-aax", "Blue Cat's Flanger 3"},
        {"com.bluecataudio.bc-freqanalyst-2-aax", "Blue Cat's FreqAnalyst 2"},
        {"com.bluecataudio.bc-gain-3-aax", "Blue Cat's Gain 3"},
        {"com.bluecataudio.bc-phaser-3-aax", "Blue Cat's Phaser 3"},
        {"com.bluecataudio.bc-triple-eq-4-aax", "Blue Cat's Triple EQ 4"},
    }};
    return pairs;
}

const std::map<std::string, std::string, std::less<>>& blueCatSingles() {
    static const std::map<std::string, std::string, std::less<>> singles{
        {"com.bluecataudio.bc-free-amp-aax", "Blue Cat's Free Amp"},
        {"com.bluecataudio.bc-freeceiver-aax", "Blue Cat's Freeceiver"},
    };
    return singles;
}

// Menu names checked against real Pro Tools menus for bundles whose names differ.
const std::map<std::string, std::string, std::less<>>& verifiedAliases() {
    static const std::map<std::string, std::string, std::less<>> aliases{
        {"com.mcdsp.aax.c673a_apb", "APB C673-A Comp"},
        {"com.mcdsp.aax.chickenhead_apb", "APB ChickenHead Comp"},
        {"com.mcdsp.aax.dc2_dualcomp_apb", "APB DC-2"},
        {"com.mcdsp.aax.elmooapb", "APB El Moo Limiter"},
        {"com.mcdsp.aax.mootube_apb", "APB MooTube Comp"},
        {"com.mcdsp.aax.l18surroundapb", "APB L-18 Limiter"},
        {"com.mcdsp.aax.royalmusurroundapb", "APB Royal Mu"},
    };
    return aliases;
}

const std::string chorusStem = "com.bluecataudio.bc-chorus-4-aax";

std::string monoID(const detail::BlueCatPair& pair) {
    return pair.stem + "-mono-";
}
std::string stereoID(const detail::BlueCatPair& pair) {
    return pair.stem + "-stereo-";
}

// A Blue Cat product outside the pair table whose one bundle id spells its product and width.
struct BlueCatComponent {
    std::string name;
    bool mono = false;
};

std::optional<BlueCatComponent> blueCatComponent(const Plugin& plugin, const std::set<std::string>& ids) {
    static const std::string prefix = "com.bluecataudio.bc-";
    if (ids.size() != 1 || !text::startsWith(*ids.begin(), prefix))
        return std::nullopt;
    if (ManufacturerSources::canonicalKey(plugin.manufacturer) != "bluecataudio")
        return std::nullopt;
    const auto variant = ChannelVariants::parse(plugin);
    if (!variant ||
        (variant->label != ChannelVariants::monoLabel() && variant->label != ChannelVariants::stereoLabel()))
        return std::nullopt;
    const auto product = HostPluginName::blueCatProduct(variant->product);
    if (!product)
        return std::nullopt;
    std::string stem;
    for (const auto& piece : text::splitAtWhiteSpace(text::lowercased(*product), "-")) {
        if (!stem.empty())
            stem += "-";
        stem += piece;
    }
    if (*ids.begin() != prefix + stem + "-aax-" + text::lowercased(variant->label) + "-")
        return std::nullopt;
    return BlueCatComponent{"Blue Cat's " + *product, variant->label == ChannelVariants::monoLabel()};
}

} // namespace

namespace detail {

std::set<std::string> aaxBundleIDs(const Plugin& plugin) {
    std::set<std::string> ids;
    for (const auto& installation : plugin.installations)
        if (installation.format() == PluginFormat::aax)
            ids.insert(text::lowercased(installation.bundleID));
    return ids;
}

const BlueCatPair* blueCatPair(const std::set<std::string>& ids) {
    if (ids.empty())
        return nullptr;
    for (const auto& pair : blueCatPairs()) {
        const std::string mono = monoID(pair), stereo = stereoID(pair);
        if (std::all_of(ids.begin(), ids.end(),
                        [&](const std::string& id) { return id == mono || id == stereo; }))
            return &pair;
    }
    return nullptr;
}

bool isChorusPair(const BlueCatPair* pair) {
    return pair && pair->stem == chorusStem;
}

} // namespace detail

std::vector<std::string> aliases(const Plugin& plugin) {
    const auto ids = detail::aaxBundleIDs(plugin);
    if (const auto* pair = detail::blueCatPair(ids)) {
        std::vector<std::string> names;
        if (ids.contains(stereoID(*pair)))
            names.push_back(pair->name);
        if (ids.contains(monoID(*pair)))
            names.push_back(pair->name + " M");
        return names;
    }
    if (const auto component = blueCatComponent(plugin, ids); component && !component->mono)
        return {component->name};
    if (ids.size() == 1) {
        const std::string& id = *ids.begin();
        if (const auto it = verifiedAliases().find(id); it != verifiedAliases().end())
            return {it->second};
        if (const auto it = blueCatSingles().find(id); it != blueCatSingles().end())
            return {it->second};
    }
    return {};
}

std::string menuName(const Plugin& plugin, std::string_view defaultName,
                     const std::optional<DAWChannel>& channel) {
    if (channel) {
        const auto ids = detail::aaxBundleIDs(plugin);
        if (const auto* pair = detail::blueCatPair(ids)) {
            if (*channel == DAWChannel::mono() && ids.contains(monoID(*pair)))
                return pair->name + " M";
            if (*channel == DAWChannel::stereo() && ids.contains(stereoID(*pair)))
                return pair->name;
        }
    }
    const auto names = aliases(plugin);
    return names.empty() ? std::string(defaultName) : names.front();
}

std::vector<std::string> assignmentNames(const Plugin& plugin) {
    if (detail::isChorusPair(detail::blueCatPair(detail::aaxBundleIDs(plugin))))
        return {"BCChors4", "BC Chorus 4", "BCChors4M", "BC Chorus 4 M"};
    return {};
}

std::vector<std::string> menuNames(const DAWInsertPlan& plan, const Plugin* plugin, DAWInsertVariant variant,
                                   bool adaptChannel) {
    std::vector<std::string> names{plan.menuName, plan.pluginName};
    const std::string& channel = plan.snapshot.channel.rawValue;

    if (plugin) {
        const auto ids = detail::aaxBundleIDs(*plugin);
        const auto* pair = detail::blueCatPair(ids);
        const bool pairApplies = pair && variant != DAWInsertVariant::monoToStereo &&
                                 (channel == "Mono" || channel == "Stereo" || channel == "DAW-Format");
        if (pairApplies) {
            const bool monoForm = variant == DAWInsertVariant::multiMono || channel == "Mono";
            if (adaptChannel || ids.contains(monoForm ? monoID(*pair) : stereoID(*pair)))
                names.insert(names.begin(), monoForm ? pair->name + " M" : pair->name);
        } else if ((channel == "Mono" && variant == DAWInsertVariant::native) ||
                   (channel == "Stereo" && variant == DAWInsertVariant::multiMono)) {
            if (const auto component = blueCatComponent(*plugin, ids); component && component->mono)
                names.push_back(component->name + " M");
        }
    }

    const std::string maker = ManufacturerSources::canonicalKey(plan.manufacturer);
    if (maker == "waves") {
        for (auto& name : names)
            if (const auto split = ChannelVariants::split(name, ChannelVariants::wavesSuffix()))
                name = split->product;
    } else if (maker == "bluecataudio") {
        const std::vector<std::string> listed = names;
        for (const auto& name : listed) {
            if (const auto product = HostPluginName::blueCatProduct(name)) {
                names.push_back("BC " + *product);
                names.push_back("Blue Cat's " + *product);
            }
        }
    }

    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (auto& name : names) {
        const std::string key = Plugin::normalized(name);
        if (!key.empty() && seen.insert(key).second)
            unique.push_back(std::move(name));
    }
    return unique;
}

} // namespace qel::ProToolsMenuIdentity
