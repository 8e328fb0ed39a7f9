#include "Orrelin/MainWindow/Cards/PluginTileDelegate.h"

#include "Orrelin/MainWindow/Cards/CardPainting.h"
#include "Orrelin/MainWindow/Cards/PluginInsertAction.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/FormatLabel.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextWidths.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace qel {

namespace {

ColorScheme schemeOf(const QStyleOptionViewItem& option) {
    return StudioAppearance::scheme(option.widget);
}

QColor mix(const QColor& from, const QColor& to, qreal t) {
    const auto channel = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

qreal mix(qreal from, qreal to, qreal t) {
    return from + (to - from) * t;
}

} // namespace

PluginTileDelegate::PluginTileDelegate(Context context, PluginCardActions actions, QObject* parent)
    : QStyledItemDelegate(parent), context_(context), actions_(std::move(actions)) {}

PluginTile::State PluginTileDelegate::state(const QStyleOptionViewItem& option) const {
    PluginTile::State state;
    state.selected = option.state.testFlag(QStyle::State_Selected);
    state.hovered = option.state.testFlag(QStyle::State_MouseOver);
    state.reduceMotion = reduceMotion_;
    return state;
}

CategoryBadges PluginTileDelegate::badges(const PluginTile& tile) const {
    const std::string detail = tile.subtypeDetail();
    return CategoryBadges(tile.displayCategories(), Qt::AlignLeft,
                          actions_.browseCategory ? CategoryBadges::Select(actions_.browseCategory)
                                                  : CategoryBadges::Select(),
                          true, detail.empty() ? std::nullopt : std::optional<std::string>(detail));
}

PluginTileLayout PluginTileDelegate::layout(const PluginTile& tile, const QRectF& bounds) const {
    return PluginTileLayout::make(tile, tile.overlay(context_.confirmations), badges(tile), bounds);
}

QSize PluginTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(qRound(cardWidth_ + 2 * PluginTileLayout::margin),
                 qCeil(PluginTileLayout::cardHeight(artworkHeight_) + 2 * PluginTileLayout::margin));
}

void PluginTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    using namespace cardpainting;
    const PluginCardItem* item = context_.source.tileItem(index);
    if (!item)
        return;
    const ColorScheme scheme = schemeOf(option);
    const auto cardState = state(option);
    const PluginTile tile(context_.store, *item, cardState, artworkHeight_);
    const auto look = tile.look();
    // The colours, shadow and lift ease between the two looks; the rest follows the pointer at once.
    qreal hover = cardState.hovered ? 1 : 0;
    if (context_.hover) {
        context_.hover->track(tile.cardID(), cardState.hovered);
        hover = context_.hover->value(tile.cardID());
    }
    auto resting = cardState;
    resting.hovered = false;
    auto raised = cardState;
    raised.hovered = true;
    const auto from = PluginTile(context_.store, *item, resting, artworkHeight_).look();
    const auto to = PluginTile(context_.store, *item, raised, artworkHeight_).look();
    const qreal lift = mix(from.lift, to.lift, hover);
    const auto overlay = tile.overlay(context_.confirmations);
    const CategoryBadges categoryBadges = badges(tile);
    const auto l = PluginTileLayout::make(tile, overlay, categoryBadges, QRectF(option.rect));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(0, lift);
    shadow(*painter, l.card, PluginTile::cornerRadius, mix(from.shadowOpacity, to.shadowOpacity, hover),
           mix(from.shadowRadius, to.shadowRadius, hover), mix(from.shadowOffset, to.shadowOffset, hover));

    QPainterPath shape;
    shape.addRoundedRect(l.card, PluginTile::cornerRadius, PluginTile::cornerRadius);
    painter->fillPath(shape, mix(from.background.resolve(scheme), to.background.resolve(scheme), hover));
    painter->save();
    // Everything but the picture stays inside the card's straight edges; the picture's own corners
    // are rounded with the card's, so no clip path is needed (it would slow every frame down).
    painter->setClipRect(l.card, Qt::IntersectClip);

    // Picture.
    const PluginArtwork artwork(tile.plugin(), artworkHeight_, false, true, look.artworkLifted);
    context_.artwork.paint(*painter, artwork, l.artwork, scheme, PluginTile::cornerRadius, false);

    if (l.overlay) {
        const bool button = overlay.content() == ArtworkInsertOverlay::Content::button;
        const bool confirmed = overlay.content() == ArtworkInsertOverlay::Content::confirmed;
        QColor fill = button ? Studio::brandOrange.resolve(scheme) : Studio::surface.resolve(scheme, 0.86);
        QColor ink = button      ? Studio::onBrand.resolve(scheme)
                     : confirmed ? Studio::success.resolve(scheme)
                                 : Studio::primaryText.resolve(scheme);
        if (button && !overlay.enabled())
            fill.setAlphaF(0.5f);
        if (button)
            shadow(*painter, *l.overlay, l.overlay->height() / 2, 0.25, 6, 2);
        Studio::paintCapsule(*painter, *l.overlay, fill, Qt::transparent);
        symbolLabel(*painter, QPointF(l.overlay->left() + (button ? 11 : 10), l.overlay->top()),
                    l.overlay->height(), overlay.symbol(), overlay.text(), captionSemibold(), ink, 13);
    }
    if (l.findImages) {
        Studio::paintCapsule(*painter, *l.findImages, Studio::raised.resolve(scheme), Qt::transparent);
        symbolLabel(*painter, QPointF(l.findImages->left() + 10, l.findImages->top()), l.findImages->height(),
                    "photo.badge.magnifyingglass", PluginTile::findImagesTitle(), captionMedium(),
                    Studio::accent.resolve(scheme), 13);
    }

    // Title block.
    painter->setFont(titleFont());
    painter->setPen(Studio::primaryText.resolve(scheme));
    const QString name = QString::fromStdString(tile.cardName());
    if (l.nameLines == 1) {
        painter->drawText(l.name, Qt::AlignLeft | Qt::AlignTop, name);
    } else {
        // Two lines at most; the second ends in an ellipsis when the name goes on.
        const QFontMetricsF metrics(titleFont());
        QString rest = name;
        QString first;
        int cut = 0;
        for (int i = 1; i <= rest.size(); ++i) {
            if (metrics.horizontalAdvance(rest.left(i)) > l.name.width())
                break;
            if (i == rest.size() || rest.at(i).isSpace())
                cut = i;
        }
        if (cut == 0)
            cut = std::max<int>(1, static_cast<int>(rest.size() / 2));
        first = rest.left(cut);
        rest = rest.mid(cut).trimmed();
        painter->drawText(QRectF(l.name.left(), l.name.top(), l.name.width(), metrics.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignTop, first);
        painter->drawText(QRectF(l.name.left(), l.name.top() + metrics.lineSpacing(), l.name.width(),
                                 metrics.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignTop,
                          textWidths::elided(titleFont(), rest, Qt::ElideRight, l.name.width()));
    }
    painter->setFont(linkFont());
    painter->setPen(Studio::accent.resolve(scheme));
    painter->drawText(l.maker, Qt::AlignLeft | Qt::AlignVCenter,
                      textWidths::elided(linkFont(), QString::fromStdString(tile.makerName()), Qt::ElideRight,
                                         l.maker.width()));
    if (l.rating)
        stars(*painter, l.rating->topLeft(), 9, tile.rating().value_or(0), scheme);
    if (l.familySymbol)
        SymbolIcons::paint(*painter, *l.familySymbol, "square.stack.3d.up", Studio::muted.resolve(scheme));

    // Badge row.
    painter->save();
    painter->setClipRect(l.categories, Qt::IntersectClip);
    const auto all = categoryBadges.badges(l.categories.width());
    for (std::size_t i = 0; i < all.size() && i < l.categoryLayout.badges.size(); ++i)
        all[i].paint(*painter, l.categories.topLeft() + l.categoryLayout.badges[i].topLeft(), scheme);
    if (l.categoryLayout.detail && !l.detailText.isEmpty()) {
        painter->setFont(CategoryBadges::detailFont());
        painter->setPen(Studio::muted.resolve(scheme));
        painter->drawText(l.categoryLayout.detail->translated(l.categories.topLeft()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.detailText);
    }
    painter->restore();
    const auto formats = tile.displayFormats();
    for (std::size_t i = 0; i < formats.size() && i < l.formats.size(); ++i)
        FormatLabel::paint(*painter, l.formats[i].topLeft(), QString::fromStdString(rawValue(formats[i])),
                           scheme);
    if (l.pendingDot)
        SymbolIcons::paint(*painter, *l.pendingDot, "circle.fill", Studio::accent.resolve(scheme));

    // Divider and bottom row.
    painter->fillRect(QRectF(l.card.left() + PluginTileLayout::padding, l.dividerY,
                             l.card.width() - 2 * PluginTileLayout::padding, 1),
                      Studio::border.resolve(scheme, 0.8));
    const auto status = tile.status();
    const QColor statusColor = status.accent  ? Studio::accent.resolve(scheme)
                               : status.muted ? Studio::muted.resolve(scheme)
                                              : Studio::primaryText.resolve(scheme);
    painter->save();
    painter->setClipRect(l.status, Qt::IntersectClip);
    const QFont& statusFont = status.medium ? captionMedium() : caption();
    const qreal textRoom = l.status.width() - (status.symbol.empty() ? 0 : 14);
    symbolLabel(*painter, l.status.topLeft(), l.status.height(), status.symbol,
                textWidths::elided(statusFont, status.text, Qt::ElideRight, textRoom), statusFont,
                statusColor, 10);
    painter->restore();

    const auto actions = tile.primaryActions();
    const auto copy = actions.copyLabel();
    SymbolIcons::paint(*painter, l.copy.adjusted(6.5, 6.5, -6.5, -6.5), copy.symbol,
                       Studio::accent.resolve(scheme));
    if (l.insert) {
        const auto insert = actions.insertAction();
        QColor ink = insert->color().resolve(scheme);
        if (!insert->enabled())
            ink.setAlphaF(0.55f);
        SymbolIcons::paint(*painter, l.insert->adjusted(6.5, 6.5, -6.5, -6.5), CompactDAWInsertAction::symbol,
                           ink);
        if (l.channelMenu) {
            const bool pressed = pressed_ && pressed_->first == index &&
                                 pressed_->second.part == PluginTileLayout::Part::channelMenu;
            cardpainting::channelChevron(*painter, *l.channelMenu, ink, insert->enabled(),
                                         channelHover_.hovered(index), pressed);
        }
    }
    channelHover_.watch(option.widget);
    channelHover_.place(index,
                        l.channelMenu ? std::optional(l.channelMenu->translated(0, lift)) : std::nullopt);
    const auto favorite = actions.favoriteButton();
    SymbolIcons::paint(*painter, l.favorite.adjusted(7, 7, -7, -7), favorite.symbol(),
                       favorite.color().resolve(scheme), QFont::Medium);
    painter->restore(); // clip

    // Border inside the shape.
    const qreal inset = look.borderWidth / 2;
    QPen pen(mix(from.border.resolve(scheme, from.borderOpacity), to.border.resolve(scheme, to.borderOpacity),
                 hover),
             look.borderWidth);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(l.card.adjusted(inset, inset, -inset, -inset), PluginTile::cornerRadius - inset,
                             PluginTile::cornerRadius - inset);
    painter->restore();
}

void PluginTileDelegate::insertArtwork(const PluginCardItem& item) const {
    const PluginTile tile(context_.store, item, {}, artworkHeight_);
    insertFromLibrary(context_.store, tile.cardPlugins());
}

std::optional<ItemViewClickRegions::ItemRegion> PluginTileDelegate::clickRegion(const QModelIndex& index,
                                                                                const QRect& rect) const {
    const PluginCardItem* item = context_.source.tileItem(index);
    if (!item)
        return std::nullopt;
    const PluginTile tile(context_.store, *item, {}, artworkHeight_);
    const auto l = layout(tile, QRectF(rect));
    ClickRegion region;
    region.pluginID = tile.cardID();
    region.details = [this, plugin = item->plugin] {
        if (actions_.open)
            actions_.open(plugin, 0);
    };
    region.insert = [this, item = *item] { insertArtwork(item); };
    return ItemViewClickRegions::ItemRegion{std::move(region), l.card.toAlignedRect()};
}

void PluginTileDelegate::activate(const PluginCardItem& item, const PluginTileLayout::Hit& hit,
                                  Qt::KeyboardModifiers modifiers) {
    using Part = PluginTileLayout::Part;
    const PluginTile tile(context_.store, item, {}, artworkHeight_);
    switch (hit.part) {
    case Part::none:
        return;
    case Part::findImages:
        if (actions_.findImages)
            actions_.findImages(item.plugin);
        return;
    case Part::overlay: {
        const auto overlay = PluginTile(context_.store, item, {false, true, reduceMotion_}, artworkHeight_)
                                 .overlay(context_.confirmations);
        if (overlay.content() == ArtworkInsertOverlay::Content::button && overlay.enabled())
            insertArtwork(item);
        return;
    }
    case Part::maker:
        if (actions_.browseManufacturer)
            actions_.browseManufacturer(item.plugin.manufacturer);
        return;
    case Part::category: {
        const auto categories = tile.displayCategories();
        if (actions_.browseCategory && hit.index >= 0 && hit.index < static_cast<int>(categories.size()))
            actions_.browseCategory(categories[static_cast<std::size_t>(hit.index)]);
        return;
    }
    case Part::format: {
        const auto formats = tile.displayFormats();
        if (actions_.browseFormat && hit.index >= 0 && hit.index < static_cast<int>(formats.size()))
            actions_.browseFormat(formats[static_cast<std::size_t>(hit.index)]);
        return;
    }
    case Part::variants:
        if (tile.isFamily()) {
            if (actions_.open)
                actions_.open(item.plugin, 0);
            return;
        }
        break;
    case Part::copy:
        tile.primaryActions().copy(context_.pasteboard);
        return;
    case Part::insert:
        tile.primaryActions().insertAction()->press();
        return;
    case Part::channelMenu:
        openChannelMenu(item, nullptr, QCursor::pos());
        return;
    case Part::favorite:
        tile.primaryActions().favoriteButton().toggle();
        return;
    case Part::surface:
    case Part::pendingDot:
    case Part::familySymbol:
        break;
    }
    if (actions_.select)
        actions_.select(tile.cardID(), modifiers.testFlag(Qt::ControlModifier),
                        modifiers.testFlag(Qt::ShiftModifier));
}

bool PluginTileDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const PluginCardItem* item = context_.source.tileItem(index);
    if (!item)
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const PluginTile tile(context_.store, *item, state(option), artworkHeight_);
    const auto look = tile.look();
    const auto l = layout(tile, QRectF(option.rect));
    const auto hit = l.hit(mouse->position() - QPointF(0, look.lift));
    if (hit.part == PluginTileLayout::Part::none)
        return false;
    if (mouse->button() == Qt::RightButton) {
        if (type == QEvent::MouseButtonPress && actions_.contextMenu)
            actions_.contextMenu(tile.cardID(), mouse->globalPosition().toPoint());
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    using Part = PluginTileLayout::Part;
    const bool surface = hit.part == Part::surface || hit.part == Part::pendingDot ||
                         hit.part == Part::familySymbol || (hit.part == Part::variants && !tile.isFamily());
    auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const auto repaintChevron = [&] {
        if (view && l.channelMenu)
            view->viewport()->update(
                l.channelMenu->translated(0, look.lift).toAlignedRect().adjusted(-2, -2, 2, 2));
    };
    if (type == QEvent::MouseButtonRelease) {
        const bool wasChevron = pressed_ && pressed_->second.part == Part::channelMenu;
        const bool runs = pressed_ && pressed_->first == index && pressed_->second == hit && !surface;
        pressed_.reset();
        if (wasChevron)
            repaintChevron();
        if (runs && hit.part == Part::channelMenu) {
            QWidget* viewport = view ? view->viewport() : nullptr;
            const QPointF below = l.channelMenu->bottomLeft() + QPointF(0, look.lift);
            openChannelMenu(*item, viewport,
                            viewport ? viewport->mapToGlobal(below.toPoint()) : QCursor::pos());
        } else if (runs) {
            activate(*item, hit, mouse->modifiers());
        }
        return true;
    }
    // Every press on the surface is one single click of the card; a control waits for its release.
    if (surface) {
        activate(*item, hit, mouse->modifiers());
    } else {
        pressed_ = std::make_pair(QPersistentModelIndex(index), hit);
        if (hit.part == Part::channelMenu)
            repaintChevron();
    }
    return true;
}

QMenu* PluginTileDelegate::openChannelMenu(const PluginCardItem& item, QWidget* parent,
                                           const QPoint& at) const {
    const PluginTile tile(context_.store, item, {}, artworkHeight_);
    const auto insert = tile.primaryActions().insertAction();
    return insert ? insert->popUpChannelMenu(parent, at) : nullptr;
}

QString PluginTileDelegate::accessibilityLabelAt(const PluginCardItem& item,
                                                 const QStyleOptionViewItem& option,
                                                 const QPointF& point) const {
    using Part = PluginTileLayout::Part;
    const PluginTile tile(context_.store, item, state(option), artworkHeight_);
    const auto l = layout(tile, QRectF(option.rect));
    switch (l.hit(point - QPointF(0, tile.look().lift)).part) {
    case Part::overlay:
        return tile.overlay(context_.confirmations).accessibilityLabel();
    case Part::copy:
        return tile.primaryActions().copyAccessibilityLabel();
    case Part::insert:
        return tile.primaryActions().insertAction()->accessibilityLabel();
    case Part::channelMenu:
        return tile.primaryActions().insertAction()->channelAccessibilityLabel();
    case Part::favorite:
        return tile.primaryActions().favoriteButton().accessibilityLabel();
    default:
        return {};
    }
}

QString PluginTileDelegate::helpAt(const PluginCardItem& item, const QStyleOptionViewItem& option,
                                   const QPointF& point) const {
    using Part = PluginTileLayout::Part;
    const PluginTile tile(context_.store, item, state(option), artworkHeight_);
    const auto l = layout(tile, QRectF(option.rect));
    const auto hit = l.hit(point - QPointF(0, tile.look().lift));
    switch (hit.part) {
    case Part::none:
        return {};
    case Part::format: {
        const auto formats = tile.displayFormats();
        if (hit.index >= 0 && hit.index < static_cast<int>(formats.size()))
            return tile.formatHelp(formats[static_cast<std::size_t>(hit.index)]);
        break;
    }
    case Part::familySymbol:
        return PluginTile::familyHelp();
    case Part::pendingDot:
        return PluginTile::pendingHelp();
    case Part::overlay:
        return tile.overlay(context_.confirmations).help();
    case Part::copy:
        return tile.primaryActions().copyHelp();
    case Part::insert:
        return tile.primaryActions().insertAction()->help();
    case Part::channelMenu:
        return {};
    case Part::favorite:
        return tile.primaryActions().favoriteButton().help();
    default:
        break;
    }
    return PluginTile::help();
}

bool PluginTileDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const PluginCardItem* item = context_.source.tileItem(index);
    if (!item)
        return false;
    const QString text = helpAt(*item, option, event->pos());
    if (text.isEmpty())
        return false;
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}

} // namespace qel
