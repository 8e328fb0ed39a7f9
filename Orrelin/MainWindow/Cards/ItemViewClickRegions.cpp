#include "Orrelin/MainWindow/Cards/ItemViewClickRegions.h"

#include "Orrelin/MainWindow/Cards/PluginClickEvents.h"

#include <QAbstractItemView>
#include <QWindow>

namespace qel {

ItemViewClickRegions::ItemViewClickRegions(PluginClickEvents& events, QAbstractItemView& view,
                                           Regions regions)
    : events_(events), view_(&view), regions_(std::move(regions)) {
    events_.monitor().add(*this);
}

ItemViewClickRegions::~ItemViewClickRegions() {
    events_.monitor().remove(*this);
}

std::optional<int> ItemViewClickRegions::window() const {
    if (!view_)
        return std::nullopt;
    auto* handle = view_->window()->windowHandle();
    if (!handle)
        return std::nullopt;
    return events_.number(handle);
}

bool ItemViewClickRegions::hidden() const {
    return !view_ || !view_->isVisible();
}

std::optional<ClickRegion> ItemViewClickRegions::regionAt(ClickPoint point) const {
    if (!view_)
        return std::nullopt;
    auto* viewport = view_->viewport();
    const QPoint local = viewport->mapFrom(view_->window(), QPointF(point.x, point.y).toPoint());
    // Only the visible part of the viewport counts.
    if (!viewport->rect().contains(local))
        return std::nullopt;
    const QModelIndex index = view_->indexAt(local);
    if (!index.isValid())
        return std::nullopt;
    auto item = regions_(index, view_->visualRect(index));
    if (!item || !item->area.intersected(viewport->rect()).contains(local))
        return std::nullopt;
    return std::move(item->region);
}

bool ItemViewClickRegions::showsRegion(const std::string& pluginID) const {
    if (!view_ || !view_->model())
        return false;
    auto* model = view_->model();
    const QRect visible = view_->viewport()->rect();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QRect rect = view_->visualRect(index);
        if (!rect.intersects(visible))
            continue;
        auto item = regions_(index, rect);
        if (item && item->region.pluginID == pluginID && item->area.intersects(visible))
            return true;
    }
    return false;
}

} // namespace qel
