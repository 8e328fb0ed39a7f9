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
