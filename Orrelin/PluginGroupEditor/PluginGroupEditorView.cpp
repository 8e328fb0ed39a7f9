/*
 * Draws the group sheet and forwards input to a PluginGroupEditor. Typing, clicks, the space key,
 * finished searches and library changes lead to refresh(), which reads the rows, count, warning
 * and button states back from the model, so the widgets hold no decisions of their own. The rows
 * come from a small list model that copies the plug-ins but asks the editor for ticks, and a
 * delegate paints them. A saved group or folder comes back through the editor's dismiss callback,
 * which accepts the dialog and ends in done().
 */
#include "Orrelin/PluginGroupEditor/PluginGroupEditorView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qel {

namespace {

constexpr int inset = 24;
constexpr int spacing = 16;
constexpr int rowHeight = 46;
constexpr qreal boxSize = 14;

QFont rowNameFont() {
    return Studio::font(13);
}

// Sets both text roles, since a widget may draw its text with either WindowText or Text.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

// The candidates in list order, with the model's ticks.
class PluginGroupEditorView::Candidates : public QAbstractListModel {
public:
    explicit Candidates(PluginGroupEditor& model, QObject* parent)
        : QAbstractListModel(parent), model_(model) {}

    static constexpr int subtitleRole = Qt::UserRole + 1;

    // The list is flat: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }

    // The tick is read from the editor on each call and not stored with the row, so a tick change
    // needs a repaint but no new rows. The check state serves the painting; changes go through the
    // dialog's toggle().
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size()))
            return {};
        const Plugin& plugin = rows_[std::size_t(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(plugin.name);
        case subtitleRole:
            return PluginGroupEditor::subtitle(plugin);
        case Qt::CheckStateRole:
            return model_.isTicked(plugin.id) ? Qt::Checked : Qt::Unchecked;
        case Qt::AccessibleTextRole:
            return QString::fromStdString(plugin.name) + QStringLiteral(", ") +
                   PluginGroupEditor::subtitle(plugin);
        default:
            return {};
        }
    }

    // Does not check the row; toggle() tests the range before calling it.
    const Plugin& plugin(int row) const { return rows_[std::size_t(row)]; }

    // A new list resets the view; the same list only repaints, so the scroll position stays.
    void setRows(std::vector<Plugin> rows) {
        // Equal rows may still carry different ticks, so the whole range is announced as changed.
        // An empty list has no valid first and last index and announces nothing.
        if (rows == rows_) {
            if (!rows_.empty())
                emit dataChanged(index(0), index(int(rows_.size()) - 1));
            return;
        }
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }

private:
    PluginGroupEditor& model_;
    std::vector<Plugin> rows_;
};

// One candidate row: the tick box, the name and, below it, the maker and formats.
class PluginGroupEditorView::CandidateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row has the same height, which the list's uniform item sizes setting relies on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), rowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ColorScheme scheme = StudioAppearance::scheme(option.widget);
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The view uses one painter for all its rows, so font, pen and hints are restored at the
        // end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF rect = option.rect;
        // The list has no selection, so this fill is what shows which row the space key will
        // toggle.
        if (option.state & QStyle::State_HasFocus)
            painter->fillRect(rect, Studio::raised.resolve(scheme, 0.5));

        // In a row at the origin, 46 high, the centre is at 23, so the box spans 16 to 30
        // vertically and 4 to 18 horizontally.
        const QRectF box(rect.left() + 4, rect.center().y() - boxSize / 2, boxSize, boxSize);
        QPainterPath shape;
        shape.addRoundedRect(box, 3.5, 3.5);
        if (ticked) {
            painter->fillPath(shape, Studio::controlAccent.resolve(scheme));
            QPainterPath check;
            // For that same box the tick runs from (7.5, 23.5) down to (10, 26.5) and up to (15,
            // 19.5).
            check.moveTo(box.left() + 3.5, box.center().y() + 0.5);
            check.lineTo(box.left() + 6, box.bottom() - 3.5);
            check.lineTo(box.right() - 3, box.top() + 3.5);
            painter->strokePath(check, QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            painter->fillPath(shape, Studio::surface.resolve(scheme));
            painter->strokePath(shape, QPen(Studio::muted.resolve(scheme, 0.6), 1));
        }

        // With the box ending at 18 the text starts at 28, and a 300 pixel row leaves it 300 - 28
        // - 4 = 268 pixels before it is shortened.
        const qreal textLeft = box.right() + 10;
        const QFont nameFont = rowNameFont();
        const QFont captionFont = Studio::caption();
        const QFontMetricsF nameMetrics(nameFont);
        const QFontMetricsF captionMetrics(captionFont);
        // Name and caption are centred as one block. With heights of 16 and 13 the block is 32, so
        // it starts at 23 - 16 = 7 and the caption at 7 + 16 + 3 = 26.
        const qreal block = nameMetrics.height() + 3 + captionMetrics.height();
        const qreal top = rect.center().y() - block / 2;
        const qreal width = rect.right() - textLeft - 4;
        painter->setFont(nameFont);
        painter->setPen(Studio::primaryText.resolve(scheme));
        painter->drawText(
            QRectF(textLeft, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
        painter->setFont(captionFont);
        painter->setPen(Studio::muted.resolve(scheme));
        painter->drawText(QRectF(textLeft, top + nameMetrics.height() + 3, width, captionMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(index.data(Candidates::subtitleRole).toString(),
                                                    Qt::ElideRight, width));
        painter->setPen(QPen(Studio::border.resolve(scheme), 1));
        painter->drawLine(QPointF(textLeft, rect.bottom() + 0.5), QPointF(rect.right(), rect.bottom() + 0.5));
        painter->restore();
    }
};

// The orange box with the warning and the folder button.
class PluginGroupEditorView::WarningBox : public QWidget {
public:
    // The folder button arrives without a parent. Putting it in this box's layout makes it a child
    // of the box, which then owns it and hides it together with the warning.
    WarningBox(QPushButton* folder, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        icon_ = new QLabel(this);
        icon_->setFixedSize(16, 16);
        row->addWidget(icon_, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        column->setContentsMargins(0, 0, 0, 0);
        text_ = new QLabel(PluginGroupEditor::warningText(), this);
        text_->setWordWrap(true);
        text_->setFont(Studio::font(12));
        column->addWidget(text_);
        column->addWidget(folder, 0, Qt::AlignLeft);
        row->addLayout(column, 1);
    }

    QLabel* text() const { return text_; }

    // The icon is a pixmap with its colour and pixel ratio baked in, so a new scheme needs a new
    // image, not just a new palette.
    void applyColors(ColorScheme scheme) {
        icon_->setPixmap(QPixmap::fromImage(SymbolIcons::image("exclamationmark.triangle.fill", 16,
                                                               Studio::brandOrange.resolve(scheme),
                                                               QFont::Normal, devicePixelRatioF())));
        setTextColor(text_, Studio::primaryText.resolve(scheme));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, Studio::brandOrange.resolve(StudioAppearance::scheme(this), 0.12));
    }

private:
    QLabel* icon_;
    QLabel* text_;
};

// The dismiss callback is accept(), so a successful save leaves through done() like every other
// way out. The callback captures this during initialisation but runs only later, from a button.
// Colours are applied at the very end, when all the widgets they touch exist.
PluginGroupEditorView::PluginGroupEditorView(Store& store, Scheduler& scheduler,
                                             platform::SystemAppearance& appearance, Plugin plugin,
                                             QWidget* parent)
    : QDialog(parent), store_(store),
      model_(std::make_unique<PluginGroupEditor>(store, scheduler, std::move(plugin), [this] { accept(); })) {
    setModal(true);
    // With a parent the sheet blocks only that window and its ancestors; without one it blocks the
    // whole application. Set after setModal(), which would otherwise decide the modality itself.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    setWindowTitle(PluginGroupEditor::title());
    setFixedSize(sheetWidth, sheetHeight);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(spacing);

    title_ = new QLabel(PluginGroupEditor::title(), this);
    title_->setFont(Studio::font(17, QFont::DemiBold));
    column->addWidget(title_);

    explanation_ = new QLabel(PluginGroupEditor::explanation(), this);
    explanation_->setWordWrap(true);
    explanation_->setFont(Studio::font(13));
    column->addWidget(explanation_);

    auto* nameField = new StudioTextField(false, this);
    name_ = nameField->lineEdit();
    name_->setPlaceholderText(PluginGroupEditor::namePlaceholder());
    column->addWidget(nameField);

    auto* searchField = new StudioTextField(false, this);
    search_ = searchField->lineEdit();
    search_->setPlaceholderText(PluginGroupEditor::searchPlaceholder());
    column->addWidget(searchField);

    count_ = new QLabel(this);
    count_->setFont(Studio::caption());
    column->addWidget(count_);

    folder_ = new QPushButton(PluginGroupEditor::folderButton());
    // In a QDialog, Return presses an auto-default button. This is switched off on all three
    // buttons, so Return in a text field does not trigger one that way.
    folder_->setAutoDefault(false);
    warning_ = new WarningBox(folder_, this);
    column->addWidget(warning_);

    candidates_ = new Candidates(*model_, this);
    list_ = new QListView(this);
    list_->setModel(candidates_);
    list_->setItemDelegate(new CandidateDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without its own background the list lets the canvas painted by paintEvent() show through.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    // Lets eventFilter() see the space key before the list handles it.
    list_->installEventFilter(this);
    column->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    cancel_ = new QPushButton(PluginGroupEditor::cancelButton(), this);
    cancel_->setAutoDefault(false);
    buttons->addWidget(cancel_, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    save_ = new StudioPrimaryButton(PluginGroupEditor::saveButton(), this);
    save_->setAutoDefault(false);
    buttons->addWidget(save_, 0, Qt::AlignVCenter);
    column->addLayout(buttons);

    // textEdited reports typing but not setText(), so filling the fields in showEvent() does not
    // write back to the model or start a search wait. The name affects both buttons, hence the
    // refresh.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_->setName(text.toStdString());
        refresh();
    });
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setQuery(text.toStdString()); });
    // A click anywhere on the row toggles it, not just one on the box.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { toggle(index.row()); });
    // The results of the three commands are not needed here: success closes the sheet through the
    // dismiss callback, and a refusal leaves it open with its input.
    connect(folder_, &QPushButton::clicked, this, [this] { model_->createFolder(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { model_->cancel(); });
    connect(save_, &QPushButton::clicked, this, [this] { model_->saveGroup(); });
    // Typing in the search field only sets the query; the rows follow when the editor reports that
    // the applied search has changed.
    model_->setOnSearchChange([this] { refresh(); });
    // Changes of the library while the sheet is open show at once.
    connect(&store_.document(), &LibraryDocument::libraryChanged, this, [this] { refresh(); });

    StudioAppearance::apply(this, appearance);
    applyColors();
}

PluginGroupEditorView::~PluginGroupEditorView() {
    model_->disappear();
}

// A spontaneous show comes from the window system, for instance when the window is restored.
// Running appear() then would throw away the user's edits. On a real show the model is filled
// first, and the fields are copied from it afterwards.
void PluginGroupEditorView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    model_->appear();
    name_->setText(QString::fromStdString(model_->name()));
    search_->setText(QString::fromStdString(model_->query()));
    // Needed even though appear() may already have refreshed: with a query left from an earlier
    // showing, the search callback comes only after the wait.
    refresh();
    name_->setFocus();
}

// Minimising is a spontaneous hide and leaves a pending search running; a real hide cancels it.
void PluginGroupEditorView::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        model_->disappear();
    QDialog::hideEvent(event);
}

// Saving, cancelling and Escape all end here, so the pending search is stopped and the store's
// request is cleared in one place.
void PluginGroupEditorView::done(int result) {
    model_->disappear();
    QDialog::done(result);
    // Cleared only while it still names this sheet's plug-in, so a request for another one made in
    // the meantime survives.
    if (store_.organisation().groupingPlugin() &&
        store_.organisation().groupingPlugin()->id == model_->plugin().id)
        store_.organisation().setGroupingPlugin(std::nullopt);
}

// Safe to repeat at any time, since it only reads the model; unchanged rows keep their scroll
// position.
void PluginGroupEditorView::refresh() {
    candidates_->setRows(model_->results());
    count_->setText(model_->countLine());
    warning_->setVisible(model_->showsWarning());
    folder_->setEnabled(model_->canCreateFolder());
    save_->setEnabled(model_->canSaveGroup());
}

// Unticking can remove the row itself: a hidden plug-in is offered only while ticked, so the
// refresh may shorten the list.
void PluginGroupEditorView::toggle(int row) {
    if (row < 0 || row >= candidates_->rowCount())
        return;
    const std::string id = candidates_->plugin(row).id;
    model_->setTicked(id, !model_->isTicked(id));
    refresh();
}

// Returning true keeps the list from handling the key as well. Space typed in the text fields does
// not pass through here, as the filter is installed on the list alone.
bool PluginGroupEditorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && list_->currentIndex().isValid()) {
            toggle(list_->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PluginGroupEditorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

void PluginGroupEditorView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QDialog::changeEvent(event);
}

void PluginGroupEditorView::applyColors() {
    // Palette events can reach changeEvent() while the constructor is still building the sheet;
    // count_ stands in for the widgets coloured below.
    if (!count_)
        return;
    const ColorScheme scheme = StudioAppearance::scheme(this);
    setTextColor(title_, Studio::primaryText.resolve(scheme));
    setTextColor(explanation_, Studio::muted.resolve(scheme));
    setTextColor(count_, Studio::accent.resolve(scheme));
    warning_->applyColors(scheme);
}

} // namespace qel

namespace qel {

// The conversion to QWidget* needs the full WarningBox type, which only this source file has.
QWidget* PluginGroupEditorView::warningBox() const {
    return warning_;
}

} // namespace qel
