#pragma once
// The two colours of a plug-in category in one scheme: the strong ink for text and symbols and the
// soft tint for fills. It does not adapt by itself: the caller says which scheme.

#include "PluginCore/Model/PluginCategory.h"

#include <QColor>
#include <cstdint>

namespace qel {

struct CategoryPalette {
    std::uint32_t ink = 0;
    std::uint32_t tint = 0;

    static CategoryPalette forCategory(PluginCategory category, bool dark);

    QColor inkColor(qreal opacity = 1.0) const;
    QColor tintColor(qreal opacity = 1.0) const;

    bool operator==(const CategoryPalette&) const = default;
};

} // namespace qel
