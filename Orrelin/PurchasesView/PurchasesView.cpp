/*
 * Builds the receipts page once and from then on redraws it from model_. The buttons and the
 * search field write one field of the model and call refresh, and a change of the library ends
 * there too. refresh fills the totals, the sentence, the placeholders and the rows, colours them,
 * and then lets the editor sheet and the delete dialog follow the model. Closing the sheet or the
 * dialog clears its field in the model and refreshes again, so the model decides what is open.
 * Totals and rows remember the text last shown and are rebuilt when it differs.
 */
#include "Orrelin/PurchasesView/PurchasesView.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/InlineSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioEmptyState.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextRoles.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qel {

namespace {

QLabel* label(const QString& text, const QFont& font, const char* role = "primary", bool wrap = false) {
    return TextRoles::label(text, font, role, wrap);
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

// Amounts stand in columns; the desktop's sans fonts set digits at equal width already.
QFont tabular(QFont font) {
    return font;
}

// One totals column: the heading, "Noch nicht erfasst" or one line per currency.
QWidget* totals(const QString& heading, const QStringList& lines) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(label(heading, Studio::headline()));
    if (lines.isEmpty())
        layout->addWidget(label(localized("Noch nicht erfasst"), Studio::font(13), "muted"));
    for (const QString& line : lines)
        layout->addWidget(label(line, tabular(Studio::font(17, QFont::Medium))));
    // Spare height gathers below the lines instead of between them.
    layout->addStretch(1);
    return column;
}

} // namespace

// Creates the parts that stay for the view's life; totals_ and rows_ are empty containers that
// refresh fills. The numbered sections go into column_ from top to bottom, so the order of the
// code is the order on the page.
PurchasesView::PurchasesView(Store& store, PurchasesViewServices services, QWidget* parent)
    : QScrollArea(parent), model_(store),
      sheet_(std::make_unique<PurchaseEditorSheet>(store, services.appearance, std::move(services.now))) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("purchases-page"));
    auto* outer = new QHBoxLayout(page_);
    outer->setContentsMargins(padding, padding, padding, padding);
    auto* content = new QWidget;
    content->setMaximumWidth(widest);
    // The content takes the width first, up to `widest`, and the stretch after it takes the rest,
    // which keeps the column at the left. A page 1400 wide leaves 1400 - 2 * 30 = 1340 inside the
    // margins: 1000 for the content and 340 empty on its right.
    outer->addWidget(content, 1);
    outer->addStretch(0);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);

    // 1. The heading.
    column_->addWidget(label(localized("Käufe & Werte"), Studio::font(26, QFont::DemiBold)));

    // 2. The two totals columns, made anew as the totals change.
    totals_ = new QWidget;
    auto* totalsRow = new QHBoxLayout(totals_);
    totalsRow->setContentsMargins(0, 0, 0, 0);
    totalsRow->setSpacing(48);
    column_->addWidget(totals_);

    // 3. How the sums are counted.
    auto* explanation = new QWidget;
    auto* texts = new QVBoxLayout(explanation);
    texts->setContentsMargins(0, 6, 0, 0);
    texts->setSpacing(6);
    texts->addWidget(
        label(localized("Jeder Beleg zählt einmal, auch bei Bundles und deinstallierten Plugins. "
                        "Währungen bleiben getrennt."),
              Studio::font(12), "muted", true));
    counting_ = label(QString(), Studio::font(12), "muted", true);
    texts->addWidget(counting_);
    column_->addWidget(new InlineSection(localized("Wie werden die Summen berechnet?"), explanation));

    // 4. A divider.
    column_->addWidget(divider());

    // 5. "Kaufbelege" and "Kauf erfassen …".
    auto* header = new QHBoxLayout;
    header->addWidget(label(localized("Kaufbelege"), Studio::font(17, QFont::DemiBold)));
    header->addStretch(1);
    add_ = new StudioPrimaryButton(localized("Kauf erfassen …"));
    add_->setSymbol("plus");
    connect(add_, &QPushButton::clicked, this, [this] {
        model_.adding = true;
        refresh();
    });
    header->addWidget(add_);
    column_->addLayout(header);

    // 6. The empty state, or the search with its placeholder for no results.
    empty_ =
        new StudioEmptyState(localized("Dein erster Kaufbeleg"), "receipt",
                             localized("Erfasse einen Einzelkauf oder ein Bundle und ordne die enthaltenen "
                                       "Plugins zu. Ein Bundle wird nur einmal gezählt."));
    column_->addWidget(empty_);
    search_ = new QLineEdit;
    search_->setPlaceholderText(localized("Beleg oder Plugin suchen"));
    searchChrome_ = new StudioSearchFieldWidget(search_, false, localized("Suche leeren"));
    column_->addWidget(searchChrome_);
    // Each keystroke filters at once. refresh never writes to search_, so it cannot set off this
    // signal again.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.query = text;
        refresh();
    });
    noResults_ = new StudioEmptyState(QString(), "magnifyingglass",
                                      localized("Prüfe die Schreibweise oder versuche eine neue Suche."));
    column_->addWidget(noResults_);

    // 7. The rows.
    rows_ = new QWidget;
    column_->addWidget(rows_);
    // Keeps a short page at the top instead of spreading its sections over the window's height.
    column_->addStretch(1);
    // The scroll area owns the page from here on. Qt wants the page's layout in place before this
    // call, or the page may stay invisible.
    setWidget(page_);

    connect(&store.document(), &LibraryDocument::libraryChanged, this, &PurchasesView::refresh);
    // Must come last: refresh uses the labels, placeholders and containers made above without
    // checking them for null.
    refresh();
}

PurchasesView::~PurchasesView() {
    // The dialog's parent is the window, not this view, so it would otherwise outlive the view. If
    // the window has already deleted it, the QPointer is null and the delete does nothing.
    delete dialog_.data();
}

// Defined here because turning the pointer into a QPushButton needs the full StudioPrimaryButton
// type, which the header only declares; searchChrome has the same reason.
QPushButton* PurchasesView::addButton() const {
    return add_;
}

QWidget* PurchasesView::searchChrome() const {
    return searchChrome_;
}

// Searches the present rows_ at any depth and goes by the object name that rebuildRows sets, which
// tells edit from delete buttons. Old rows waiting for deletion are not found, since rows_ already
// points to the new container.
std::vector<QPushButton*> PurchasesView::editButtons() const {
    std::vector<QPushButton*> out;
    for (auto* button : rows_->findChildren<QPushButton*>())
        if (button->objectName() == QLatin1String("edit"))
            out.push_back(button);
    return out;
}

std::vector<QPushButton*> PurchasesView::deleteButtons() const {
    std::vector<QPushButton*> out;
    for (auto* button : rows_->findChildren<QPushButton*>())
        if (button->objectName() == QLatin1String("delete"))
            out.push_back(button);
    return out;
}

void PurchasesView::refresh() {
    // Covers the rebuilding and colouring below: a refresh set off by them returns here instead of
    // replacing widgets halfway through.
    if (refreshing_)
        return;
    refreshing_ = true;
    rebuildTotals();
    counting_->setText(model_.countingSentence());
    const bool any = model_.hasReceipts();
    // Without receipts only the first-receipt state shows. With receipts the search shows, and the
    // no-results state joins it when nothing matches. The search is merely hidden, so its text and
    // model_.query stay and filter again once a receipt exists.
    empty_->setVisible(!any);
    searchChrome_->setVisible(any);
    noResults_->setVisible(model_.showsNoResults());
    if (model_.showsNoResults())
        noResults_->setTexts(localized("Keine Ergebnisse für «") + model_.query + localized("»"),
                             "magnifyingglass",
                             localized("Prüfe die Schreibweise oder versuche eine neue Suche."));
    rebuildRows();
    // Comes after the rows because new delete buttons have no icon until restyle gives them one.
    restyle();
    // Cleared before the two calls below, so that a refresh from a sheet or dialog callback is
    // carried out and not dropped.
    refreshing_ = false;
    syncSheet();
    syncDialog();
}

void PurchasesView::rebuildTotals() {
    const QStringList paid = model_.paidLines();
    const QStringList market = model_.marketLines();
    // The "|" marks where the paid lines end. Without it, one line moving from the paid to the
    // comparison column would give the same list, and the old columns would stay.
    const QStringList shown = paid + QStringList{QStringLiteral("|")} + market;
    if (shown == shownTotals_ && !totals_->layout()->isEmpty())
        return;
    shownTotals_ = shown;
    auto* row = static_cast<QHBoxLayout*>(totals_->layout());
    // takeAt hands over the layout item but leaves its widget a child of totals_, so both are
    // deleted. Deleting at once is fine here, as the columns hold labels and no button whose click
    // could still be running.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    row->addWidget(totals(localized("Tatsächlich bezahlt"), paid), 1, Qt::AlignTop);
    row->addWidget(totals(localized("Öffentliche Vergleichspreise"), market), 1, Qt::AlignTop);
}

void PurchasesView::rebuildRows() {
    const auto rows = model_.rows();
    QStringList shown;
    for (const auto& row : rows)
        shown << QString::fromStdString(row.purchase.id.string()) + row.title + row.amount + row.date +
                     row.plugins;
    // On the first call without receipts both lists are empty, and only the missing layout lets
    // the build go on.
    if (shown == shownRows_ && rows_->layout())
        return;
    shownRows_ = shown;
    // The old rows go later: the click that changed them may still run in one of their buttons.
    QWidget* old = rows_;
    rows_ = new QWidget;
    // replaceWidget puts the new container in the old one's place and returns the old layout item,
    // which the caller owns. The old widget itself stays a child of the page and is hidden, or it
    // would remain visible until the event loop deletes it.
    delete column_->replaceWidget(old, rows_);
    old->hide();
    old->deleteLater();
    auto* list = new QVBoxLayout(rows_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    for (const auto& row : rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(10);
        auto* title = label(row.title, Studio::headline(), "primary", true);
        line->addWidget(title, 1, Qt::AlignVCenter);
        line->addWidget(label(row.amount, tabular(Studio::headline())), 0, Qt::AlignVCenter);
        auto* edit = new QPushButton(localized("Bearbeiten …"));
        edit->setObjectName(QStringLiteral("edit"));
        // The lambda keeps its own copy of the receipt, because `rows` is gone when the button is
        // clicked. The delete button below does the same.
        connect(edit, &QPushButton::clicked, this, [this, receipt = row.purchase] {
            model_.editing = receipt;
            refresh();
        });
        line->addWidget(edit, 0, Qt::AlignVCenter);
        auto* remove = new QPushButton;
        remove->setObjectName(QStringLiteral("delete"));
        remove->setFlat(true);
        remove->setProperty("symbol", QStringLiteral("trash"));
        remove->setToolTip(localized("Kaufbeleg löschen"));
        remove->setAccessibleName(row.deleteLabel);
        connect(remove, &QPushButton::clicked, this, [this, receipt = row.purchase] {
            model_.deleting = receipt;
            refresh();
        });
        line->addWidget(remove, 0, Qt::AlignVCenter);
        list->addLayout(line);
        list->addWidget(label(row.date, Studio::caption(), "muted"));
        auto* names = label(row.plugins, Studio::font(12), "muted", true);
        if (row.bundleHeading)
            list->addWidget(new InlineSection(*row.bundleHeading, names));
        else
            list->addWidget(names);
        list->addWidget(divider());
    }
}

// Asks for a sheet while either field is set. With `editing` the request carries that receipt;
// with `adding` alone it carries none, which means a new one. An empty `wanted` stands for no
// sheet. The callback clears both fields, or the next refresh would ask for the sheet again.
void PurchasesView::syncSheet() {
    std::optional<PurchaseEditorSheet::Request> wanted;
    if (model_.editing || model_.adding)
        wanted = PurchaseEditorSheet::Request{std::nullopt, model_.editing};
    sheet_->sync(wanted, window(), [this] {
        model_.adding = false;
        model_.editing.reset();
        refresh();
    });
}

void PurchasesView::syncDialog() {
    if (!model_.deleting) {
        if (dialog_) {
            QMessageBox* old = dialog_;
            // Forgotten and disconnected before close, because close emits finished, and the
            // handler below would treat that as the user's answer.
            dialog_ = nullptr;
            old->disconnect(this);
            old->close();
            old->deleteLater();
        }
        return;
    }
    // A refresh while the question is open leaves the dialog as it is instead of stacking a second
    // one.
    if (dialog_)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, model_.deleteTitle(), model_.deleteTitle(),
                                QMessageBox::NoButton, window());
    box->setInformativeText(model_.deleteMessage());
    box->setWindowModality(Qt::WindowModal);
    QPushButton* confirm = box->addButton(localized("Kaufbeleg löschen"), QMessageBox::DestructiveRole);
    box->addButton(localized("Abbrechen"), QMessageBox::RejectRole);
    dialog_ = box;
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        if (dialog_ != box)
            return;
        // Cleared before the model acts: if the deletion changes the library and so runs refresh,
        // syncDialog finds no dialog to close. The box is deleted later because it is still
        // emitting this signal, and its clicked button is read below.
        dialog_ = nullptr;
        box->deleteLater();
        // Only the destructive button deletes. "Abbrechen", Escape or closing the window all count
        // as cancelling.
        if (box->clickedButton() == confirm)
            model_.confirmDelete();
        else
            model_.cancelDelete();
        refresh();
    });
    // open returns at once, so the answer arrives through finished and the event loop is not
    // nested.
    box->open();
}

void PurchasesView::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    // Palette changes caused while refresh runs are skipped, since refresh does its own restyle.
    if (event->type() == QEvent::PaletteChange && !refreshing_)
        restyle();
}

void PurchasesView::restyle() {
    TextRoles::apply(*page_);
    const ColorScheme scheme = StudioAppearance::scheme(this);
    // The icons are drawn in a fixed colour for the current scheme and do not follow the palette,
    // so they are made anew each time.
    for (QPushButton* button : deleteButtons())
        button->setIcon(SymbolIcons::icon("trash", Studio::muted.resolve(scheme)));
}

} // namespace qel
