#pragma once
// The click regions of an item view that paints cards or rows: each item, or a part of it, is one
// region. It registers with the monitor for its lifetime.

#include "Orrelin/MainWindow/Cards/PluginClickMonitor.h"

#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>
#include <string>

class QAbstractItemView;

namespace qel {

class PluginClickEvents;

class ItemViewClickRegions final : public ClickRegionHost {
public:
    // The region of an item, and the part of the item's rectangle (in viewport coordinates) that it
    // covers; none for an item without one.
    struct ItemRegion {
        ClickRegion region;
        QRect area;
    };
    using Regions = std::function<std::optional<ItemRegion>(const QModelIndex& index, const QRect& itemRect)>;

    ItemViewClickRegions(PluginClickEvents& events, QAbstractItemView& view, Regions regions);
    ~ItemViewClickRegions() override;
    ItemViewClickRegions(const ItemViewClickRegions&) = delete;
    ItemViewClickRegions& operator=(const ItemViewClickRegions&) = delete;

    std::optional<int> window() const override;
    bool hidden() const override;
    std::optional<ClickRegion> regionAt(ClickPoint point) const override;
    bool showsRegion(const std::string& pluginID) const override;

private:
    PluginClickEvents& events_;
    QPointer<QAbstractItemView> view_;
    Regions regions_;
};

} // namespace qel
