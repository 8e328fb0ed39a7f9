#include "Orrelin/MainWindow/Sidebar/SidebarListModel.h"

#include "Orrelin/StyleKit/Localized.h"

namespace qel {

void SidebarListModel::setInput(const SidebarInput& input) {
    auto next = SidebarContent::rows(input);
    const auto& before = navigation_.rows();
    bool sameShape = before.size() == next.size();
    for (std::size_t i = 0; sameShape && i < next.size(); ++i)
        sameShape = before[i].kind == next[i].kind && before[i].key == next[i].key;
    if (!sameShape) {
        beginResetModel();
        navigation_.setInput(input, std::move(next));
        endResetModel();
        return;
    }
    navigation_.setInput(input, std::move(next));
    if (!navigation_.rows().empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

int SidebarListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(navigation_.rows().size());
}

const SidebarRow* SidebarListModel::row(int index) const {
    const auto& rows = navigation_.rows();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return nullptr;
    return &rows[static_cast<std::size_t>(index)];
}

const SidebarRow* SidebarListModel::row(const QModelIndex& index) const {
    return index.isValid() ? row(index.row()) : nullptr;
}

QString SidebarListModel::shownTitle(const SidebarRow& row) {
    const QString title = QString::fromStdString(row.title);
    return row.localizable ? localized(title) : title;
}

QVariant SidebarListModel::data(const QModelIndex& index, int role) const {
    const SidebarRow* r = row(index);
    if (!r)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shownTitle(*r);
    case Qt::AccessibleDescriptionRole:
        // What the maker row's star does; the star itself is painted, not a control of its own.
        if (auto maker = navigation_.manufacturerRow(static_cast<std::size_t>(index.row())))
            return maker->starAccessibilityLabel();
        return {};
    case Qt::ToolTipRole:
        if (r->help.empty())
            return {};
        // Fixed help texts are keys; a search summary or a DAW's formats are shown as they are.
        return r->localizable ? localized(r->help) : QString::fromStdString(r->help);
    default:
        return {};
    }
}

Qt::ItemFlags SidebarListModel::flags(const QModelIndex& index) const {
    const SidebarRow* r = row(index);
    if (!r || r->kind == SidebarRowKind::header || r->kind == SidebarRowKind::noMakers ||
        r->kind == SidebarRowKind::makerFilter)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (navigation_.acceptsDrop(static_cast<std::size_t>(index.row())))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

} // namespace qel
