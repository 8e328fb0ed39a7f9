#include "Orrelin/StyleKit/StudioFontEngines.h"

#include "Orrelin/StyleKit/Studio.h"

#include <QFontMetricsF>
#include <QGuiApplication>

namespace qel {

namespace {

struct Face {
    qreal size;
    QFont::Weight weight;
    bool rounded = false;
};

// The sizes and weights of the library window's first frame: its lists, cards, chips, fields,
// buttons and headings.
constexpr Face typeScale[] = {
    {10, QFont::Normal},   {10, QFont::Medium}, {10, QFont::DemiBold}, {10, QFont::DemiBold, true},
    {11, QFont::Normal},   {11, QFont::Medium}, {11, QFont::DemiBold}, {12, QFont::Medium},
    {12, QFont::DemiBold}, {13, QFont::Normal}, {13, QFont::Medium},   {13, QFont::DemiBold},
    {14, QFont::Medium},   {16, QFont::Bold},   {17, QFont::DemiBold}, {20, QFont::DemiBold},
};

void measure(const QFont& font) {
    // Measuring is what loads the engine; the figure itself is not needed.
    (void)QFontMetricsF(font).height();
}

} // namespace

void StudioFontEngines::load() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    measure(QGuiApplication::font());
    for (const auto& face : typeScale)
        measure(Studio::font(face.size, face.weight, face.rounded));
    measure(Studio::monospacedDigits());
}

} // namespace qel
