#pragma once
// The General tab: what each control shows, when it is enabled and what it writes. Every value
// lives in the store's user defaults or in the store itself; the model keeps nothing of its own.

#include "Orrelin/StyleKit/StudioSelect.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/PluginFormat.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qel {

class Store;

// What the General tab asks of the rest of the application.
struct GeneralSettingsServices {
    // The vault session's idle re-check; unset where there is no vault.
    std::function<void()> checkVaultIdle;
    // The DAWs installed on this machine, detected anew on every call.
    std::function<std::set<DAWTarget>()> detectInstalledDAWs;
    // Shows a folder in the file manager.
    std::function<void(const std::filesystem::path&)> openFolder;
    // The application's localisations in order of preference; none counts as "de".
    std::vector<std::string> localizations;
};

class GeneralSettings {
public:
    struct FormatToggle {
        PluginFormat format;
        QString title; // the raw value and "-Plugins"
        bool on;
        bool operator==(const FormatToggle&) const = default;
    };

    GeneralSettings(Store& store, GeneralSettingsServices services);

    // Section "Darstellung".
    QString languageName() const;
    std::shared_ptr<StudioSelect<QString>> appearanceSelect();
    QString appearance() const;
    void setAppearance(const QString& value);
    static QString appearanceText(const QString& setting);
    bool showSystemComponents() const;
    void setShowSystemComponents(bool on);

    // Section "Tresor".
    int vaultSeconds() const; // the stored value kept within the stepper's range
    QString vaultDuration() const;
    bool canDecrementVault() const { return vaultSeconds() > vaultMinimum; }
    bool canIncrementVault() const { return vaultSeconds() < vaultMaximum; }
    // One step of 30 seconds up (+1) or down (-1); a change asks the vault to re-check its idle time.
    void stepVault(int direction);

    // Section "DAW und Seitenleiste".
    bool followActiveDAW() const;
    void setFollowActiveDAW(bool on);
    bool canAdoptFormats() const;
    void adoptFormats();

    // Section "Plugin-Formate einzeln auswählen".
    std::vector<FormatToggle> formatToggles() const;
    void setFormat(PluginFormat format, bool on);
    QString storedFormats() const;

    // Section "Bibliothek".
    QString libraryText() const;
    void openLibraryFolder() const;

    // The stored list: split at ",", empty pieces dropped, nothing trimmed.
    static std::vector<QString> formatPieces(const QString& stored);
    // The list after switching one format, in format order, unknown pieces dropped.
    static QString toggledFormats(const QString& stored, PluginFormat format, bool on);
    // Minutes and seconds with abbreviated German units, zero units left out.
    static QString duration(int seconds);
    // The name of the first localisation in the display language; "Deutsch" when there is none.
    static QString languageName(const std::vector<std::string>& localizations,
                                const std::string& displayLocale);

    static constexpr int vaultMinimum = 30;
    static constexpr int vaultMaximum = 1200;
    static constexpr int vaultStep = 30;
    static constexpr int vaultDefault = 300;

    static inline const QString appearanceKey = QStringLiteral("studioAppearance");
    static inline const QString systemComponentsKey = QStringLiteral("showSystemComponents");
    static inline const QString vaultKey = QStringLiteral("vaultIdleSeconds");
    static inline const QString followKey = QStringLiteral("followActiveDAW");
    static inline const QString formatsKey = QStringLiteral("sidebarPluginFormats");
    static inline const QString formatsDefault = QStringLiteral("AAX");

    struct Texts {
        static inline const QString appearanceSection = QStringLiteral("Darstellung");
        static inline const QString language = QStringLiteral("App-Sprache");
        static inline const QString languagePath =
            QStringLiteral("Einstellungen deines Desktops → Region & Sprache → Sprache der Sitzung");
        static inline const QString colorScheme = QStringLiteral("Farbschema");
        static inline const QString automatic = QStringLiteral("Automatisch (wie der Desktop)");
        static inline const QString light = QStringLiteral("Hell");
        static inline const QString dark = QStringLiteral("Dunkel");
        static inline const QString systemComponents =
            QStringLiteral("Technische Komponenten und Plugin-Shells anzeigen");
        static inline const QString vaultSection = QStringLiteral("Tresor");
        static inline const QString vaultLock = QStringLiteral("Sperren nach Inaktivität");
        static inline const QString vaultNote = QStringLiteral(
            "Maus und Tastatur zählen auch in anderen Apps. Beim Schliessen von Vellumo wird der Tresor "
            "sofort gesperrt.");
        static inline const QString dawSection = QStringLiteral("DAW und Seitenleiste");
        static inline const QString follow = QStringLiteral("Aktiver DAW folgen");
        static inline const QString followNote = QStringLiteral(
            "Beim Wechsel zu einer DAW zeigt die Bibliothek automatisch die passenden Plugin-Formate.");
        static inline const QString adoptFormats = QStringLiteral("Formate meiner DAWs übernehmen");
        static inline const QString formatsSection = QStringLiteral("Plugin-Formate einzeln auswählen");
        static inline const QString formatsNote = QStringLiteral(
            "Die Auswahl gilt nur für die Seitenleiste. Der Scan erfasst weiterhin alle Formate.");
        static inline const QString librarySection = QStringLiteral("Bibliothek");
        static inline const QString testLibrary =
            QStringLiteral("Diese Test-App verwendet eine separate Bibliothek.");
        static inline const QString library =
            QStringLiteral("Hier liegen deine Bilder, Notizen und der Plugin-Katalog.");
        static inline const QString openLibrary = QStringLiteral("Bibliotheksordner öffnen");
        static inline const QString keychainNote =
            QStringLiteral("Zugangsdaten bleiben im Schlüsselbund des Desktops (Secret Service).");
    };

private:
    bool storedBool(const QString& key, bool fallback) const;

    Store& store_;
    GeneralSettingsServices services_;
};

} // namespace qel
