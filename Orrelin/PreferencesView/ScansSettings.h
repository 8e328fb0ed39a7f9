#pragma once
// The Scans and images tab: which sections and rows show, when buttons are enabled and what each
// control writes. Everything is read from the store and its user defaults each time it is asked.

#include "Orrelin/StyleKit/StudioSelect.h"
#include "PluginCore/Scanning/ScanMode.h"

#include <QString>
#include <memory>
#include <vector>

namespace qel {

class Store;

class ScansSettings {
public:
    explicit ScansSettings(Store& store) : store_(store) {}

    // Section "Scan-Hinweise", present only while the last scan had problems.
    bool showsScanIssues() const;
    std::vector<QString> scanIssues() const;
    // "Scan erneut einrichten …" and "Scan einrichten …".
    bool canSetUpScan() const;
    void requestScanSetup();
    // "Scan einrichten …" ends "Automatische Scans" only while there are no problems.
    bool showsSetupButton() const { return !showsScanIssues(); }

    // Section "Automatische Scans".
    bool automaticPictures() const;
    void setAutomaticPictures(bool on);
    // The mode select, its note and the resume button show only while automatic pictures are on.
    bool showsModeSelect() const { return automaticPictures(); }
    std::shared_ptr<StudioSelect<ScanMode>> modeSelect();
    ScanMode mode() const;
    // New default options: the mode, licence dialogs skipped, not only the deferred plug-ins; the
    // rest taken over. Then the store announces the change.
    void chooseMode(ScanMode mode);
    QString modeNote() const;
    bool showsResume() const;
    bool canResume() const;
    // Clears the pause, saves the state and starts the batch only when saving worked.
    void resume();

    // Section "Bilder und Hersteller".
    bool productOverview() const;
    void setProductOverview(bool on);
    bool replaceWebArtwork() const;
    void setReplaceWebArtwork(bool on);
    bool showsGalleryCaption() const { return replaceWebArtwork(); }

    // Section "Scan-Verzeichnisse und Hinweise".
    static std::vector<QString> folders();

    static inline const QString productOverviewKey = QStringLiteral("automaticProductOverview");

    struct Texts {
        static inline const QString issuesSection = QStringLiteral("Scan-Hinweise");
        static inline const QString setUpAgain = QStringLiteral("Scan erneut einrichten …");
        static inline const QString automaticSection = QStringLiteral("Automatische Scans");
        static inline const QString automaticPictures =
            QStringLiteral("Beim Start und nach einem Scan Bilder ergänzen");
        static inline const QString mode = QStringLiteral("Automatische Scan-Art");
        static inline const QString loadsPluginsNote = QStringLiteral(
            "Plugins können eigene Fenster öffnen. Erkannte Lizenzdialoge werden übersprungen.");
        static inline const QString resume = QStringLiteral("Pausierte Aufnahmen fortsetzen");
        static inline const QString setUp = QStringLiteral("Scan einrichten …");
        static inline const QString picturesSection = QStringLiteral("Bilder und Hersteller");
        static inline const QString productOverview =
            QStringLiteral("Herstellerinfos beim Öffnen eines Plugins ergänzen");
        static inline const QString replaceWebArtwork =
            QStringLiteral("Herstellerbilder durch eigene Aufnahmen ersetzen");
        static inline const QString galleryCaption =
            QStringLiteral("Das bisherige Bild bleibt in der Galerie. Das Titelbild wechselt erst nach "
                           "erfolgreicher Aufnahme.");
        static inline const QString foldersSection = QStringLiteral("Scan-Verzeichnisse und Hinweise");
        static inline const QString foldersNote = QStringLiteral(
            "Nicht vorhandene, deaktivierte und Unused-Ordner werden übersprungen. Ein verknüpfter "
            "AAX-Hauptordner ist möglich. Verknüpfungen darin werden übersprungen. AUv3-App-Erweiterungen "
            "und einzelne Produkte in Shell-Bundles sind noch nicht vollständig erfasst.");
    };

private:
    Store& store_;
};

} // namespace qel
