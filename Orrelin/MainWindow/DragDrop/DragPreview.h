#pragma once
// The pictures that follow the pointer during a drag: plug-ins show a capsule with a puzzle piece
// and their title or count, a category shows its badge.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QPixmap>
#include <string>
#include <vector>

namespace qel {

namespace dragPreview {

constexpr qreal outlineWidth = 1.5;

QPixmap plugins(const std::vector<std::string>& ids, const std::string& title, ColorScheme scheme,
                qreal devicePixelRatio = 1);
QPixmap category(const std::string& category, ColorScheme scheme, qreal devicePixelRatio = 1);

} // namespace dragPreview

} // namespace qel
