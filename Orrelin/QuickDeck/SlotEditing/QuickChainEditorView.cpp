#include "Orrelin/QuickDeck/SlotEditing/QuickChainEditorView.h"

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickBubble.h"
#include "Orrelin/QuickDeck/SlotEditing/QuickSlotEditing.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace qel {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

void tint(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// The desktop fonts draw their digits at one width already; this Qt has no switch for the feature.
QFont monospacedDigits(const QFont& base) {
    return base;
}

// The label of the three buttons of a chain row: the symbol alone.
QToolButton* symbolButton(const char* symbol, const QColor& colour, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(SymbolIcons::icon(symbol, colour));
    button->setIconSize(QSize(11, 11));
    button->setFixedSize(18, 18);
    button->setProperty("symbol", QString::fromLatin1(symbol));
    return button;
}

QWidget* hostsContent() {
    auto* content = new QWidget;
    content->setFixedWidth(226);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Effektketten einsetzen"), content);
    title->setFont(Studio::headline());
    column->addWidget(title);
    for (const auto& host : QuickSlotEditing::chainHostTitles()) {
        auto* line = new QLabel(q(host), content);
        line->setFont(Studio::font(12));
        column->addWidget(line);
    }
    auto* note =
        new QLabel(QStringLiteral("Jeder Effekt muss in der gewählten DAW verfügbar sein."), content);
    note->setObjectName("note");
    note->setFont(Studio::caption());
    note->setWordWrap(true);
    column->addWidget(note);
    return content;
}

} // namespace

QuickChainEditorView::QuickChainEditorView(Store& store, QuickDeck& deck, QuickSlotEditing& editing, int slot,
                                           QWidget* parent)
    : QWidget(parent), editing_(editing), deck_(deck), slot_(slot) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);

    auto* field = new StudioTextField(true, this);
    name_ = field->lineEdit();
    name_->setPlaceholderText(QStringLiteral("Name der Kette (erforderlich)"));
    name_->setAccessibleName(QStringLiteral("Name der Kette"));
    column->addWidget(field);
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { editing_.setChainName(text.toStdString()); });

    empty_ = new QLabel(this);
    empty_->setFont(Studio::caption());
    empty_->setWordWrap(true);
    column->addWidget(empty_);
    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsHolder_ = new QWidget;
    rowsHolder_->setAutoFillBackground(false);
    auto* rowsColumn = new QVBoxLayout(rowsHolder_);
    rowsColumn->setContentsMargins(0, 0, 4, 0);
    rowsColumn->setSpacing(3);
    rowsColumn->setAlignment(Qt::AlignTop);
    list_->setWidget(rowsHolder_);
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    count_ = new QLabel(this);
    count_->setFont(monospacedDigits(Studio::caption()));
    footer->addWidget(count_);
    hosts_ = new QToolButton(this);
    hosts_->setText(QStringLiteral("DAWs"));
    hosts_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hosts_->setAutoRaise(true);
    hosts_->setFocusPolicy(Qt::NoFocus);
    hosts_->setFont(Studio::caption());
    hosts_->setAccessibleName(QStringLiteral("DAWs für Effektketten anzeigen"));
    footer->addWidget(hosts_);
    connect(hosts_, &QToolButton::clicked, this, [this] { editing_.setShowChainHosts(true); });
    footer->addStretch(1);
    save_ = new QPushButton(this);
    save_->setFont(Studio::caption());
    footer->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, [this] { editing_.save(); });
    column->addLayout(footer);

    editingObserver_ = editing_.observe([this] { refresh(); });
    deckObserver_ = deck_.observe([this] { refresh(); });
    connect(&store.document(), &LibraryDocument::libraryChanged, this, [this] {
        shownIDs_.clear();
        refresh();
    });
    refresh();
}

QuickChainEditorView::~QuickChainEditorView() {
    editing_.unobserve(editingObserver_);
    deck_.unobserve(deckObserver_);
    delete bubble_.data();
}

void QuickChainEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shownIDs_.clear();
    refresh();
}

void QuickChainEditorView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !refreshing_) {
        shownIDs_.clear();
        refresh();
    }
}

void QuickChainEditorView::rebuildRows() {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    const QColor muted = Studio::muted.resolve(scheme);
    const QColor ink = Studio::primaryText.resolve(scheme);
    // A row's own button may be the one being clicked: the old rows go once the click is over.
    for (auto* old : rowsHolder_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    rows_.clear();
    for (const auto& shown : editing_.chainRows()) {
        auto* line = new QWidget(rowsHolder_);
        line->setFixedHeight(19);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        Row made{};
        made.number = new QLabel(QString::number(shown.index + 1), line);
        made.number->setFont(monospacedDigits(Studio::caption()));
        tint(made.number, muted);
        made.name = new QLabel(q(shown.name), line);
        made.name->setFont(Studio::caption());
        tint(made.name, ink);
        made.up = symbolButton("chevron.up", ink, line);
        made.up->setEnabled(shown.canMoveUp);
        made.up->setAccessibleName(q(shown.name + " nach oben"));
        made.down = symbolButton("chevron.down", ink, line);
        made.down->setEnabled(shown.canMoveDown);
        made.down->setAccessibleName(q(shown.name + " nach unten"));
        made.remove = symbolButton("minus.circle", ink, line);
        made.remove->setAccessibleName(q(shown.name + " entfernen"));
        const std::size_t index = shown.index;
        QuickSlotEditing* model = &editing_;
        connect(made.up, &QToolButton::clicked, this, [model, index] { model->moveUp(index); });
        connect(made.down, &QToolButton::clicked, this, [model, index] { model->moveDown(index); });
        connect(made.remove, &QToolButton::clicked, this, [model, index] { model->remove(index); });
        row->addWidget(made.number);
        row->addWidget(made.name, 1);
        row->addWidget(made.up);
        row->addWidget(made.down);
        row->addWidget(made.remove);
        rowsHolder_->layout()->addWidget(line);
        rows_.push_back(made);
    }
    shownIDs_ = editing_.chainIDs();
}

void QuickChainEditorView::refresh() {
    if (refreshing_)
        return;
    refreshing_ = true;
    const ColorScheme scheme = StudioAppearance::scheme(this);
    const QColor muted = Studio::muted.resolve(scheme);
    const QColor accent = Studio::accent.resolve(scheme);
    const QString name = q(editing_.chainName());
    if (name_->text() != name) {
        const QSignalBlocker quiet(name_);
        name_->setText(name);
    }
    const bool none = editing_.chainIDs().empty();
    empty_->setVisible(none);
    empty_->setText(q(editing_.emptyChainLine()));
    tint(empty_, muted);
    list_->setVisible(!none);
    list_->setFixedHeight(editing_.chainListHeight());
    if (shownIDs_ != editing_.chainIDs() || rows_.size() != editing_.chainIDs().size())
        rebuildRows();
    count_->setVisible(!none);
    count_->setText(q(editing_.countText()));
    count_->setAccessibleName(q(editing_.countLabel()));
    hosts_->setIcon(SymbolIcons::icon("info.circle", accent));
    tint(hosts_, accent);
    save_->setText(q(editing_.saveTitle(slot_)));
    save_->setEnabled(editing_.canSave());

    if (editing_.showChainHosts() && !bubble_) {
        QuickSlotEditing* model = &editing_;
        bubble_ = new QuickBubble(hosts_, hostsContent(), [model] { model->setShowChainHosts(false); });
        if (auto* note = bubble_->findChild<QLabel*>("note"))
            tint(note, muted);
    } else if (!editing_.showChainHosts() && bubble_) {
        bubble_->hide();
        bubble_->deleteLater();
        bubble_.clear();
    }
    refreshing_ = false;
}

} // namespace qel
