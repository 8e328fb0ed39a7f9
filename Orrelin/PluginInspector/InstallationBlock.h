#pragma once
// The block "Versionen, Spurformate und Dateien": the track formats the plug-in offers, its Pro
// Tools DSP version, and one row per installed file. The two Pro Tools overrides write straight
// into the store, never into the draft.

#include <optional>
#include <string>
#include <vector>

namespace qel {

class Store;
struct Plugin;

struct TrackLayoutRow {
    static constexpr const char* cacheHelp =
        "Aus dem Plug-in-Cache von Pro Tools: alle Spurformate, für die Pro Tools dieses Plugin anbietet.";
    static constexpr const char* manualHelp =
        "Pro Tools hat dieses Plugin nicht im Cache. Mehrkanal kannst du selbst markieren.";
    static constexpr const char* menuTitle = "Spurformate ändern";

    bool multichannel = false;
    std::string symbol; // "hifispeaker.2.fill" or "speaker.wave.2"
    std::string text;
    std::string help;
    bool fromCache = false; // then there is no menu

    struct Item {
        const char* title;
        std::optional<bool> value; // what the item writes into manualMultichannel
    };
    static const std::vector<Item>& menuItems();

    // Asks the store to read the Pro Tools cache when it has not yet.
    static TrackLayoutRow of(Store& store, const Plugin& plugin);
    static void choose(Store& store, const Plugin& plugin, std::optional<bool> manualMultichannel);

    // Mono and stereo first, then the multichannel names, shortened once there are five of those.
    static std::string summary(const std::vector<std::string>& layouts, bool multichannel);

    bool operator==(const TrackLayoutRow&) const = default;
};

struct ProToolsDSPRow {
    static constexpr const char* cacheHelp =
        "Aus dem Plug-in-Cache von Pro Tools. Stimmt es nicht, kannst du es selbst festlegen.";
    static constexpr const char* manualHelp = "Von dir festgelegt.";
    static constexpr const char* menuTitle = "DSP ändern";

    bool dsp = false;
    std::string symbol; // "cpu.fill" or "cpu"
    std::string text;   // "AAX mit DSP" or "AAX ohne DSP"
    std::string help;

    struct Item {
        const char* title;
        std::optional<bool> value; // what the item writes into manualDSP
    };
    static const std::vector<Item>& menuItems();

    static ProToolsDSPRow of(Store& store, const Plugin& plugin);
    static void choose(Store& store, const Plugin& plugin, std::optional<bool> manualDSP);

    bool operator==(const ProToolsDSPRow&) const = default;
};

struct InstallationRow {
    std::string format;
    std::string version;
    std::string architecture; // the one-line label
    bool waveShell = false;   // "Über installierte WaveShell zugeordnet · in Pro Tools ungeprüft"
    std::optional<std::string> channelVariant; // "Kanalvariante · Mono"
    std::string path;
    std::optional<std::string> architectureNames; // joined with " + "
    std::optional<std::string> warning;
    bool divider = false;

    static constexpr const char* waveShellText =
        "Über installierte WaveShell zugeordnet · in Pro Tools ungeprüft";
    static constexpr const char* detailsTitle = "Dateipfad & technische Details";
    static constexpr const char* revealTitle = "Im Dateimanager zeigen";

    bool operator==(const InstallationRow&) const = default;
};

struct InstallationBlock {
    static constexpr const char* title = "Versionen, Spurformate und Dateien";
    static constexpr const char* symbol = "internaldrive";
    static constexpr const char* logicNote = "Dieser Logic-Effekt ist nur in Logic verfügbar.";
    static constexpr const char* noInstallationsText = "Keine Installationsdaten vorhanden.";
    static constexpr const char* closingHint = "Prüfe Lizenz und Ladefähigkeit in deiner DAW.";

    TrackLayoutRow trackLayouts;
    std::optional<ProToolsDSPRow> dsp; // for AAX plug-ins
    bool showsLogicNote = false;
    bool noInstallations = false;
    std::vector<InstallationRow> rows;

    static InstallationBlock of(Store& store, const Plugin& plugin);

    // Equal blocks show the same; the view keeps its widgets then.
    bool operator==(const InstallationBlock&) const = default;
};

} // namespace qel
