#include "Orrelin/StyleKit/StudioFontEngines.h"

#include "Orrelin/StyleKit/Studio.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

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

// What names, makers, counts and labels are mostly made of.
QString commonCharacters() {
    QString text;
    for (char16_t c = u' '; c <= u'~'; ++c)
        text += QChar(c);
    return text + QStringLiteral("ÄÖÜäöüß€·…–—„“”’");
}

// Glyphs are cached per sub-pixel position: a quarter pixel apart where the engine positions them
// finer than whole pixels.
constexpr qreal offsets[] = {0, 0.25, 0.5, 0.75};

} // namespace

void StudioFontEngines::load() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    measure(QGuiApplication::font());
    for (const auto& face : typeScale)
        measure(Studio::font(face.size, face.weight, face.rounded));
    measure(Studio::monospacedDigits());
}

int StudioFontEngines::warmGlyphs(const std::function<bool()>& idle) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 0;
    const QString text = commonCharacters();
    int steps = 0;
    for (const auto& face : typeScale) {
        const QFont font = Studio::font(face.size, face.weight, face.rounded);
        const QFontMetricsF metrics(font);
        // Wide enough for the whole line, so that no glyph falls outside what is drawn.
        QImage image(qCeil(metrics.horizontalAdvance(text)) + 4, qCeil(metrics.height()) + 2,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (const qreal offset : offsets) {
            if (!idle())
                return steps;
            QPainter painter(&image);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(offset, metrics.ascent()), text);
            ++steps;
        }
    }
    return steps;
}

} // namespace qel
