#include "Orrelin/StyleKit/PendingFeatureNote.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QEvent>

namespace qel {

PendingFeatureNote::PendingFeatureNote(const QString& text, QWidget* parent)
    : QLabel(localized(text), parent) {
    setObjectName(QStringLiteral("pending-feature"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setFont(Studio::font(13));
    setContentsMargins(24, 24, 24, 24);
    applyScheme();
}

void PendingFeatureNote::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        applyScheme();
    QLabel::changeEvent(event);
}

void PendingFeatureNote::applyScheme() {
    QPalette palette = this->palette();
    const QColor ink = Studio::muted.resolve(StudioAppearance::scheme(this));
    if (palette.color(QPalette::WindowText) == ink)
        return;
    palette.setColor(QPalette::WindowText, ink);
    setPalette(palette);
}

QString PendingFeatureNote::panel(std::string_view section) {
    if (section == "purchases")
        return QString::fromUtf8("Hier erscheinen bald deine Käufe, Lizenzen und Ausgaben.");
    if (section == "backup")
        return QString::fromUtf8("Hier erscheinen bald die Sicherungen der Bibliothek.");
    if (section == "cleanup")
        return QString::fromUtf8("Hier erscheinen bald die Kompatibilitätsprüfung und das Aufräumen.");
    if (section == "artworkSources")
        return QString::fromUtf8("Hier erscheinen bald die Bildquellen der Hersteller.");
    if (section == "disabledPlugins")
        return QString::fromUtf8("Hier erscheinen bald die deaktivierten Plugin-Dateien.");
    if (section == "hiddenPlugins")
        return QString::fromUtf8("Hier erscheinen bald die ausgeblendeten Plugins.");
    return QString::fromUtf8("Dieser Bereich folgt bald.");
}

QString PendingFeatureNote::tool(std::string_view rawTool) {
    if (rawTool == "Projektcheck")
        return QString::fromUtf8(
            "Hier erscheint bald der Projektcheck: welche Plugins ein DAW-Projekt braucht.");
    if (rawTool == "Macs vergleichen")
        return QString::fromUtf8("Hier erscheint bald der Vergleich der Plugin-Inventare zweier Rechner.");
    return QString::fromUtf8("Dieser Bereich folgt bald.");
}

QString PendingFeatureNote::quickDeckSettings() {
    return QString::fromUtf8("Hier erscheinen bald die Einstellungen des Quick Deck.");
}

QString PendingFeatureNote::setupGuide() {
    return QString::fromUtf8("Hier erscheint bald die Einrichtung der DAWs und des iLok.");
}

QString PendingFeatureNote::catalogue() {
    return QString::fromUtf8("Hier erscheinen bald der Wert und die Bilder des Produkts.");
}

QString PendingFeatureNote::credentials() {
    return QString::fromUtf8("Hier erscheinen bald die Zugangsdaten aus dem Tresor.");
}

} // namespace qel
