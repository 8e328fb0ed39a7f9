#include "Orrelin/PurchasesView/PurchaseEditorView.h"

#include "Orrelin/PurchasesView/PurchaseDates.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StudioSearchField.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qel {

namespace {

QLabel* captionOver(QVBoxLayout* column, const char* text) {
    auto* label = new QLabel(localized(text));
    label->setFont(Studio::caption());
    column->addWidget(label);
    return label;
}

void styleField(StudioTextField* field, const char* placeholder, const char* accessibleName,
                const std::string& text) {
    QLineEdit* line = field->lineEdit();
    line->setPlaceholderText(localized(placeholder));
    line->setAccessibleName(localized(accessibleName));
    line->setFont(StudioField::font());
    line->setText(QString::fromStdString(text));
}

} // namespace

int PurchaseEditorView::sheetHeight(std::optional<int> screenHeight) {
    if (!screenHeight)
        return tallest;
    return std::min(*screenHeight - 90, tallest);
}

PurchaseEditorView::PurchaseEditorView(Store& store, std::optional<std::string> initialProduct,
                                       std::optional<Purchase> existing, Date now,
                                       platform::SystemAppearance* appearance, QWidget* parent)
    : StudioSheet(parent) {
    editor_ = std::make_unique<PurchaseEditor>(store, std::move(initialProduct), std::move(existing), now,
                                               [this](bool saved) { done(saved ? Accepted : Rejected); });
    setModal(true);
    setWindowTitle(editor_->heading());
    const QScreen* screen =
        parent && parent->window()->screen() ? parent->window()->screen() : QGuiApplication::primaryScreen();
    setFixedSize(sheetWidth, sheetHeight(screen ? std::optional<int>(screen->availableGeometry().height())
                                                : std::nullopt));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);

    // 1. The heading.
    heading_ = new QLabel(editor_->heading(), this);
    heading_->setFont(Studio::font(17, QFont::DemiBold));
    column->addWidget(heading_);

    // 2. The name.
    title_ = new StudioTextField(false, this);
    styleField(title_, "Bezeichnung, z. B. Studio Bundle", "Bezeichnung", editor_->title());
    column->addWidget(title_);

    // 3. Amount, currency and date.
    auto* values = new QHBoxLayout;
    values->setSpacing(spacing);
    auto* amountColumn = new QVBoxLayout;
    amountColumn->setSpacing(4);
    captions_.push_back(captionOver(amountColumn, "Bezahlt inkl. Steuern"));
    amount_ = new StudioTextField(false, this);
    styleField(amount_, "0.00", "Gesamtbetrag", editor_->amount());
    amountColumn->addWidget(amount_);
    values->addLayout(amountColumn, 1);

    auto* currencyColumn = new QVBoxLayout;
    currencyColumn->setSpacing(4);
    captions_.push_back(captionOver(currencyColumn, "Währung"));
    currency_ = new StudioTextField(false, this);
    styleField(currency_, "CHF", "Währung", editor_->currency());
    currency_->setFixedWidth(currencyWidth);
    currencyColumn->addWidget(currency_);
    values->addLayout(currencyColumn);

    auto* dateColumn = new QVBoxLayout;
    dateColumn->setSpacing(4);
    captions_.push_back(captionOver(dateColumn, "Kaufdatum"));
    date_ = new QDateEdit(PurchaseDates::localDateTime(editor_->date()).date(), this);
    date_->setCalendarPopup(true);
    date_->setAccessibleName(localized("Kaufdatum"));
    date_->setMinimumHeight(StudioFieldChrome::metrics(false).height);
    dateColumn->addWidget(date_);
    values->addLayout(dateColumn);
    column->addLayout(values);

    // 4. A divider.
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);

    // 5. "Plugins zuordnen" and "Nur Auswahl".
    auto* assign = new QHBoxLayout;
    auto* assignTitle = new QLabel(localized("Plugins zuordnen"), this);
    assignTitle->setFont(Studio::headline());
    assign->addWidget(assignTitle);
    assign->addStretch(1);
    selectedOnly_ = new QCheckBox(this);
    assign->addWidget(selectedOnly_);
    column->addLayout(assign);

    // 6. The hint.
    hint_ =
        wrappedLabel(localized("Für ein Bundle wählst du alle enthaltenen Plugins. Der Betrag zählt einmal."),
                     Studio::font(12), this);
    column->addWidget(hint_);

    // 7. The search.
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(localized("Plugin oder Hersteller suchen"));
    searchChrome_ = new StudioSearchFieldWidget(search_, false, localized("Suche leeren"), this);
    column->addWidget(searchChrome_);

    // 8. The picker, with the text over it while it lists nothing.
    list_ = new QListWidget(this);
    list_->setMinimumHeight(listMinimumHeight);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setUniformItemSizes(true);
    column->addWidget(list_, 1);
    empty_ = new QLabel(list_);
    empty_->setFont(Studio::font(12));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    list_->installEventFilter(this);

    // 9. The earlier assignments.
    earlier_ = wrappedLabel(QString(), Studio::caption(), this);
    column->addWidget(earlier_);

    // 10. The message line.
    messageRow_ = new QWidget(this);
    auto* messageLayout = new QHBoxLayout(messageRow_);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(6);
    messageSymbol_ = new QLabel(messageRow_);
    messageSymbol_->setFixedSize(16, 16);
    message_ = wrappedLabel(QString(), Studio::font(12), messageRow_);
    messageLayout->addWidget(messageSymbol_, 0, Qt::AlignTop);
    messageLayout->addWidget(message_, 1);
    column->addWidget(messageRow_);

    // 11. The buttons.
    cancel_ = new QPushButton(this);
    save_ = new StudioPrimaryButton(QString(), this);
    auto* buttons = buttonRow(cancel_, save_, localized("Kauf speichern"));
    cancel_->setText(localized("Abbrechen"));
    column->addLayout(buttons);

    connect(title_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        editor_->setTitle(text.toStdString());
        refresh();
    });
    connect(amount_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        editor_->setAmount(text.toStdString());
        refresh();
    });
    connect(currency_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        editor_->setCurrency(text.toStdString());
        refresh();
    });
    connect(date_, &QDateEdit::dateChanged, this, [this](const QDate& picked) {
        editor_->setDate(PurchaseDates::withDay(editor_->date(), picked));
    });
    connect(selectedOnly_, &QCheckBox::toggled, this, [this](bool on) {
        if (refreshing_)
            return;
        editor_->setSelectedOnly(on);
        refresh();
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        editor_->setSearch(text);
        refresh();
    });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (refreshing_)
            return;
        editor_->setTicked(item->data(Qt::UserRole).toString().toStdString(),
                           item->checkState() == Qt::Checked);
        refresh();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { editor_->cancel(); });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (!editor_->save())
            refresh();
    });

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    title_->lineEdit()->setFocus(Qt::OtherFocusReason);
    refresh();
    restyle();
}

PurchaseEditorView::~PurchaseEditorView() = default;

QLineEdit* PurchaseEditorView::titleField() const {
    return title_->lineEdit();
}

QLineEdit* PurchaseEditorView::amountField() const {
    return amount_->lineEdit();
}

QLineEdit* PurchaseEditorView::currencyField() const {
    return currency_->lineEdit();
}

QPushButton* PurchaseEditorView::saveButton() const {
    return save_;
}

void PurchaseEditorView::refresh() {
    refreshing_ = true;
    selectedOnly_->setText(editor_->selectedOnlyLabel());
    selectedOnly_->setChecked(editor_->selectedOnly());
    selectedOnly_->setEnabled(editor_->canToggleSelectedOnly());
    refreshList();
    const auto caption = editor_->earlierAssignmentsCaption();
    earlier_->setVisible(caption.has_value());
    earlier_->setText(caption.value_or(QString()));
    const auto message = editor_->message();
    messageRow_->setVisible(message.has_value());
    message_->setText(message ? message->text : QString());
    save_->setEnabled(editor_->canSave());
    refreshing_ = false;
    restyle();
}

void PurchaseEditorView::refreshList() {
    const auto rows = editor_->rows();
    // Rebuilt only when the listed plug-ins change, so the scroll position stays while ticking.
    bool same = list_->count() == static_cast<int>(rows.size());
    for (int i = 0; same && i < list_->count(); ++i)
        same = list_->item(i)->data(Qt::UserRole).toString().toStdString() ==
               rows[static_cast<std::size_t>(i)].pluginID;
    if (!same) {
        list_->clear();
        for (const auto& row : rows) {
            auto* item = new QListWidgetItem(row.label, list_);
            item->setData(Qt::UserRole, QString::fromStdString(row.pluginID));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(rows[static_cast<std::size_t>(i)].ticked ? Qt::Checked : Qt::Unchecked);
    empty_->setVisible(rows.empty());
    empty_->setText(editor_->emptyListText());
    empty_->setGeometry(list_->rect().adjusted(12, 0, -12, 0));
}

bool PurchaseEditorView::eventFilter(QObject* watched, QEvent* event) {
    // The text over the empty list follows the list's size.
    if (watched == list_ && event->type() == QEvent::Resize)
        empty_->setGeometry(list_->rect().adjusted(12, 0, -12, 0));
    return StudioSheet::eventFilter(watched, event);
}

void PurchaseEditorView::returnPressed(bool) {
    if (editor_->canSave() && !editor_->save())
        refresh();
}

void PurchaseEditorView::escapePressed() {
    editor_->cancel();
}

void PurchaseEditorView::restyle() {
    if (!heading_)
        return;
    const auto scheme = StudioAppearance::scheme(this);
    const QColor primary = Studio::primaryText.resolve(scheme);
    const QColor muted = Studio::muted.resolve(scheme);
    setTextColor(heading_, primary);
    for (QLabel* caption : captions_)
        setTextColor(caption, primary);
    setTextColor(hint_, muted);
    setTextColor(empty_, muted);
    setTextColor(earlier_, muted);
    const auto message = editor_ ? editor_->message() : std::nullopt;
    const bool error = message && message->error;
    const QColor tone = error ? QColor(0xE0, 0x7B, 0x00) : muted;
    setTextColor(message_, error ? tone : primary);
    const qreal ratio = devicePixelRatioF();
    messageSymbol_->setPixmap(QPixmap::fromImage(SymbolIcons::image(
        error ? "exclamationmark.triangle" : "info.circle", 14, tone, QFont::Normal, ratio)));
}

} // namespace qel
