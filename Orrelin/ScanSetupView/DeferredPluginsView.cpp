/*
 * Shows the deferred plug-ins as a modal dialog of fixed size. The model keeps a copy of the rows
 * that DeferredPluginsList builds, RowDelegate measures and paints them, and the buttons call back
 * into DeferredPluginsList, whose dismiss callback accepts the dialog. A change of the deferred
 * list reloads the model and then updates the empty note and the retry button; other store changes
 * update only those two. Colours are resolved from the current scheme, in the paint code or in
 * restyle().
 */
#include "Orrelin/ScanSetupView/DeferredPluginsView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qel {

// The rows as an item model; reset whenever the store's list changes.
class DeferredPluginsRows : public QAbstractListModel {
public:
    // Custom roles start above Qt::UserRole so that they cannot collide with the roles Qt itself
    // asks for.
    enum Role { titleRole = Qt::UserRole + 1, reasonRole, attemptedRole };

    // Takes the first copy of the rows at once, so the view has content without a reload(). The
    // list is held by reference and read again on each reload().
    explicit DeferredPluginsRows(const DeferredPluginsList& list, QObject* parent)
        : QAbstractListModel(parent), list_(list), rows_(list.rows()) {}

    // The copy is swapped between the begin and end calls, so attached views drop their old
    // indexes instead of using them on the new rows. A reset also clears the selection and the
    // current row.
    void reload() {
        beginResetModel();
        rows_ = list_.rows();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // An invalid index or a row past the end yields an empty QVariant; this check must come
        // before the vector access below.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const auto& row = rows_[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case titleRole:
            return row.title;
        case reasonRole:
            return row.reason;
        case attemptedRole:
            return row.attempted;
        default:
            return {};
        }
    }

private:
    const DeferredPluginsList& list_;
    // A snapshot, so painting and measuring do not rebuild the rows from the store each time.
    std::vector<DeferredPluginsList::Row> rows_;
};

namespace {

constexpr int rowSpacing = 6;
constexpr int rowPadding = 6;

// Name · maker in the headline font, the reason in the callout font and the muted colour, the
// attempt in the caption font.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont callout() { return Studio::font(12); }

    // Adds up the same three lines, gaps and padding that paint() lays out, so a change to one
    // needs the matching change to the other. With text heights of 16, 30 and 14 the row is 16 + 6
    // + 30 + 6 + 14 + 12 = 84 pixels high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Without a usable width in the option 700 is assumed, and the result is at least 100: a
        // width of 0 gives 700, a width of 60 gives 100.
        const int width = std::max(100, option.rect.width() > 0 ? option.rect.width() : 700);
        const QFontMetrics reason(callout());
        // The height of 10000 only leaves room for the text to wrap; the width decides how many
        // lines the reason takes.
        const QRect reasonRect = reason.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap,
                                                     index.data(DeferredPluginsRows::reasonRole).toString());
        const int height = QFontMetrics(Studio::headline()).height() + rowSpacing + reasonRect.height() +
                           rowSpacing + QFontMetrics(Studio::caption()).height() + 2 * rowPadding;
        return {width, height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto scheme = StudioAppearance::scheme(qobject_cast<const QWidget*>(option.widget));
        // The view shares one painter between its rows, so font and pen are put back by restore()
        // at the end.
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, Studio::raised.resolve(scheme));
        QRect area = option.rect.adjusted(4, rowPadding, -4, -rowPadding);
        // Draws one text at the top of the remaining area and moves that top down by the text's
        // height and the gap, so the order of the calls is the order on screen. With the top at 6
        // and a text 16 high, the next text starts at 6 + 16 + 6 = 28.
        auto line = [&](const QString& text, const QFont& font, const QColor& color, int flags) {
            painter->setFont(font);
            painter->setPen(color);
            const QRect bounds = QFontMetrics(font).boundingRect(
                QRect(area.left(), area.top(), area.width(), 10000), flags, text);
            painter->drawText(QRect(area.left(), area.top(), area.width(), bounds.height()), flags, text);
            area.setTop(area.top() + bounds.height() + rowSpacing);
        };
        line(index.data(DeferredPluginsRows::titleRole).toString(), Studio::headline(),
             Studio::primaryText.resolve(scheme), Qt::AlignLeft | Qt::TextSingleLine);
        // Only the reason wraps; title and attempt are single lines, as sizeHint() assumes.
        line(index.data(DeferredPluginsRows::reasonRole).toString(), callout(), Studio::muted.resolve(scheme),
             Qt::AlignLeft | Qt::TextWordWrap);
        line(index.data(DeferredPluginsRows::attemptedRole).toString(), Studio::caption(),
             Studio::muted.resolve(scheme), Qt::AlignLeft | Qt::TextSingleLine);
        painter->restore();
    }
};

// The reason of the selected row can be copied, as a selectable text would allow.
class RowList : public QListView {
public:
    using QListView::QListView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Without a current row the key goes to QListView like any other.
        if (event->matches(QKeySequence::Copy) && currentIndex().isValid()) {
            QApplication::clipboard()->setText(
                currentIndex().data(DeferredPluginsRows::reasonRole).toString());
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace

// list_ has to be built before rows_, because the model reads its rows in its constructor; the
// member order in the class ensures this.
DeferredPluginsView::DeferredPluginsView(Store& store, std::function<void()> retry,
                                         platform::SystemAppearance* appearance, QWidget* parent,
                                         QLocale locale, QTimeZone zone)
    : QDialog(parent),
      list_(std::make_unique<DeferredPluginsList>(
          store, [this] { accept(); }, std::move(retry), std::move(locale), std::move(zone))),
      rows_(new DeferredPluginsRows(*list_, this)), title_(new QLabel(DeferredPluginsList::title(), this)),
      explanation_(new QLabel(DeferredPluginsList::explanation(), this)), view_(new RowList(this)),
      empty_(new QLabel(DeferredPluginsList::emptyText(), this)),
      close_(new QPushButton(DeferredPluginsList::closeTitle(), this)),
      retry_(new StudioPrimaryButton(DeferredPluginsList::retryTitle(), this)) {
    setModal(true);
    setFixedSize(DeferredPluginsList::width, DeferredPluginsList::height);
    setWindowTitle(DeferredPluginsList::title());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(DeferredPluginsList::padding, DeferredPluginsList::padding,
                               DeferredPluginsList::padding, DeferredPluginsList::padding);
    column->setSpacing(DeferredPluginsList::spacing);

    auto* header = new QHBoxLayout;
    title_->setFont(Studio::font(22, QFont::DemiBold));
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);

    explanation_->setWordWrap(true);
    column->addWidget(explanation_);

    view_->setModel(rows_);
    // A view does not take ownership of its delegate, so the view is given as its parent to have
    // it deleted.
    view_->setItemDelegate(new RowDelegate(view_));
    view_->setFrameShape(QFrame::NoFrame);
    // Rows differ in height with the wrapped reason, so the view must ask for the size of each
    // one.
    view_->setUniformItemSizes(false);
    view_->setWordWrap(true);
    view_->setResizeMode(QListView::Adjust);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The stretch gives the list the height that the other parts leave over.
    column->addWidget(view_, 1);
    column->addWidget(empty_);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(retry_);
    column->addLayout(footer);

    // Push buttons in a dialog are auto-default, so without this Return could press one of them.
    for (QPushButton* button : {close_, retry_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(close_, &QPushButton::clicked, this, [this] { list_->close(); });
    connect(retry_, &QPushButton::clicked, this, [this] { list_->retry(); });
    // The model is reloaded first, then the note and the button are brought in line with the new
    // list.
    connect(&store.deferred(), &DeferredPlugins::deferredPluginsChanged, this, [this] {
        rows_->reload();
        refresh();
    });
    // Every other change of the store may change what the buttons allow.
    connect(&store, &Store::changed, this, [this](Store::Property property) {
        // The deferred list has its own connection above, which already refreshes.
        if (property != Store::Property::deferredPlugins)
            refresh();
    });

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    restyle();
    refresh();
}

DeferredPluginsView::~DeferredPluginsView() = default;

void DeferredPluginsView::refresh() {
    empty_->setVisible(list_->showsEmptyText());
    retry_->setEnabled(list_->canRetry());
}

void DeferredPluginsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

// The base class handles the event first, then the colours are resolved again. restyle() sets
// palettes on child widgets only, so it does not send this dialog another PaletteChange.
bool DeferredPluginsView::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show ||
        event->type() == QEvent::DynamicPropertyChange)
        restyle();
    return handled;
}

void DeferredPluginsView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    // Sets a colour only when it differs, which spares the widget a needless palette change and
    // repaint.
    auto color = [](QWidget* widget, QPalette::ColorRole role, const QColor& value) {
        QPalette palette = widget->palette();
        if (palette.color(role) == value)
            return;
        palette.setColor(role, value);
        widget->setPalette(palette);
    };
    color(title_, QPalette::WindowText, Studio::primaryText.resolve(scheme));
    color(explanation_, QPalette::WindowText, Studio::muted.resolve(scheme));
    color(empty_, QPalette::WindowText, Studio::muted.resolve(scheme));
    // The viewport is a widget of its own behind the rows, so it gets the background colour as
    // well as the view.
    color(view_->viewport(), QPalette::Base, Studio::canvas.resolve(scheme));
    color(view_, QPalette::Base, Studio::canvas.resolve(scheme));
}

} // namespace qel
