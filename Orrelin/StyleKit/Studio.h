#pragma once
// The palette every window draws with, the kit's fonts, the category symbols and the brand logo.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>

class QPainter;
class QRectF;

namespace qel {

struct Studio {
    Studio() = delete;

    // A capsule filled and edged with a one-point ring, as badges and chips are drawn.
    static void paintCapsule(QPainter& painter, const QRectF& frame, const QColor& fill, const QColor& ring);

    static constexpr AdaptiveColor canvas = AdaptiveColor::studioAdaptive(0xF4F4F2, 0x130B19);
    static constexpr AdaptiveColor navigation = AdaptiveColor::studioAdaptive(0xEAEAE7, 0x0F0814);
    static constexpr AdaptiveColor surface = AdaptiveColor::studioAdaptive(0xFFFFFF, 0x1E1327);
    static constexpr AdaptiveColor raised = AdaptiveColor::studioAdaptive(0xE4E4E0, 0x2A1B35);
    static constexpr AdaptiveColor accent = AdaptiveColor::studioAdaptive(0x965300, 0xFBA918);
    static constexpr AdaptiveColor brandOrange = AdaptiveColor::fixed(0xFBA918);
    static constexpr AdaptiveColor onBrand = AdaptiveColor::fixed(0x241708);
    static constexpr AdaptiveColor controlAccent = AdaptiveColor::fixed(0xA25D00);
    static constexpr AdaptiveColor border = AdaptiveColor::studioAdaptive(0xD3D3CE, 0x3A2A44);
    static constexpr AdaptiveColor muted = AdaptiveColor::studioAdaptive(0x585852, 0xC5B4CC);
    static constexpr AdaptiveColor success = AdaptiveColor::studioAdaptive(0x226342, 0x91DAA8);

    // The primary text colour of labels and values (the system's label colour).
    static constexpr AdaptiveColor primaryText = AdaptiveColor::studioAdaptive(0x1C1B1F, 0xF4EEF7);

    // The second stop of the field fill.
    static constexpr AdaptiveColor fieldFillEnd = AdaptiveColor::studioAdaptive(0xF3EEF6, 0x2B1838);
    // The quick launcher's six outer faces and its hub.
    static constexpr std::array<AdaptiveColor, 6> launcherFaces{
        AdaptiveColor::studioAdaptive(0xF5EFF8, 0x382447), AdaptiveColor::studioAdaptive(0xEEE6F2, 0x2D1C39),
        AdaptiveColor::studioAdaptive(0xDAD0E2, 0x21122D), AdaptiveColor::studioAdaptive(0xE2D9E8, 0x281732),
        AdaptiveColor::studioAdaptive(0xEAE0EF, 0x311F3D), AdaptiveColor::studioAdaptive(0xFAF5FC, 0x42304F)};
    static constexpr std::array<AdaptiveColor, 3> hubFill{AdaptiveColor::studioAdaptive(0xFFFDFE, 0x4A3459),
                                                          AdaptiveColor::studioAdaptive(0xF1EBF4, 0x30203E),
                                                          AdaptiveColor::studioAdaptive(0xE7DDEB, 0x1B1126)};
    static constexpr AdaptiveColor hubOutlineStart = AdaptiveColor::studioAdaptive(0xFFFFFF, 0x9C7AAB);

    // The application's logo from the resource bundle, read once; absent when the file is missing or
    // unreadable, and then not tried again.
    static const std::optional<QImage>& brandLogo();
    // The logo as found in one bundle folder ("QELAppIcon.png").
    static std::optional<QImage> loadBrandLogo(const QString& bundleFolder);
    // The application's resource bundle; empty without an application object.
    static QString resourceBundleFolder();

    // The system symbol of a category raw value; every text without an entry of its own gives "waveform".
    static std::string symbol(std::string_view category);

    // The system font at a size in points (one point is one device-independent pixel here).
    // There is no rounded design on this desktop; `rounded` asks for it where the family has one.
    static QFont font(qreal size, QFont::Weight weight = QFont::Normal, bool rounded = false);
    // The headline font of section headings.
    static QFont headline();
    // The caption font of small notes.
    static QFont caption();
    // The system's fixed-width font at 11 points, for counts whose digits must not jitter.
    static QFont monospacedDigits();
};

} // namespace qel
