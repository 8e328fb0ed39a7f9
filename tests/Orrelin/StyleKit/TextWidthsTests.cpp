#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/TextWidths.h"
#include "StyleKitTesting.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <vector>

using namespace qel;

namespace {

qreal plain(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

// The remembered width is the measured one for every font and text, asked in any order and
// again, including fonts that differ in one property only and a font sized in points.
TEST(TextWidths, AnswerAsTheFontMetricsDo) {
    test::styleKitApplication();
    QFont points = QGuiApplication::font();
    points.setPointSizeF(13.5);
    QFont italic = Studio::font(10, QFont::DemiBold, true);
    italic.setItalic(true);
    QFont spaced = Studio::font(10, QFont::DemiBold, true);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const std::vector<QFont> fonts{Studio::font(10, QFont::DemiBold, true),
                                   Studio::font(10, QFont::Medium),
                                   Studio::font(11, QFont::Medium),
                                   Studio::font(17, QFont::DemiBold),
                                   italic,
                                   spaced,
                                   points};
    const std::vector<QString> texts{QStringLiteral("EQ"),
                                     QStringLiteral("Alle"),
                                     QStringLiteral("VST3"),
                                     QStringLiteral("Räumlichkeit & Hall"),
                                     QString(),
                                     QStringLiteral("Nie benutzt"),
                                     QStringLiteral("EQ ")};
    for (int round = 0; round < 2; ++round)
        for (const auto& font : fonts)
            for (const auto& text : texts)
                EXPECT_EQ(textWidths::advance(font, text), plain(font, text))
                    << font.toString().toStdString() << " / " << text.toStdString();
}

// A change of the application's font makes new fonts, which are measured anew.
TEST(TextWidths, FollowTheApplicationFont) {
    test::styleKitApplication();
    const QFont before = QGuiApplication::font();
    const QString text = QStringLiteral("Dynamik");
    const qreal first = textWidths::advance(Studio::font(12), text);
    EXPECT_EQ(first, plain(Studio::font(12), text));
    QFont wider = before;
    wider.setStretch(QFont::Expanded);
    wider.setWeight(QFont::Black);
    QGuiApplication::setFont(wider);
    EXPECT_EQ(textWidths::advance(Studio::font(12), text), plain(Studio::font(12), text));
    QGuiApplication::setFont(before);
    EXPECT_EQ(textWidths::advance(Studio::font(12), text), first);
}

// Elided texts and wrapped bounds remembered are the metrics' own for every font, text, width and
// mode, asked in any order and again: widths a hair apart and rectangles that differ in one figure
// only get answers of their own.
TEST(TextWidths, ElideAndWrapAsTheFontMetricsDo) {
    test::styleKitApplication();
    QFont points = QGuiApplication::font();
    points.setPointSizeF(13.5);
    const std::vector<QFont> fonts{Studio::font(20, QFont::DemiBold), Studio::font(11, QFont::Medium),
                                   Studio::font(11, QFont::DemiBold), points};
    const std::vector<QString> texts{QStringLiteral("FabFilter Pro-Q 3 Dynamic Equalizer"),
                                     QStringLiteral("Räumlichkeit & Hall"), QStringLiteral("EQ"),
                                     QStringLiteral("Kein Preis · 3 Varianten"), QString()};
    const std::vector<qreal> widths{0, 18, 60, 60.0001, 95.5, 400};
    const std::vector<Qt::TextElideMode> modes{Qt::ElideRight, Qt::ElideMiddle, Qt::ElideLeft};
    for (int round = 0; round < 2; ++round)
        for (const auto& font : fonts) {
            const QFontMetricsF metrics(font);
            for (const auto& text : texts)
                for (const qreal width : widths) {
                    SCOPED_TRACE(font.toString().toStdString() + " / " + text.toStdString() + " / " +
                                 std::to_string(width));
                    for (const auto mode : modes)
                        EXPECT_EQ(textWidths::elided(font, text, mode, width),
                                  metrics.elidedText(text, mode, width));
                    for (const QRectF& rect :
                         {QRectF(0, 0, width, 1000), QRectF(0.5, 3, width, 1000), QRectF(0, 0, width, 12)})
                        for (const int flags :
                             {int(Qt::TextWordWrap), int(Qt::AlignCenter | Qt::TextWordWrap),
                              int(Qt::TextSingleLine)})
                            EXPECT_EQ(textWidths::bounds(font, rect, flags, text),
                                      metrics.boundingRect(rect, flags, text));
                }
        }
}
