/*
 * Builds plain values that describe a plug-in's installations, taken from the store and the
 * plug-in, for a view to show and compare. InstallationBlock::of gathers the track format row, the
 * DSP row for AAX plug-ins and one row per installation. The choose functions go the other way and
 * write an override into the store's document. Rows already built stay as they are, so a new block
 * has to be built to show the change.
 */
#include "Orrelin/PluginInspector/InstallationBlock.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/ChannelVariants.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Health/MacInventory.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>

namespace qel {

namespace {

std::string tr(const char* text) {
    return localized(text).toStdString();
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : separator) + part;
    return out;
}

bool has(const std::vector<PluginFormat>& formats, PluginFormat format) {
    return std::ranges::find(formats, format) != formats.end();
}

// Looks the record up without creating one, so a plug-in without stored details gives nullopt. The
// result is a copy.
std::optional<PluginDetails> storedDetails(const Store& store, const std::string& id) {
    const auto& details = store.document().library().details;
    if (auto found = details.find(id); found != details.end())
        return found->second;
    return std::nullopt;
}

} // namespace

const std::vector<TrackLayoutRow::Item>& TrackLayoutRow::menuItems() {
    static const std::vector<Item> items{{"Automatisch erkennen", std::nullopt},
                                         {"Kann Mehrkanal (5.1 und mehr)", true},
                                         {"Nur Mono und Stereo", false}};
    return items;
}

// The multichannel flag only matters when there are no layouts at all. Up to four multichannel
// names are listed in full. From five on, the preferred ones and the last are named: Mono and
// Stereo with the multichannel names 5.0, 5.1, 7.1, 7.1.4 and 9.1.6 become "Mono · Stereo · 5.1,
// 7.1, 7.1.4 … bis 9.1.6". The name after "bis" is the last in the given order, so the caller's
// order decides it.
std::string TrackLayoutRow::summary(const std::vector<std::string>& layouts, bool multichannel) {
    std::vector<std::string> multi;
    std::vector<std::string> basic;
    for (const std::string& layout : layouts)
        (PluginChannels::isMultichannel(layout) ? multi : basic).push_back(layout);
    if (multi.empty() && basic.empty())
        return multichannel ? "Mehrkanal laut Name" : "Spurformate unbekannt";
    if (multi.size() < 5) {
        basic.insert(basic.end(), multi.begin(), multi.end());
        return joined(basic, " · ");
    }
    std::vector<std::string> picks;
    for (const char* preferred : {"5.1", "7.1", "7.1.2", "7.1.4"})
        if (std::ranges::find(multi, preferred) != multi.end())
            picks.emplace_back(preferred);
    // At least five names are present at this point, so taking the first three stays within the
    // vector.
    if (picks.empty())
        picks.assign(multi.begin(), multi.begin() + 3);
    basic.push_back(joined(picks, ", ") + " … bis " + multi.back());
    return joined(basic, " · ");
}

TrackLayoutRow TrackLayoutRow::of(Store& store, const Plugin& plugin) {
    const std::optional<PluginDetails> details = storedDetails(store, plugin.id);
    const std::vector<std::string> layouts = store.hosts().trackLayouts(plugin);
    std::vector<std::string> host;
    if (const auto& hostLayouts = store.hosts().hostLayouts()) {
        if (auto found = hostLayouts->find(plugin.id); found != hostLayouts->end())
            host = found->second;
    } else {
        // Layouts that are not set differ from layouts without this plug-in: only the first case
        // asks for a refresh. They are not read again afterwards, so this row is still built with
        // an empty host list.
        store.hosts().refreshHostLayouts();
    }
    TrackLayoutRow row;
    row.fromCache = !host.empty();
    row.multichannel = PluginChannels::supportsMultichannel(plugin, details, host);
    row.symbol = row.multichannel ? "hifispeaker.2.fill" : "speaker.wave.2";
    row.text = summary(layouts, row.multichannel);
    row.help = row.fromCache ? cacheHelp : manualHelp;
    return row;
}

void TrackLayoutRow::choose(Store& store, const Plugin& plugin, std::optional<bool> manualMultichannel) {
    // Starts from the full record because update receives a whole PluginDetails, so the other
    // fields are passed back as they were read. A nullopt removes the override.
    PluginDetails details = store.document().details(plugin.id);
    details.manualMultichannel = manualMultichannel;
    store.document().update(plugin.id, details);
}

const std::vector<ProToolsDSPRow::Item>& ProToolsDSPRow::menuItems() {
    static const std::vector<Item> items{
        {"Automatisch (Pro Tools)", std::nullopt}, {"Hat eine DSP-Version", true}, {"Nur Native", false}};
    return items;
}

ProToolsDSPRow ProToolsDSPRow::of(Store& store, const Plugin& plugin) {
    const std::optional<PluginDetails> details = storedDetails(store, plugin.id);
    const std::optional<bool> manual = details ? details->manualDSP : std::nullopt;
    ProToolsDSPRow row;
    row.dsp = store.hosts().supportsDSP(plugin);
    row.symbol = row.dsp ? "cpu.fill" : "cpu";
    row.text = tr(row.dsp ? "AAX mit DSP" : "AAX ohne DSP");
    // Tests whether an override exists, not its value, so a stored false also shows manualHelp.
    row.help = manual ? manualHelp : cacheHelp;
    return row;
}

void ProToolsDSPRow::choose(Store& store, const Plugin& plugin, std::optional<bool> manualDSP) {
    PluginDetails details = store.document().details(plugin.id);
    details.manualDSP = manualDSP;
    store.document().update(plugin.id, details);
}

InstallationBlock InstallationBlock::of(Store& store, const Plugin& plugin) {
    InstallationBlock block;
    block.trackLayouts = TrackLayoutRow::of(store, plugin);
    const std::vector<PluginFormat> formats = plugin.formats();
    if (has(formats, PluginFormat::aax))
        block.dsp = ProToolsDSPRow::of(store, plugin);
    block.showsLogicNote = has(formats, PluginFormat::logic);
    block.noInstallations = plugin.installations.empty();

    std::optional<std::string> variant;
    // The variant belongs to the plug-in as a whole, so it is parsed once and each row carries the
    // same label.
    if (auto parsed = ChannelVariants::parse(plugin))
        variant = tr("Kanalvariante") + " · " + parsed->label;
    for (const Installation& installation : plugin.installations) {
        InstallationRow row;
        row.format = rawValue(installation.format());
        row.version = installation.version;
        row.architecture = MacInventory::architectureLabel(installation.architectures);
        // Recognised by the opening words of the warning, so this literal has to match the text
        // the warning was created with.
        row.waveShell =
            installation.warning && text::startsWith(*installation.warning, "WaveShell-Zuordnung:");
        row.channelVariant = variant;
        row.path = installation.path;
        if (!installation.architectures.empty())
            row.architectureNames = joined(installation.architectures, " + ");
        row.warning = installation.warning;
        // Calling back() is valid because the loop body only runs for a list that is not empty.
        // The last row gets no divider.
        row.divider = installation.path != plugin.installations.back().path;
        block.rows.push_back(std::move(row));
    }
    return block;
}

} // namespace qel
