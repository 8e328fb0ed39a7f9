// Check boxes and radio buttons keep their contrast against the canvas in both schemes: their
// ring, off and on, stands out from the background by at least the 3 : 1 that controls need.

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioControlStyle.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/SimulatedSystemAppearance.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace qel;

namespace {

double luminance(const QColor& color) {
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Canvas : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
    }
};

TEST(StudioControlStyle, IndicatorsStandOutFromTheCanvasInBothSchemes) {
    qel::test::styleKitApplication();
    qel::test::SimulatedSystemAppearance desktop;
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const bool dark = scheme == ColorScheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        desktop.set(scheme);
        Canvas window;
        StudioAppearance::apply(&window, desktop);
        auto* column = new QVBoxLayout(&window);
        QCheckBox* off = new QCheckBox(QStringLiteral("Bilder automatisch speichern"));
        QCheckBox* on = new QCheckBox(QStringLiteral("Preise recherchieren"));
        QRadioButton* radio = new QRadioButton(QStringLiteral("Nachfragen"));
        on->setChecked(true);
        radio->setChecked(true);
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{off, on, radio}) {
            button->setStyle(&StudioControlStyle::shared());
            column->addWidget(button);
        }
        window.resize(320, 120);
        window.show();
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        EXPECT_TRUE(image.save(qel::test::screenshotFolder() +
                               QStringLiteral("/scan-controls-%1.png").arg(dark ? "dark" : "light")));
        const QColor canvas = Studio::canvas.resolve(scheme);
        for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{off, on, radio}) {
            QStyleOptionButton option;
            option.initFrom(button);
            const auto element = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator
                                                                     : QStyle::SE_CheckBoxIndicator;
            const QRect indicator =
                button->style()->subElementRect(element, &option, button).translated(button->pos());
            double best = 1;
            for (int y = indicator.top(); y <= indicator.bottom(); ++y)
                for (int x = indicator.left(); x <= indicator.right(); ++x)
                    best = std::max(best, contrast(image.pixelColor(x, y), canvas));
            EXPECT_GE(best, 3.0) << button->text().toStdString();
        }
        for (const bool checked : {false, true}) {
            const auto colors = StudioControlStyle::indicatorColors(dark, checked, true);
            EXPECT_GE(contrast(colors.ring, canvas), 3.0) << checked;
        }
    }
}

} // namespace
