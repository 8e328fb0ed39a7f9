#include "Orrelin/MainWindow/Cards/PluginRowDelegate.h"

#include "Orrelin/MainWindow/Cards/CardPainting.h"
#include "Orrelin/MainWindow/Cards/PluginInsertAction.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/PluginListArtwork.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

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

constexpr qreal horizontalInset = 8;
constexpr qreal familyRowHeight = 44;

} // namespace

PluginRowLayout::Hit PluginRowLayout::hit(const QPointF& point) const {
    if (!row.contains(point))
        return {};
    if (chevron && chevron->contains(point))
        return {Part::chevron};
    if (copy.contains(point))
        return {Part::copy};
    if (insert.contains(point))
        return {Part::insert};
    if (channelMenu && channelMenu->contains(point))
        return {Part::channelMenu};
    if (favorite.contains(point))
        return {Part::favorite};
    if (maker.contains(point))
        return {Part::maker};
    if (badges && badges->contains(point)) {
        for (std::size_t i = 0; i < badgeLayout.badges.size(); ++i)
            if (badgeLayout.badges[i].translated(badges->topLeft()).contains(point))
                return {Part::category, static_cast<int>(i)};
    }
    if (artwork && artwork->contains(point))
        return {Part::artwork};
    if (name.contains(point))
        return {Part::name};
    return {Part::surface};
}

PluginRowDelegate::PluginRowDelegate(Context context, PluginCardActions actions, QObject* parent)
    : QStyledItemDelegate(parent), context_(context), actions_(std::move(actions)) {}

CategoryBadges PluginRowDelegate::badges(const PluginListRow& row, bool underName) const {
    return CategoryBadges(row.categories(), underName ? Qt::AlignLeft : Qt::AlignRight,
                          actions_.browseCategory ? CategoryBadges::Select(actions_.browseCategory)
                                                  : CategoryBadges::Select(),
                          underName);
}

QSize PluginRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const PluginListEntry* entry = context_.source.rowEntry(index);
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    if (!entry)
        return QSize(width, 0);
    if (entry->kind == PluginListEntry::Kind::family)
        return QSize(width, qRound(familyRowHeight));
    const PluginListRow row(context_.store, *entry, compact_);
    const PluginListArtwork artwork(*entry->plugin, compact_, {}, {});
    qreal content = artwork.height();
    if (compact_) {
        const qreal column = QFontMetricsF(cardpainting::bodyMedium()).lineSpacing() * 2 + row.nameSpacing() +
                             QFontMetricsF(cardpainting::linkFont()).height() + row.nameSpacing() +
                             CategoryBadges::height;
        content = std::max(content, column);
    }
    return QSize(width, qCeil(content + 2 * row.verticalPadding()));
}

PluginRowLayout PluginRowDelegate::layout(const PluginListRow& row, const QRectF& bounds) const {
    using namespace cardpainting;
    PluginRowLayout l;
    l.row = bounds;
    qreal left = bounds.left() + horizontalInset + row.indent();
    qreal right = bounds.right() - horizontalInset;
    const qreal midY = bounds.center().y();

    // Primary actions at the end: copy 26, insert 26 (with its chevron 15 right after it, no
    // spacing), favourite 28, spacing 2.
    l.favorite = QRectF(right - PluginFavoriteButton::side, midY - 14, PluginFavoriteButton::side, 28);
    qreal insertRight = l.favorite.left() - 2;
    if (auto action = row.primaryActions().insertAction(); action && action->showsChannelMenu()) {
        l.channelMenu = QRectF(insertRight - CompactDAWInsertAction::channelWidth, midY - 13,
                               CompactDAWInsertAction::channelWidth, CompactDAWInsertAction::channelHeight);
        insertRight = l.channelMenu->left();
    }
    l.insert = QRectF(insertRight - 26, midY - 13, 26, 26);
    l.copy = QRectF(l.insert.left() - 2 - 26, midY - 13, 26, 26);
    right = l.copy.left();

    const QFontMetricsF nameMetrics(bodyMedium());
    const QFontMetricsF linkMetrics(linkFont());
    if (row.isFamily()) {
        l.chevron = QRectF(left, midY - 14, 18, 28);
        left = l.chevron->right() + PluginListRow::familyRowSpacing;
        const qreal width = std::max<qreal>(0, right - PluginListRow::familyRowSpacing - left);
        l.name = QRectF(left, midY - nameMetrics.lineSpacing(), width, nameMetrics.lineSpacing());
        l.maker = QRectF(left, midY + 1, std::min(width, linkMetrics.horizontalAdvance(row.familyDetail())),
                         linkMetrics.height());
        return l;
    }

    const PluginListArtwork artwork(row.plugins().front(), compact_, {}, {});
    l.artwork = QRectF(left, midY - artwork.height() / 2, artwork.width(), artwork.height());
    left = l.artwork->right() + row.spacing();
    right -= row.spacing();

    if (row.showsColumns()) {
        const qreal formatWidth = PluginListRow::formatColumnWidth;
        l.formats = QRectF(right - formatWidth, midY - 10, formatWidth, 20);
        right = l.formats->left() - row.spacing();
        const qreal categoryWidth = PluginListRow::categoryColumnWidth(windowWidth_, sidebarWidth_);
        l.badges = QRectF(right - categoryWidth, midY - CategoryBadges::height / 2, categoryWidth,
                          CategoryBadges::height);
        l.badgeLayout = badges(row, false).layout(categoryWidth);
        right = l.badges->left() - row.spacing();
    }
    const qreal columnWidth = std::max<qreal>(0, right - left);
    const QString name = QString::fromStdString(row.name());
    const QRectF wrapped = nameMetrics.boundingRect(QRectF(0, 0, columnWidth, 1000), Qt::TextWordWrap, name);
    const int lines = wrapped.height() > nameMetrics.lineSpacing() * 1.5 ? 2 : 1;
    const qreal nameHeight = nameMetrics.lineSpacing() * lines;
    qreal columnHeight = nameHeight + row.nameSpacing() + linkMetrics.height();
    if (row.showsBadgesUnderName())
        columnHeight += row.nameSpacing() + CategoryBadges::height;
    qreal y = midY - columnHeight / 2;
    l.name = QRectF(left, y, std::min(columnWidth, wrapped.width() + 1), nameHeight);
    y += nameHeight + row.nameSpacing();
    l.maker =
        QRectF(left, y,
               std::min(columnWidth, linkMetrics.horizontalAdvance(QString::fromStdString(row.makerName()))),
               linkMetrics.height());
    y += linkMetrics.height() + row.nameSpacing();
    if (row.showsBadgesUnderName()) {
        l.badges = QRectF(left, y, columnWidth, CategoryBadges::height);
        l.badgeLayout = badges(row, true).layout(columnWidth);
    }
    return l;
}

void PluginRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    using namespace cardpainting;
    const PluginListEntry* entry = context_.source.rowEntry(index);
    if (!entry)
        return;
    const ColorScheme scheme = StudioAppearance::scheme(option.widget);
    const PluginListRow row(context_.store, *entry, compact_);
    const auto l = layout(row, QRectF(option.rect));
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected || hovered) {
        QPainterPath highlight;
        highlight.addRoundedRect(l.row.adjusted(2, 1, -2, -1), PluginListRow::dragCornerRadius,
                                 PluginListRow::dragCornerRadius);
        painter->fillPath(highlight, selected ? Studio::accent.resolve(scheme, 0.18)
                                              : Studio::raised.resolve(scheme, 0.7));
    }

    if (l.chevron) {
        painter->save();
        const QPointF centre = l.chevron->center();
        painter->translate(centre);
        painter->rotate(row.chevronRotation());
        painter->translate(-centre);
        SymbolIcons::paint(*painter, QRectF(centre.x() - 5.5, centre.y() - 5.5, 11, 11), "chevron.right",
                           Studio::muted.resolve(scheme), QFont::Bold);
        painter->restore();
    }
    if (l.artwork) {
        const PluginListArtwork listArtwork(*entry->plugin, compact_, {}, {});
        const PluginArtwork artwork = listArtwork.artwork();
        context_.artwork.paint(*painter, artwork, *l.artwork, scheme, PluginListArtwork::cornerRadius);
    }

    painter->setFont(bodyMedium());
    painter->setPen(Studio::primaryText.resolve(scheme));
    painter->drawText(l.name, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      QString::fromStdString(row.name()));
    painter->setFont(linkFont());
    painter->setPen(row.isFamily() ? Studio::muted.resolve(scheme) : Studio::accent.resolve(scheme));
    const QString maker = row.isFamily() ? row.familyDetail() : QString::fromStdString(row.makerName());
    painter->drawText(l.maker, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(linkFont()).elidedText(maker, Qt::ElideRight, l.maker.width() + 1));

    if (l.badges) {
        const CategoryBadges rowBadges = badges(row, row.showsBadgesUnderName());
        painter->save();
        painter->setClipRect(*l.badges, Qt::IntersectClip);
        const auto all = rowBadges.badges(l.badges->width());
        for (std::size_t i = 0; i < all.size() && i < l.badgeLayout.badges.size(); ++i)
            all[i].paint(*painter, l.badges->topLeft() + l.badgeLayout.badges[i].topLeft(), scheme);
        painter->restore();
    }
    if (l.formats) {
        painter->setFont(caption());
        painter->setPen(Studio::muted.resolve(scheme));
        painter->drawText(
            *l.formats, Qt::AlignRight | Qt::AlignVCenter,
            QFontMetricsF(caption()).elidedText(row.formatsText(), Qt::ElideRight, l.formats->width()));
    }

    const auto actions = row.primaryActions();
    SymbolIcons::paint(*painter, l.copy.adjusted(6.5, 6.5, -6.5, -6.5), actions.copyLabel().symbol,
                       Studio::accent.resolve(scheme));
    const auto insertAction = actions.insertAction();
    QColor ink = insertAction->color().resolve(scheme);
    if (!insertAction->enabled())
        ink.setAlphaF(0.55f);
    SymbolIcons::paint(*painter, l.insert.adjusted(6.5, 6.5, -6.5, -6.5), CompactDAWInsertAction::symbol,
                       ink);
    if (l.channelMenu) {
        const bool pressed = pressed_ && pressed_->first == index &&
                             pressed_->second.part == PluginRowLayout::Part::channelMenu;
        channelChevron(*painter, *l.channelMenu, ink, insertAction->enabled(), channelHover_.hovered(index),
                       pressed);
    }
    channelHover_.watch(option.widget);
    channelHover_.place(index, l.channelMenu);
    const auto favorite = actions.favoriteButton();
    SymbolIcons::paint(*painter, l.favorite.adjusted(7, 7, -7, -7), favorite.symbol(),
                       favorite.color().resolve(scheme), QFont::Medium);
    painter->restore();
}

void PluginRowDelegate::openDetails(const PluginListEntry& entry) const {
    const PluginListRow row(context_.store, entry, compact_);
    if (auto plugin = row.detailsPlugin(); plugin && actions_.open)
        actions_.open(*plugin, 0);
}

void PluginRowDelegate::insert(const PluginListEntry& entry) const {
    const PluginListRow row(context_.store, entry, compact_);
    insertFromLibrary(context_.store, row.plugins());
}

void PluginRowDelegate::activate(const PluginListEntry& entry, const PluginRowLayout::Hit& hit,
                                 Qt::KeyboardModifiers modifiers) {
    using Part = PluginRowLayout::Part;
    const PluginListRow row(context_.store, entry, compact_);
    switch (hit.part) {
    case Part::none:
        return;
    case Part::chevron:
        if (actions_.toggleExpansion)
            actions_.toggleExpansion(entry.rowID);
        return;
    case Part::maker:
        if (actions_.browseManufacturer)
            actions_.browseManufacturer(row.browsedMaker());
        return;
    case Part::category: {
        const auto categories = row.categories();
        if (actions_.browseCategory && hit.index >= 0 && hit.index < static_cast<int>(categories.size()))
            actions_.browseCategory(categories[static_cast<std::size_t>(hit.index)]);
        return;
    }
    case Part::copy:
        row.primaryActions().copy(context_.pasteboard);
        return;
    case Part::insert:
        row.primaryActions().insertAction()->press();
        return;
    case Part::channelMenu:
        openChannelMenu(entry, nullptr, QCursor::pos());
        return;
    case Part::favorite:
        row.primaryActions().favoriteButton().toggle();
        return;
    case Part::surface:
    case Part::artwork:
    case Part::name:
        break;
    }
    if (actions_.select)
        actions_.select(entry.rowID, modifiers.testFlag(Qt::ControlModifier),
                        modifiers.testFlag(Qt::ShiftModifier));
}

bool PluginRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    const PluginListEntry* entry = context_.source.rowEntry(index);
    if (!entry)
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const PluginListRow row(context_.store, *entry, compact_);
    const auto l = layout(row, QRectF(option.rect));
    const auto hit = l.hit(mouse->position());
    if (hit.part == PluginRowLayout::Part::none)
        return false;
    if (mouse->button() == Qt::RightButton) {
        if (type == QEvent::MouseButtonPress && actions_.contextMenu)
            actions_.contextMenu(entry->rowID, mouse->globalPosition().toPoint());
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    using Part = PluginRowLayout::Part;
    const bool surface = hit.part == Part::surface || hit.part == Part::artwork || hit.part == Part::name;
    auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const auto repaintChevron = [&] {
        if (view && l.channelMenu)
            view->viewport()->update(l.channelMenu->toAlignedRect().adjusted(-2, -2, 2, 2));
    };
    if (type == QEvent::MouseButtonRelease) {
        const bool wasChevron = pressed_ && pressed_->second.part == Part::channelMenu;
        const bool runs = pressed_ && pressed_->first == index && pressed_->second == hit && !surface;
        pressed_.reset();
        if (wasChevron)
            repaintChevron();
        if (runs && hit.part == Part::channelMenu) {
            QWidget* viewport = view ? view->viewport() : nullptr;
            openChannelMenu(*entry, viewport,
                            viewport ? viewport->mapToGlobal(l.channelMenu->bottomLeft().toPoint())
                                     : QCursor::pos());
        } else if (runs) {
            activate(*entry, hit, mouse->modifiers());
        }
        return true;
    }
    if (surface) {
        activate(*entry, hit, mouse->modifiers());
    } else {
        pressed_ = std::make_pair(QPersistentModelIndex(index), hit);
        if (hit.part == Part::channelMenu)
            repaintChevron();
    }
    return true;
}

QMenu* PluginRowDelegate::openChannelMenu(const PluginListEntry& entry, QWidget* parent,
                                          const QPoint& at) const {
    const PluginListRow row(context_.store, entry, compact_);
    const auto insertAction = row.primaryActions().insertAction();
    return insertAction ? insertAction->popUpChannelMenu(parent, at) : nullptr;
}

QString PluginRowDelegate::accessibilityLabelAt(const PluginListEntry& entry, const QRectF& bounds,
                                                const QPointF& point) const {
    using Part = PluginRowLayout::Part;
    const PluginListRow row(context_.store, entry, compact_);
    switch (layout(row, bounds).hit(point).part) {
    case Part::copy:
        return row.primaryActions().copyAccessibilityLabel();
    case Part::insert:
        return row.primaryActions().insertAction()->accessibilityLabel();
    case Part::channelMenu:
        return row.primaryActions().insertAction()->channelAccessibilityLabel();
    case Part::favorite:
        return row.primaryActions().favoriteButton().accessibilityLabel();
    default:
        return {};
    }
}

std::optional<ItemViewClickRegions::ItemRegion> PluginRowDelegate::clickRegion(const QModelIndex& index,
                                                                               const QRect& rect) const {
    const PluginListEntry* entry = context_.source.rowEntry(index);
    if (!entry)
        return std::nullopt;
    const PluginListRow row(context_.store, *entry, compact_);
    const auto l = layout(row, QRectF(rect));
    ClickRegion region;
    region.pluginID = entry->rowID;
    const PluginListEntry copy = *entry;
    region.details = [this, copy] { openDetails(copy); };
    region.insert = [this, copy] { insert(copy); };
    QRectF area = l.name;
    if (row.isFamily())
        area = l.name.united(l.maker);
    else if (l.artwork)
        area = l.name.united(*l.artwork);
    return ItemViewClickRegions::ItemRegion{std::move(region), area.toAlignedRect()};
}

bool PluginRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const PluginListEntry* entry = context_.source.rowEntry(index);
    if (!entry)
        return false;
    using Part = PluginRowLayout::Part;
    const PluginListRow row(context_.store, *entry, compact_);
    const auto hit = layout(row, QRectF(option.rect)).hit(event->pos());
    QString text;
    switch (hit.part) {
    case Part::copy:
        text = row.primaryActions().copyHelp();
        break;
    case Part::insert:
        text = row.primaryActions().insertAction()->help();
        break;
    case Part::favorite:
        text = row.primaryActions().favoriteButton().help();
        break;
    case Part::name:
    case Part::artwork:
        text = PluginListRow::help();
        break;
    default:
        break;
    }
    if (text.isEmpty())
        return false;
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}

} // namespace qel
