/*
 * Builds the slot editor's widgets once and afterwards brings them in line with the editing state
 * in a single method, `refresh`. User input goes the other way: the picker, the search field and
 * row clicks call the editing object, whose observers lead back to `refresh`. Changes of the deck
 * and the library arrive there too, as do showing the widget and a change of palette. The editing
 * object and the deck must outlive the view, since its destructor signs off from both.
 */
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditorView.h"

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickChainEditorView.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotCandidateRows.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/StudioSegmentedPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qel {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Replaces only the text colour. It is a fixed colour from then on and does not follow the
// appearance, so `refresh` sets it again.
void tint(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

QuickSlotEditorView::QuickSlotEditorView(Store& store, QuickDeck& deck, QuickSlotEditing& editing, int slot,
                                         QWidget* parent)
    : QWidget(parent), editing_(editing), deck_(deck), slot_(slot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(8);

    // The picker keeps no mode of its own here: its binding reads and writes the editing object,
    // which therefore has to stay valid while the picker is used.
    QuickSlotEditing* model = &editing_;
    auto picker = std::make_shared<StudioSegmentedPicker<bool>>(
        QStringLiteral("Art der Belegung"),
        Binding<bool>{[model] { return model->editingChain(); },
                      [model](const bool& on) { model->setEditingChain(on); }},
        std::vector<StudioSegmentedPicker<bool>::Option>{
            {false, QStringLiteral("Einzelnes Plugin"), std::nullopt},
            {true, QStringLiteral("Plugin-Kette"), std::nullopt}});
    kind_ = new StudioSegmentedPickerWidget(picker, this);
    column->addWidget(kind_);

    hint_ = new QLabel(this);
    hint_->setFont(Studio::font(12));
    hint_->setWordWrap(true);
    column->addWidget(hint_);
    chain_ = new QuickChainEditorView(store, deck, editing, slot, this);
    column->addWidget(chain_);

    field_ = new QLineEdit;
    field_->setPlaceholderText(QStringLiteral("Plugin oder Hersteller suchen"));
    field_->setAccessibleName(QStringLiteral("Plugin oder Hersteller suchen"));
    auto* search = new StudioSearchFieldWidget(field_, true, QStringLiteral("Suche leeren"), this);
    column->addWidget(search);
    // Each edit reaches `setQuery`, which tells the observers, so the list is filtered while the
    // user types.
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& text) { editing_.setQuery(text.toStdString()); });

    content_ = new QStackedWidget(this);
    auto* empty = new QWidget(content_);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->setSpacing(5);
    emptyColumn->addStretch(1);
    emptyTitle_ = new QLabel(empty);
    emptyTitle_->setFont(Studio::headline());
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptySubtitle_ = new QLabel(empty);
    emptySubtitle_->setFont(Studio::font(12));
    emptySubtitle_->setAlignment(Qt::AlignCenter);
    emptySubtitle_->setWordWrap(true);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptySubtitle_);
    emptyColumn->addStretch(1);
    list_ = new QListView(content_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Without focus for the list, a click on a row leaves the keyboard in the search field.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Allowed because the delegate's height depends only on the font, not on the row; the view
    // need not measure every entry.
    list_->setUniformItemSizes(true);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    rows_ = new QuickSlotCandidateRowsModel(list_);
    list_->setModel(rows_);
    list_->setItemDelegate(new QuickSlotCandidateDelegate(list_));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const QuickSlotCandidateRow* row = rows_->row(index.row()))
            if (row->enabled) {
                // A copy, because `pick` tells the observers and `refresh` then replaces the
                // model's rows, which would leave `row` pointing at a destroyed entry.
                const Plugin plugin = row->plugin;
                editing_.pick(plugin);
            }
    });
    // The order matters: `refresh` selects page 0 for the list and page 1 for the empty message.
    content_->addWidget(list_);
    content_->addWidget(empty);
    column->addWidget(content_, 1);

    // Registered only after all child widgets exist, since `refresh` uses them without null
    // checks.
    editingObserver_ = editing_.observe([this] { refresh(); });
    deckObserver_ = deck_.observe([this] { refresh(); });
    connect(&store.document(), &LibraryDocument::libraryChanged, this, [this] { refresh(); });
    refresh();
}

// The observers capture `this` and would be called on a destroyed view. The library connection
// needs no such step, as Qt ends it with its context object.
QuickSlotEditorView::~QuickSlotEditorView() {
    editing_.unobserve(editingObserver_);
    deck_.unobserve(deckObserver_);
}

void QuickSlotEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The search field takes the keyboard when the editor comes up.
    editing_.setSearchFocused(true);
    field_->setFocus(Qt::OtherFocusReason);
    // Needed even after `setSearchFocused`, which tells nobody when the flag was already set.
    refresh();
}

void QuickSlotEditorView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The label colours were resolved for the old appearance and have to be worked out again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void QuickSlotEditorView::refresh() {
    // A call that arrives while the widgets are being updated is dropped, so an update can't start
    // itself again.
    if (refreshing_)
        return;
    refreshing_ = true;
    const ColorScheme scheme = StudioAppearance::scheme(this);
    const QColor muted = Studio::muted.resolve(scheme);
    kind_->update();
    const bool chain = editing_.editingChain();
    chain_->setVisible(chain);
    hint_->setVisible(!chain);
    hint_->setText(q(editing_.hint(slot_)));
    tint(hint_, muted);
    const QString query = q(editing_.query());
    // Writes only on a difference, because `setText` moves the cursor to the end, which would
    // disturb typing in the middle of a word. The text does differ when `beginEditing` has cleared
    // the query, for example.
    if (field_->text() != query) {
        // Blocks `textChanged`, so a text taken from the state does not return to `setQuery` as if
        // it had been typed.
        const QSignalBlocker quiet(field_);
        field_->setText(query);
    }

    std::vector<QuickSlotCandidateRow> rows;
    // Asked once for all rows, since it depends on the chain's length and not on the plug-in.
    const bool enabled = editing_.rowsEnabled();
    for (const Plugin& plugin : editing_.candidates())
        rows.push_back({plugin, QuickSlotEditing::displayName(plugin), editing_.rowLabel(plugin), enabled});
    // Has to be read before the rows are moved into the model.
    const bool none = rows.empty();
    rows_->setRows(std::move(rows));
    content_->setCurrentIndex(none ? 1 : 0);
    emptyTitle_->setText(q(editing_.emptyTitle()));
    emptySubtitle_->setText(q(editing_.emptySubtitle()));
    tint(emptySubtitle_, muted);
    refreshing_ = false;
}

} // namespace qel
