#pragma once
// Who this process is: the application or its menu-bar companion, the host application's
// identifier, the settings domain both share and the name of the settings broadcast. Worked out
// once when the process starts and fixed for its life.

#include "Platform/MainBundle.h"

#include <QSettings>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qel {

struct QuickDeckMenuBar {
    static constexpr const char* settingsChanged = "ch.qelmedia.vellumo.quickDeck.settingsChanged";
    static constexpr const char* companionKey = "QELQuickDeckCompanion";
    static constexpr const char* fallbackHostID = "ch.qelmedia.orrelin.prototype";

    bool isCompanion = false;
    std::optional<std::filesystem::path> hostURL;
    std::string hostID = fallbackHostID;

    // `companionFlag`: the information dictionary's Boolean "QELQuickDeckCompanion" (absent when it
    // is missing or of another type).
    static QuickDeckMenuBar of(const platform::MainBundle& bundle, std::optional<bool> companionFlag);
    // The companion's settings: the domain named by the host identifier (the application's own).
    std::unique_ptr<QSettings> companionDefaults() const;

    // A value of a bundle's information dictionary ("Contents/Info.plist"); absent when the file
    // cannot be read, the key is missing or holds another type.
    static std::optional<std::string> bundleString(const std::filesystem::path& bundle, const char* key);
    static std::optional<bool> bundleBool(const std::filesystem::path& bundle, const char* key);
    // A Boolean of the shared settings. Their file keeps no types, so the other process (and this
    // one after a restart) reads a stored Boolean back as the text "true" or "false".
    static bool storedBool(const QSettings& settings, const char* key);
    // Whether the running program is the companion: its bundle says so with a Boolean.
    static bool companionFlag(const platform::MainBundle& bundle);
};

} // namespace qel
