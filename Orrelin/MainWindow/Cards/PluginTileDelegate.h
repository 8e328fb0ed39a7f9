#pragma once
// Paints the cards of the tile grid from their models and turns clicks on a card's parts into the
// card's actions. One delegate serves every card; nothing is a widget per card.

#include "Orrelin/MainWindow/Cards/CardArtworkLoader.h"
#include "Orrelin/MainWindow/Cards/ControlHover.h"
#include "Orrelin/MainWindow/Cards/HoverTransition.h"
#include "Orrelin/MainWindow/Cards/ItemViewClickRegions.h"
#include "Orrelin/MainWindow/Cards/PluginCardActions.h"
#include "Orrelin/MainWindow/Cards/PluginTile.h"
#include "Orrelin/MainWindow/Cards/PluginTileLayout.h"

#include <QStyledItemDelegate>
#include <optional>

class QMenu;

namespace qel {

class InsertConfirmations;
class Pasteboard;
class Store;

// Where the grid's model keeps its cards.
class PluginTileSource {
public:
    virtual ~PluginTileSource() = default;
    virtual const PluginCardItem* tileItem(const QModelIndex& index) const = 0;
};

class PluginTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Context {
        Store& store;
        CardArtworkLoader& artwork;
        const InsertConfirmations& confirmations;
        Pasteboard& pasteboard;
        const PluginTileSource& source;
        // Eases the hover look in and out; without it hovering changes the look at once.
        HoverTransition* hover = nullptr;
    };

    PluginTileDelegate(Context context, PluginCardActions actions, QObject* parent = nullptr);

    void setArtworkHeight(qreal height) { artworkHeight_ = height; }
    qreal artworkHeight() const { return artworkHeight_; }
    void setReduceMotion(bool on) {
        reduceMotion_ = on;
        if (context_.hover)
            context_.hover->setReduceMotion(on);
    }
    void setCardWidth(qreal width) { cardWidth_ = width; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The card's state as the view's option gives it.
    PluginTile::State state(const QStyleOptionViewItem& option) const;
    PluginTileLayout layout(const PluginTile& tile, const QRectF& bounds) const;
    // The card's tooltip at a point of the item.
    QString helpAt(const PluginCardItem& item, const QStyleOptionViewItem& option,
                   const QPointF& point) const;
    // Runs what a click on that part of the card does.
    void activate(const PluginCardItem& item, const PluginTileLayout::Hit& hit,
                  Qt::KeyboardModifiers modifiers);

    // The accessibility label of the card's control at a point of the item; empty elsewhere.
    QString accessibilityLabelAt(const PluginCardItem& item, const QStyleOptionViewItem& option,
                                 const QPointF& point) const;
    // The insert action's side menu, opened at a global point under `parent`.
    QMenu* openChannelMenu(const PluginCardItem& item, QWidget* parent, const QPoint& at) const;

    // The card's insert action: the card's plug-ins into the DAW.
    void insertArtwork(const PluginCardItem& item) const;
    // The card's whole surface is its double- and triple-click region.
    std::optional<ItemViewClickRegions::ItemRegion> clickRegion(const QModelIndex& index,
                                                                const QRect& rect) const;

private:
    CategoryBadges badges(const PluginTile& tile) const;

    Context context_;
    PluginCardActions actions_;
    qreal artworkHeight_ = PluginTile::regularArtworkHeight;
    qreal cardWidth_ = 280;
    bool reduceMotion_ = false;
    // The part a press went down on; its release there runs it.
    std::optional<std::pair<QPersistentModelIndex, PluginTileLayout::Hit>> pressed_;
    // The pointer over the insert action's chevron, for its hover look.
    mutable ControlHover channelHover_;
};

} // namespace qel
