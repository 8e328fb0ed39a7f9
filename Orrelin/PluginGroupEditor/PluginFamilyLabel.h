#pragma once
// What a list row shows for a plug-in family: which member's artwork, the maker's display name,
// the variant count and the channel line, and the three actions the row hands in. Nothing is kept:
// every text is computed from the family and the store when the row is drawn.

#include "PluginCore/Classification/PluginFamily.h"

#include <QString>
#include <Qt>
#include <functional>
#include <optional>

namespace qel {

class Store;

class PluginFamilyLabel {
public:
    using Action = std::function<void()>;

    PluginFamilyLabel(Store& store, PluginFamily family, bool compact, Action browseManufacturer,
                      Action details, Action insert);

    const PluginFamily& family() const { return family_; }
    bool compact() const { return compact_; }
    qreal spacing() const { return compact_ ? 8 : 12; }
    static constexpr qreal verticalPadding = 5;

    // The first listed member whose details have artwork, else the first member; none without members.
    std::optional<Plugin> artworkMember() const;
    // The display name of the members' maker (or of "Mehrere Hersteller") under the user's aliases.
    QString manufacturerName() const;
    // "3 Varianten", or "2 / 3 Varianten" when not every member is listed.
    QString variantCount() const;
    // The channel labels of the listed members, preceded by the count in compact rows; none when
    // there is nothing to show.
    std::optional<QString> channelLine() const;
    // The count stands at the right edge only in full rows.
    bool showsCountAtEdge() const { return !compact_; }

    static QString nameHelp();
    // The n-th click of a quick run on the name: the second opens the details, the third inserts.
    // Clicks with a modifier key held are ignored.
    void nameClicked(int count, Qt::KeyboardModifiers modifiers) const;

    void browseManufacturer() const;
    void details() const;
    void insert() const;
    const Action& detailsAction() const { return details_; }
    const Action& insertAction() const { return insert_; }

    // The `insert` a list row hands in: the family's listed members go to the store's insert
    // controller, unless the insert gate says why they must wait (shown as the store's problem).
    static Action insertThroughController(Store& store, std::vector<Plugin> members);

private:
    Store& store_;
    PluginFamily family_;
    bool compact_;
    Action browseManufacturer_;
    Action details_;
    Action insert_;
};

} // namespace qel
