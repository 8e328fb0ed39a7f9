#pragma once
// The sidebar's rows as an item model for the list view; the rows themselves and what they do are
// the navigation's. Fixed titles are looked up in the string table here, at the edge.

#include "Orrelin/MainWindow/Sidebar/SidebarNavigation.h"

#include <QAbstractListModel>

namespace qel {

class SidebarListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SidebarListModel(SidebarNavigation& navigation, QObject* parent = nullptr)
        : QAbstractListModel(parent), navigation_(navigation) {}

    // Takes new rows over; a reset only when the row shapes changed, else a repaint of all rows.
    void setInput(const SidebarInput& input);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const SidebarRow* row(const QModelIndex& index) const;
    const SidebarRow* row(int index) const;
    SidebarNavigation& navigation() const { return navigation_; }

    static QString shownTitle(const SidebarRow& row);

private:
    SidebarNavigation& navigation_;
};

} // namespace qel
