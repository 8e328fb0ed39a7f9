#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandle.h"

#include "Orrelin/StyleKit/Localized.h"

#include <algorithm>
#include <cmath>

namespace qel {

double SidebarResizeHandle::clamped(double width, double maximum) {
    return std::min(std::max(width, minimumWidth), maximum);
}

void SidebarResizeHandle::dragChanged(double translation) {
    // Measured from the width the column showed when the drag began, so it follows the pointer even
    // while the owner clamps the stored value.
    if (!origin_)
        origin_ = currentWidth();
    input_.width.set(clamped(*origin_ + translation, input_.maximum));
}

void SidebarResizeHandle::increment() {
    input_.width.set(clamped(currentWidth() + step, input_.maximum));
}

void SidebarResizeHandle::decrement() {
    input_.width.set(clamped(currentWidth() - step, input_.maximum));
}

QString SidebarResizeHandle::accessibilityValue() const {
    const auto points = static_cast<long long>(std::trunc(currentWidth()));
    return localized(QStringLiteral("%lld Punkte")).replace(QStringLiteral("%lld"), QString::number(points));
}

QString SidebarResizeHandle::helpText() {
    return localized(QStringLiteral(
        "Ziehen, um die Seitenleiste zu verbreitern oder zu verkleinern. Die Breite wird gespeichert."));
}

} // namespace qel
