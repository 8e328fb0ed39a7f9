#pragma once
// What the test Audio Units paint, so a test knows which colour lies where in the picture.

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QSize>

namespace qel::test {

struct TestAudioUnitPicture {
    static constexpr QSize size{400, 240};
    static constexpr QRect marker{40, 30, 120, 60};
    static QColor markerColour() { return {32, 160, 96}; }

    static void paint(QPainter& painter) {
        painter.fillRect(QRect(QPoint(0, 0), size), QColor(36, 38, 46));
        painter.fillRect(marker, markerColour());
        painter.fillRect(QRect(200, 100, 160, 40), QColor(235, 235, 240));
        painter.fillRect(QRect(40, 160, 320, 30), QColor(120, 90, 200));
    }
};

} // namespace qel::test
