/*
 * Lays out the value section once and then keeps it in step with its view model. The constructor
 * builds the overview, the five blocks and the purchase actions; after that each changed signal of
 * the model leads to refresh(), which rewrites the texts, rebuilds the receipt list and menu where
 * their content differs, applies the colours and finally matches the editor sheet to the model's
 * state. Clicks never touch the widgets directly: they call the model, whose state decides what is
 * shown. Showing the widget triggers the model's appearance step.
 */
#include "Orrelin/CatalogueView/CatalogueView.h"

#include "Orrelin/PluginInspector/DetailBlockView.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/PendingFeatureNote.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/TextRoles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace qel {

namespace {

// The label has no parent yet; the layout it is added to supplies one. Wrapping is off unless
// asked for.
QLabel* label(const QString& text, const QFont& font, const char* role, bool wrap = false) {
    return TextRoles::label(text, font, role, wrap);
}

QFont captionMedium() {
    QFont font = Studio::caption();
    font.setWeight(QFont::Medium);
    return font;
}

// The overview's panel: raised at 65 % in a rounded rectangle.
class OverviewPanel final : public QWidget {
public:
    using QWidget::QWidget;
    static constexpr qreal cornerRadius = 12;
    static constexpr qreal opacity = 0.65;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        // The scheme is looked up at each paint, so the panel needs no part in restyle().
        painter.fillPath(shape, Studio::raised.resolve(StudioAppearance::scheme(this), opacity));
    }
};

// The line between the two columns.
class ColumnDivider final : public QWidget {
public:
    ColumnDivider() { setFixedSize(1, 80); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Studio::border.resolve(StudioAppearance::scheme(this)));
    }
};

} // namespace

// The model is created before the sheet and, as members end in reverse order, outlives it; the
// sheet's closing callback calls into the model.
CatalogueView::CatalogueView(Store& store, CatalogueInputs inputs, CatalogueBlocks blocks,
                             CatalogueServices services, QWidget* parent)
    : QWidget(parent), model_(std::make_unique<CatalogueViewModel>(store, std::move(inputs))),
      sheet_(std::make_unique<PurchaseEditorSheet>(store, services.appearance, std::move(services.now))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    // 1. The overview.
    overview_ = buildOverview();
    column->addWidget(overview_);

    // 2.-6. The five blocks, in their order.
    struct Entry {
        Block which;
        const char* title;
        const char* symbol;
        // Points into the `blocks` parameter, which lives until the constructor ends. Null means
        // that the block is filled further down, as the purchases are.
        const CatalogueBlocks::Make* make;
        const char* pending; // the line while the block's view is not there
    };
    const Entry entries[] = {
        {Block::price, "Öffentlicher Vergleichspreis", "chart.line.uptrend.xyaxis", &blocks.price,
         "Hier erscheint bald der öffentliche Vergleichspreis mit seinem Editor."},
        {Block::purchases, "Deine tatsächlichen Käufe", "receipt", nullptr, nullptr},
        {Block::research, "Bilder und Preise beim Hersteller suchen", "globe", &blocks.research,
         "Hier erscheint bald die Suche nach Bildern und Preisen beim Hersteller."},
        {Block::imageSources, "Bildquellen für dieses Plugin", "link", &blocks.imageSources,
         "Hier erscheinen bald die Bildquellen dieses Plugins."},
        {Block::ownImages, "Eigene Bilder", "photo", &blocks.ownImages,
         "Hier erscheint bald der Import eigener Bilder."},
    };
    for (const Entry& entry : entries) {
        auto* block = new DetailBlockView(QString::fromUtf8(entry.title), entry.symbol, this);
        // The enum value is the index, so each Block needs exactly one entry here for block() to
        // find it.
        blocks_[static_cast<std::size_t>(entry.which)] = block;
        column->addWidget(block);
        if (!entry.make)
            continue;
        // A maker may be unset or may return null; both cases show the pending note.
        QWidget* content = *entry.make ? (*entry.make)(*model_) : nullptr;
        if (!content)
            content = new PendingFeatureNote(localized(entry.pending));
        block->body()->addWidget(content);
    }

    // The purchases block: the list, rebuilt as the receipts change, then its two actions.
    DetailBlockView* purchases = block(Block::purchases);
    purchasesColumn_ = purchases->body();
    newPurchase_ = new QPushButton(localized("Neuen Kauf erfassen …"));
    connect(newPurchase_, &QPushButton::clicked, this, [this] { model_->recordNew(); });
    assign_ = new QPushButton(localized("Vorhandenem Beleg zuordnen"));
    assign_->setMenu(new QMenu(assign_));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addWidget(newPurchase_);
    actions->addWidget(assign_);
    actions->addStretch(1);
    // The actions go in first; rebuildPurchases() later inserts the list at index 0, above them.
    purchasesColumn_->addLayout(actions);

    connect(model_.get(), &CatalogueViewModel::changed, this, &CatalogueView::refresh);
    // Must come last, as it writes to the labels, the menu and the column made above.
    refresh();
}

// This body runs before the members are destroyed. Left to ~QWidget, the blocks would be deleted
// only after model_ was gone.
CatalogueView::~CatalogueView() {
    // The blocks draw from the model: they go before it.
    for (DetailBlockView*& block : blocks_)
        delete std::exchange(block, nullptr);
}

QWidget* CatalogueView::buildOverview() {
    auto* panel = new OverviewPanel(this);
    auto* row = new QHBoxLayout(panel);
    const int inset = 18;
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(24);
    // Takes the member pointers by reference and fills them, so one builder serves both columns.
    // The texts stay empty until refresh().
    const auto makeColumn = [&](QLabel*& heading, QLabel*& value, QLabel*& note) {
        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        heading = label(QString(), captionMedium(), "muted");
        value = label(QString(), Studio::font(24, QFont::DemiBold), "primary", true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        note = label(QString(), Studio::caption(), "muted", true);
        for (QLabel* line : {heading, value, note})
            column->addWidget(line);
        column->addStretch(1);
        return column;
    };
    // Equal stretch gives both columns the same share of the width, with the divider keeping its
    // fixed size between them.
    row->addLayout(makeColumn(priceHeading_, priceValue_, priceNote_), 1);
    row->addWidget(new ColumnDivider, 0, Qt::AlignTop);
    row->addLayout(makeColumn(paidHeading_, paidValue_, paidNote_), 1);
    return panel;
}

// The list holds no other push buttons, so the search needs no filter. A replaced list that still
// waits for deletion is not searched, because purchasesList_ already points to the new one.
std::vector<QPushButton*> CatalogueView::editButtons() const {
    std::vector<QPushButton*> out;
    if (!purchasesList_)
        return out;
    for (auto* button : purchasesList_->findChildren<QPushButton*>())
        out.push_back(button);
    return out;
}

// Calls that arrive while a refresh runs are dropped by the flag. The order matters: roles and
// rows are set first, since restyle() colours what exists at that moment.
void CatalogueView::refresh() {
    if (refreshing_)
        return;
    refreshing_ = true;
    const auto price = model_->priceColumn();
    priceHeading_->setText(price.heading);
    priceValue_->setText(price.value);
    priceNote_->setText(price.note);
    const auto paid = model_->purchasesColumn();
    paidHeading_->setText(paid.heading);
    paidValue_->setText(paid.value);
    TextRoles::setRole(paidValue_, paid.accent ? "accent" : "primary");
    paidNote_->setText(paid.note);

    rebuildPurchases();

    // Rebuilt only when the offered receipts change: a pick must not delete the action it came from.
    const auto items = model_->menuItems();
    QStringList shown;
    // The id is part of the key, so two receipts with the same title, amount and date still count
    // as different.
    for (const auto& item : items)
        shown << item.second + item.first.id.string().c_str();
    if (shown != shownMenu_) {
        shownMenu_ = shown;
        QMenu* menu = assign_->menu();
        for (QAction* action : menu->actions()) {
            menu->removeAction(action);
            action->deleteLater();
        }
        for (const auto& [purchase, text] : items) {
            QAction* action = menu->addAction(text);
            connect(action, &QAction::triggered, this, [this, receipt = purchase] { model_->edit(receipt); });
        }
    }
    // With no other receipt to offer, the button disappears instead of opening an empty menu.
    assign_->setVisible(!items.empty());

    restyle();
    refreshing_ = false;
    // Runs after the flag is cleared, so a model change that the sheet causes at once is drawn and
    // not dropped.
    syncSheet();
}

// Replaces the whole list when an id or a shown text differs, otherwise keeps the widgets. New
// labels have no colour yet; refresh() calls restyle() afterwards.
void CatalogueView::rebuildPurchases() {
    const auto entries = model_->entries();
    QStringList shown;
    for (const auto& entry : entries)
        shown << QString::fromStdString(entry.purchase.id.string()) + entry.title + entry.line +
                     entry.bundleLine.value_or(QString());
    // The pointer check matters on the first run: without receipts `shown` equals the empty
    // shownEntries_, yet the line saying so still has to be built.
    if (purchasesList_ && shown == shownEntries_)
        return;
    shownEntries_ = shown;
    // Later: the click that asked for this may still be running in one of its buttons.
    if (purchasesList_) {
        // Deletion waits for the event loop, so the old list is hidden and taken out of the layout
        // now; otherwise it would stay visible beside the new one.
        purchasesList_->hide();
        purchasesColumn_->removeWidget(purchasesList_);
        purchasesList_->deleteLater();
    }
    purchasesList_ = new QWidget;
    auto* list = new QVBoxLayout(purchasesList_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(12);
    if (entries.empty()) {
        list->addWidget(label(localized("Noch kein Kaufbeleg zugeordnet."), Studio::font(13), "muted", true));
    }
    for (const auto& entry : entries) {
        auto* item = new QVBoxLayout;
        item->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->addWidget(label(entry.title, Studio::headline(), "primary", true), 1);
        auto* edit = new QPushButton(localized("Bearbeiten …"));
        connect(edit, &QPushButton::clicked, this,
                [this, receipt = entry.purchase] { model_->edit(receipt); });
        head->addWidget(edit, 0, Qt::AlignTop);
        item->addLayout(head);
        item->addWidget(label(entry.line, Studio::font(13), "primary"));
        if (entry.bundleLine) {
            item->addWidget(label(*entry.bundleLine, Studio::caption(), "muted", true));
        }
        list->addLayout(item);
    }
    purchasesColumn_->insertWidget(0, purchasesList_);
}

// Turns the model's two sheet states into one request; no request means no sheet. If both are set,
// the existing receipt goes first and purchaseSheet stays set for later.
void CatalogueView::syncSheet() {
    const auto& state = model_->state;
    std::optional<PurchaseEditorSheet::Request> wanted;
    // The shown plug-in is ticked in either sheet; an existing receipt keeps its own as well.
    if (state.editingPurchase || state.purchaseSheet)
        wanted = PurchaseEditorSheet::Request{model_->plugin().id, state.editingPurchase};
    const bool editing = state.editingPurchase.has_value();
    // The callback keeps `editing` as it was when the sheet was requested and resets just that
    // state. Without the reset the next refresh() would request the sheet again.
    sheet_->sync(wanted, window(), [this, editing] {
        if (editing)
            model_->editorClosed();
        else
            model_->newEditorClosed();
    });
}

void CatalogueView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Happens at every show, not only the first: listeners of appeared refill their fields, then
    // changed leads to refresh().
    model_->appear();
}

void CatalogueView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Skipped during refresh(), which calls restyle() itself before it ends.
    if (event->type() == QEvent::PaletteChange && !refreshing_)
        restyle();
}

void CatalogueView::restyle() {
    TextRoles::apply(*this);
}

} // namespace qel
