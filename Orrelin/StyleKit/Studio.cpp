#include "Orrelin/StyleKit/Studio.h"

#include "Orrelin/Support/ResourceBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace qel {

const std::optional<QImage>& Studio::brandLogo() {
    static const std::optional<QImage> logo = loadBrandLogo(resourceBundleFolder());
    return logo;
}

std::optional<QImage> Studio::loadBrandLogo(const QString& bundleFolder) {
    if (bundleFolder.isEmpty())
        return std::nullopt;
    QImage image(QDir(bundleFolder).filePath(QStringLiteral("QELAppIcon.png")));
    if (image.isNull())
        return std::nullopt;
    return image;
}

QString Studio::resourceBundleFolder() {
    if (!QCoreApplication::instance())
        return {};
    return ResourceBundle::module();
}

std::string Studio::symbol(std::string_view category) {
    static const std::pair<std::string_view, std::string_view> table[] = {
        {"EQ", "slider.horizontal.3"}, {"Dynamik", "dial.medium"},         {"Harmonics", "waveform.path"},
        {"Distortion", "bolt"},        {"Reverb", "water.waves"},          {"Delay", "repeat"},
        {"Modulation", "waveform"},    {"Instrument", "pianokeys"},        {"MIDI", "music.note.list"},
        {"Monitoring", "headphones"},  {"Restaurierung", "waveform.path"}, {"Analyse", "chart.bar.xaxis"},
        {"System", "gearshape"},
    };
    for (const auto& [raw, name] : table)
        if (raw == category)
            return std::string(name);
    return "waveform";
}

QFont Studio::font(qreal size, QFont::Weight weight, bool rounded) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    if (rounded)
        font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    return font;
}

QFont Studio::headline() {
    return font(13, QFont::DemiBold);
}

QFont Studio::caption() {
    return font(10);
}

QFont Studio::monospacedDigits() {
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(11);
    return digits;
}

void Studio::paintCapsule(QPainter& painter, const QRectF& frame, const QColor& fill, const QColor& ring) {
    const qreal radius = frame.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(frame, radius, radius);
    painter.fillPath(capsule, fill);
    QPainterPath edge;
    edge.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.strokePath(edge, QPen(ring, 1));
}

} // namespace qel
