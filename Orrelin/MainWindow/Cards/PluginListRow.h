#pragma once
// What one row of the library list shows and does: a plain row of one plug-in (regular or
// compact) or the row of a family with its expand control.

#include "Orrelin/MainWindow/Cards/PluginListRows.h"
#include "Orrelin/MainWindow/Cards/PluginPrimaryActions.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Store;

class PluginListRow {
public:
    // Reads the entry in place: it must outlive the row.
    PluginListRow(Store& store, const PluginListEntry& entry, bool compact);

    bool isFamily() const { return entry_.kind == PluginListEntry::Kind::family; }
    const std::string& rowID() const { return entry_.rowID; }
    const std::string& name() const;
    // The plug-ins the row's insert, copy and favourite act on.
    std::vector<Plugin> plugins() const;

    // Plain rows.
    qreal spacing() const { return compact_ ? 8 : 12; }
    qreal nameSpacing() const { return compact_ ? 2 : 4; }
    qreal verticalPadding() const { return compact_ ? 4 : 6; }
    qreal indent() const { return entry_.member ? 23 : 0; }
    bool showsBadgesUnderName() const { return !isFamily() && compact_; }
    bool showsColumns() const { return !isFamily() && !compact_; }
    // The plug-in's formats in their order, joined by " · ".
    QString formatsText() const;
    std::vector<std::string> categories() const;
    std::string makerName() const;
    // The maker name the maker link browses by: as stored in the plug-in, or the family's maker.
    std::string browsedMaker() const;

    // Family rows.
    qreal chevronRotation() const { return entry_.expanded ? 90 : 0; }
    QString expandAccessibilityLabel() const;
    // "n Varianten · maker"
    QString familyDetail() const;

    // The plug-in whose details a double click opens; none for a family without members.
    std::optional<Plugin> detailsPlugin() const;
    // The drag's ids as (row id, own id).
    std::pair<std::string, std::string> dragIDs() const;

    PluginPrimaryActions primaryActions() const;
    static QString help();
    static QStringList accessibilityActions();

    // The width of the category column for the window and sidebar widths.
    static qreal categoryColumnWidth(qreal windowWidth, qreal sidebarWidth);
    static constexpr qreal formatColumnWidth = 72;
    static constexpr qreal familyRowSpacing = 5;
    static constexpr qreal dragCornerRadius = 6;

private:
    Store& store_;
    const PluginListEntry& entry_;
    bool compact_;
};

} // namespace qel
