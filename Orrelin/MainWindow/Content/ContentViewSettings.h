#pragma once
// The library window's view settings in the application's defaults domain. Every read goes to
// the settings object, so two windows and the settings page always see the same values; a
// missing key reads as its default.

#include <QSettings>
#include <string>

namespace qel {

class ContentViewSettings {
public:
    static constexpr const char* compactArtworkGridKey = "compactArtworkGrid";
    static constexpr const char* seenDAWSetupIDsKey = "seenDAWSetupIDs";
    static constexpr const char* sidebarWidthKey = "librarySidebarWidth";
    static constexpr const char* pluginListWidthKey = "detailPluginListWidth";
    static constexpr const char* widePluginListDefaultAppliedKey = "widePluginListDefaultApplied";
    static constexpr const char* sidebarFormatsKey = "sidebarPluginFormats";
    static constexpr const char* followActiveDAWKey = "followActiveDAW";
    static constexpr const char* groupingKey = "libraryGrouping";
    static constexpr const char* gridKey = "libraryGrid";
    static constexpr const char* showSystemKey = "showSystemComponents";
    static constexpr const char* initialDAWSelectionConfiguredKey = "initialDAWSelectionConfigured";

    // The values of the "libraryGrouping" setting.
    static constexpr const char* noGrouping = "Keine";
    static constexpr const char* groupingByMaker = "Hersteller";
    static constexpr const char* groupingByCategory = "Kategorie";
    static constexpr const char* singlePlugins = "Einzeln";

    static constexpr double defaultPluginListWidth = 420;

    explicit ContentViewSettings(QSettings& settings) : settings_(settings) {}

    bool compactArtworkGrid() const { return readBool(compactArtworkGridKey, true); }
    void setCompactArtworkGrid(bool value) { write(compactArtworkGridKey, value); }
    std::string seenDAWSetupIDs() const { return readString(seenDAWSetupIDsKey, ""); }
    void setSeenDAWSetupIDs(const std::string& value) { write(seenDAWSetupIDsKey, value); }
    // 0 means the automatic width.
    double savedSidebarWidth() const { return readDouble(sidebarWidthKey, 0); }
    void setSavedSidebarWidth(double value) { write(sidebarWidthKey, value); }
    double savedPluginListWidth() const { return readDouble(pluginListWidthKey, defaultPluginListWidth); }
    void setSavedPluginListWidth(double value) { write(pluginListWidthKey, value); }
    bool widePluginListDefaultApplied() const { return readBool(widePluginListDefaultAppliedKey, false); }
    void setWidePluginListDefaultApplied(bool value) { write(widePluginListDefaultAppliedKey, value); }
    // Comma-separated format raw values.
    std::string sidebarFormats() const { return readString(sidebarFormatsKey, "AAX"); }
    void setSidebarFormats(const std::string& value) { write(sidebarFormatsKey, value); }
    // True when the key holds any value, also one equal to the default.
    bool hasSidebarFormats() const;
    bool followActiveDAW() const { return readBool(followActiveDAWKey, false); }
    void setFollowActiveDAW(bool value) { write(followActiveDAWKey, value); }
    std::string grouping() const { return readString(groupingKey, noGrouping); }
    void setGrouping(const std::string& value) { write(groupingKey, value); }
    bool grid() const { return readBool(gridKey, true); }
    void setGrid(bool value) { write(gridKey, value); }
    bool showSystem() const { return readBool(showSystemKey, false); }
    void setShowSystem(bool value) { write(showSystemKey, value); }
    bool initialDAWSelectionConfigured() const { return readBool(initialDAWSelectionConfiguredKey, false); }
    void setInitialDAWSelectionConfigured(bool value) { write(initialDAWSelectionConfiguredKey, value); }

    // The first time the window is shown, the list beside the details is widened to at least
    // the default width; later launches keep the user's width.
    void applyWidePluginListDefault();

    QSettings& settings() const { return settings_; }

private:
    bool readBool(const char* key, bool fallback) const;
    double readDouble(const char* key, double fallback) const;
    std::string readString(const char* key, const char* fallback) const;
    void write(const char* key, bool value);
    void write(const char* key, double value);
    void write(const char* key, const std::string& value);

    QSettings& settings_;
};

} // namespace qel
