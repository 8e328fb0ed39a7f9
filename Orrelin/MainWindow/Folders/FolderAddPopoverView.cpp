/*
 * Draws a folder's plug-in picker and turns clicks into folder changes. FolderAddPopover holds the
 * query and computes the rows; the view copies them into rows_ and, in the same order, into an
 * item model that RowDelegate paints. Typing, a click and the document's libraryChanged signal end
 * in refresh(), which reads everything again rather than patching it. The rule to keep is that
 * model row i is rows_[i], since click() finds the plug-in by row number.
 */
#include "Orrelin/MainWindow/Folders/FolderAddPopoverView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qel {

namespace {

// Starts one above Qt::UserRole, because refresh() keeps the plug-in ID under Qt::UserRole itself.
enum Role { nameRole = Qt::UserRole + 1, makerRole, containedRole };

class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 340 points less 16 on both sides gives 308 by 42. The list height worked out in refresh()
    // rests on the same rowHeight.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {FolderAddPopoverView::popoverWidth - 2 * FolderAddPopoverView::padding,
                FolderAddPopoverView::rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto scheme = StudioAppearance::scheme(option.widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // One point off the top and bottom keeps the hover washes of neighbouring rows apart.
        const QRectF row = QRectF(option.rect).adjusted(0, 1, 0, -1);
        if (option.state & QStyle::State_MouseOver) {
            // The kit's hover wash: a faint accent over the row, radius 6.
            QPainterPath shape;
            shape.addRoundedRect(row, 6, 6);
            painter->fillPath(shape, Studio::accent.resolve(scheme, 0.1));
        }
        // A 42-point row is 40 after the inset above and leaves 30 here for the two text lines.
        const QRectF content = row.adjusted(6, 5, -6, -5);
        const qreal symbolSize = 16;
        const QRectF symbol(content.right() - symbolSize, content.center().y() - symbolSize / 2, symbolSize,
                            symbolSize);
        const bool contained = index.data(containedRole).toBool();
        SymbolIcons::paint(*painter, symbol, contained ? "checkmark.circle.fill" : "plus.circle",
                           (contained ? Studio::brandOrange : Studio::accent).resolve(scheme));

        // Keeps 16 points of symbol and an 8-point gap free at the right, so a long name is elided
        // before it reaches the symbol.
        const QRectF texts = content.adjusted(0, 0, -(symbolSize + 8), 0);
        QFont nameFont = Studio::font(13);
        painter->setFont(nameFont);
        painter->setPen(Studio::primaryText.resolve(scheme));
        const QFontMetricsF nameMetrics(nameFont);
        const QRectF nameRect(texts.left(), texts.top(), texts.width(), nameMetrics.height());
        painter->drawText(
            nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(index.data(nameRole).toString(), Qt::ElideRight, texts.width()));
        const QFont makerFont = Studio::caption();
        painter->setFont(makerFont);
        painter->setPen(Studio::muted.resolve(scheme));
        const QFontMetricsF makerMetrics(makerFont);
        const QRectF makerRect(texts.left(), nameRect.bottom() + 1, texts.width(), makerMetrics.height());
        painter->drawText(
            makerRect, Qt::AlignLeft | Qt::AlignVCenter,
            makerMetrics.elidedText(index.data(makerRole).toString(), Qt::ElideRight, texts.width()));
        painter->restore();
    }
};

// Sets the colour on the label's own copy of the palette, leaving its other colours alone.
void setTextColor(QLabel* label, const QColor& color) {
    auto palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

FolderAddPopoverView::FolderAddPopoverView(Store& store, std::string folderID, bool includeSystemComponents,
                                           QWidget* parent)
    : QWidget(parent), store_(store), popover_(store, std::move(folderID), includeSystemComponents),
      heading_(new QLabel(this)), query_(new QLineEdit), search_(nullptr), note_(new QLabel(this)),
      list_(new QListView(this)), model_(new QStandardItemModel(this)) {
    setFixedWidth(popoverWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    // Holds the popover at the layout's size hint, so it grows and shrinks as refresh() hides the
    // note or resizes the list.
    column->setSizeConstraint(QLayout::SetFixedSize);

    heading_->setFont(Studio::headline());
    column->addWidget(heading_);

    query_->setPlaceholderText(FolderAddPopover::placeholder());
    query_->setFrame(false);
    search_ = new StudioSearchFieldWidget(query_, true, FolderAddPopover::clearLabel(), this);
    search_->setFixedWidth(popoverWidth - 2 * padding);
    // textChanged also fires when code sets the text, so a cleared field updates the query as
    // typing does.
    connect(query_, &QLineEdit::textChanged, this, [this](const QString& text) {
        popover_.setQuery(text);
        refresh();
    });
    column->addWidget(search_);

    note_->setFont(Studio::caption());
    note_->setWordWrap(true);
    note_->setFixedWidth(popoverWidth - 2 * padding);
    column->addWidget(note_);

    list_->setModel(model_);
    list_->setItemDelegate(new RowDelegate(list_));
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One point around an item makes a row take 42 + 2 points, the figure refresh() multiplies;
    // change them together.
    list_->setSpacing(1);
    list_->setUniformItemSizes(true);
    // Lets the canvas from paintEvent() show behind the rows.
    list_->viewport()->setAutoFillBackground(false);
    list_->setFixedWidth(popoverWidth - 2 * padding);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { click(index.row()); });
    column->addWidget(list_);

    // The rows follow the library: a click saves through the store and the symbol flips.
    storeChanges_ =
        connect(&store_.document(), &LibraryDocument::libraryChanged, this, [this] { refresh(); });
    refresh();
}

FolderAddPopoverView::~FolderAddPopoverView() {
    // Ends the connection while popover_ and rows_ still exist; the QObject base would drop it
    // only after the members are gone.
    disconnect(storeChanges_);
}

void FolderAddPopoverView::click(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    // A copy, because toggle() may raise libraryChanged, and the refresh() that follows replaces
    // rows_ while the ID is still in use.
    const std::string id = rows_[static_cast<std::size_t>(row)].pluginID;
    popover_.toggle(id);
    refresh();
}

void FolderAddPopoverView::refresh() {
    const auto scheme = StudioAppearance::scheme(this);
    heading_->setText(popover_.heading());
    setTextColor(heading_, Studio::primaryText.resolve(scheme));
    const QString note = popover_.note();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    setTextColor(note_, Studio::muted.resolve(scheme));

    rows_ = popover_.rows();
    // Drops the old items, which the model owns; the new ones pass to it through appendRow().
    model_->clear();
    for (const auto& row : rows_) {
        auto* item = new QStandardItem(row.name);
        item->setData(row.name, nameRole);
        item->setData(row.manufacturer, makerRole);
        item->setData(row.contained, containedRole);
        item->setData(QString::fromStdString(row.pluginID), Qt::UserRole);
        item->setToolTip(row.name);
        model_->appendRow(item);
    }
    // Three rows need 3 * 44 = 132 points. Seven would need 308 and are cut to 300, from where the
    // list scrolls.
    const int rowsHeight = static_cast<int>(rows_.size()) * (rowHeight + 2);
    list_->setFixedHeight(std::min(rowsHeight, maximumListHeight));
    list_->setVisible(!rows_.empty());
}

void FolderAddPopoverView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
