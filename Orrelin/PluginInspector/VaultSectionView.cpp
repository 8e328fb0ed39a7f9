#include "Orrelin/PluginInspector/VaultSectionView.h"

#include "Orrelin/PluginInspector/DetailBlock.h"
#include "Orrelin/PluginInspector/VaultEditor.h"
#include "Orrelin/PluginInspector/VaultSection.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace qel {

namespace {

constexpr qreal calloutSize = 12;

ColorScheme schemeOf(const QWidget* widget) {
    return StudioAppearance::scheme(widget);
}

// Gives a widget's role the tone of the palette in the scheme it is drawn in.
void tone(QWidget* widget, QPalette::ColorRole role, const AdaptiveColor& color) {
    const QColor resolved = color.resolve(schemeOf(widget));
    if (widget->palette().color(role) == resolved)
        return;
    QPalette palette = widget->palette();
    palette.setColor(role, resolved);
    widget->setPalette(palette);
}

QVBoxLayout* column(QWidget* holder, int spacing, int vertical = 0) {
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, vertical, 0, vertical);
    layout->setSpacing(spacing);
    return layout;
}

// A small turning-wheel sign of work in progress, drawn still.
class ProgressSign final : public QWidget {
public:
    ProgressSign() { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = Studio::muted.resolve(schemeOf(this));
        const QPointF centre = QRectF(rect()).center();
        for (int i = 0; i < 8; ++i) {
            const qreal angle = i * M_PI / 4;
            QColor spoke = color;
            spoke.setAlphaF(0.25 + 0.75 * i / 7.0);
            painter.setPen(QPen(spoke, 2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * 4,
                             centre + QPointF(std::cos(angle), std::sin(angle)) * 8);
        }
    }
};

// The rounded raised surface behind the confidential notes.
class NotesSurface final : public QFrame {
public:
    NotesSurface() { setMinimumHeight(static_cast<int>(VaultEditor::notesMinimumHeight)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), VaultEditor::notesCornerRadius, VaultEditor::notesCornerRadius);
        painter.fillPath(path, Studio::raised.resolve(schemeOf(this)));
    }
};

// The notes editor asks only for the least height of the notes; it grows with its column.
class NotesEditor final : public QPlainTextEdit {
public:
    QSize sizeHint() const override {
        const int height = static_cast<int>(VaultEditor::notesMinimumHeight - 2 * VaultEditor::notesPadding);
        return {QPlainTextEdit::sizeHint().width(), height};
    }
};

QPushButton* plainButton(const QString& title) {
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Studio::font(13, QFont::Medium));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0; text-align: left; }"));
    return button;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

} // namespace

VaultSectionView::VaultSectionView(VaultSection& section, VaultEditor& editor, QWidget* parent)
    : QWidget(parent), section_(section), editor_(editor) {
    // The card sits in the inspector's scrolling column and takes the height it needs.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const int inset = static_cast<int>(DetailBlock<int>::inset);
    auto* layout = column(this, static_cast<int>(DetailBlock<int>::rowSpacing));
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setAlignment(Qt::AlignTop);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    symbol_ = new QLabel;
    symbol_->setFixedSize(18, 18);
    title_ = new QLabel(section_.shownTitle());
    title_->setFont(Studio::font(DetailBlock<int>::headerPointSize, QFont::DemiBold));
    header->addWidget(symbol_);
    header->addWidget(title_, 1);
    layout->addLayout(header);
    refreshers_.push_back([this] {
        symbol_->setPixmap(QPixmap::fromImage(SymbolIcons::image(section_.symbol(), 16,
                                                                 Studio::accent.resolve(schemeOf(this)),
                                                                 QFont::DemiBold, devicePixelRatioF())));
        tone(title_, QPalette::WindowText, Studio::primaryText);
    });

    // Editing: the hint with the lock button, then the editor.
    editing_ = new QWidget;
    auto* editing = column(editing_, 12);
    auto* bar = new QHBoxLayout;
    auto* hint = new QLabel(localized(VaultSection::editingHint));
    hint->setFont(Studio::font(calloutSize));
    hint->setWordWrap(true);
    lock_ = plainButton(localized(VaultSection::lockTitle));
    connect(lock_, &QPushButton::clicked, this, [this] { section_.pressLock(); });
    bar->addWidget(hint, 1);
    bar->addStretch();
    bar->addWidget(lock_);
    editing->addLayout(bar);
    editing->addWidget(buildEditor());
    refreshers_.push_back([this, hint] {
        tone(hint, QPalette::WindowText, Studio::muted);
        tone(lock_, QPalette::ButtonText, Studio::accent);
    });
    layout->addWidget(editing_);

    // Loading and load failed.
    loading_ = new ProgressSign;
    layout->addWidget(loading_);
    failed_ = new QWidget;
    auto* failed = column(failed_, 0);
    retry_ = plainButton(localized(VaultSection::retryTitle));
    connect(retry_, &QPushButton::clicked, this, [this] { section_.pressRetry(); });
    failed->addWidget(retry_);
    refreshers_.push_back([this] { tone(retry_, QPalette::ButtonText, Studio::accent); });
    layout->addWidget(failed_);

    locked_ = buildLocked();
    layout->addWidget(locked_);

    notice_ = new QLabel;
    notice_->setFont(Studio::font(calloutSize));
    notice_->setWordWrap(true);
    layout->addWidget(notice_);
    refreshers_.push_back([this] { tone(notice_, QPalette::WindowText, Studio::primaryText); });

    section_.changed = [this] { refresh(); };
    refresh();
}

VaultSectionView::~VaultSectionView() {
    section_.changed = nullptr;
    section_.hidden();
}

QWidget* VaultSectionView::buildLocked() {
    auto* page = new QWidget;
    auto* layout = column(page, 12);
    auto* hint = new QLabel(localized(VaultSection::lockedHint));
    hint->setFont(Studio::font(calloutSize));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* controls = new QWidget;
    auto* stack = column(controls, 12);
    unlock_ = new StudioPrimaryButton(section_.primaryTitle());
    connect(unlock_, &QPushButton::clicked, this, [this] { section_.pressUnlock(); });
    otherOptions_ = plainButton(localized(VaultSection::otherOptionsTitle));
    connect(otherOptions_, &QPushButton::clicked, this, [this] { section_.pressOtherOptions(); });
    stack->addWidget(unlock_, 0, Qt::AlignLeft);
    stack->addWidget(otherOptions_, 0, Qt::AlignLeft);
    layout->addWidget(controls);

    refreshers_.push_back([this, hint, controls] {
        tone(hint, QPalette::WindowText, Studio::muted);
        tone(otherOptions_, QPalette::ButtonText, Studio::accent);
        unlock_->setText(section_.primaryTitle());
        const std::string symbol = section_.primarySymbol();
        unlock_->setSymbol(symbol);
        otherOptions_->setVisible(section_.showsOtherOptions());
        controls->setEnabled(section_.unlockControlsEnabled());
    });
    return page;
}

namespace {

// A caption over a field, as the detail fields and the secret fields both have it.
QLabel* caption(const QString& title, std::vector<std::function<void()>>& refreshers) {
    auto* label = new QLabel(title);
    label->setFont(Studio::caption());
    refreshers.push_back([label] { tone(label, QPalette::WindowText, Studio::muted); });
    return label;
}

// Takes the model's text into the field, unless the field already shows it (keeps the cursor).
void show(QLineEdit* field, const std::string& value) {
    const QString text = QString::fromStdString(value);
    if (field->text() != text)
        field->setText(text);
}

QWidget* detailField(DetailField& model, std::vector<std::function<void()>>& refreshers) {
    auto* holder = new QWidget;
    auto* layout = column(holder, static_cast<int>(DetailField::rowSpacing));
    layout->addWidget(caption(model.caption(), refreshers));
    auto* chrome = new StudioTextField(true);
    auto* field = chrome->lineEdit();
    field->setPlaceholderText(model.prompt());
    field->setAccessibleName(model.accessibilityLabel());
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [&model](const QString& text) { model.setText(text.toStdString()); });
    layout->addWidget(chrome);
    refreshers.push_back([&model, field] { show(field, model.text()); });
    return holder;
}

QWidget* secretField(VaultSecretField& model, std::vector<std::function<void()>>& refreshers) {
    auto* holder = new QWidget;
    auto* layout = column(holder, static_cast<int>(VaultSecretField::rowSpacing));
    layout->addWidget(caption(model.caption(), refreshers));
    auto* row = new QHBoxLayout;
    row->setSpacing(static_cast<int>(VaultSecretField::itemSpacing));
    auto* chrome = new StudioTextField(true);
    auto* field = chrome->lineEdit();
    // Masked for good: there is no control that shows the text in clear.
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(model.caption());
    field->setAccessibleName(model.caption());
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [&model](const QString& text) { model.setText(text.toStdString()); });
    auto* paste = plainButton(localized(VaultSecretField::pasteTitle));
    paste->setAccessibleName(model.pasteAccessibilityLabel());
    paste->setObjectName(QStringLiteral("paste"));
    auto* copy = plainButton(localized(VaultSecretField::copyTitle));
    copy->setAccessibleName(model.copyAccessibilityLabel());
    copy->setObjectName(QStringLiteral("copy"));
    QObject::connect(paste, &QPushButton::clicked, paste, [&model] { model.paste(); });
    QObject::connect(copy, &QPushButton::clicked, copy, [&model] { model.copy(); });
    row->addWidget(chrome, 1);
    row->addWidget(paste);
    row->addWidget(copy);
    layout->addLayout(row);
    refreshers.push_back([&model, field, paste, copy] {
        show(field, model.text());
        copy->setEnabled(model.canCopy());
        tone(paste, QPalette::ButtonText, Studio::accent);
        tone(copy, QPalette::ButtonText, Studio::accent);
        paste->setIcon(
            SymbolIcons::icon(VaultSecretField::pasteSymbol, Studio::accent.resolve(schemeOf(paste))));
    });
    return holder;
}

QDateTime dateTime(const Date& date) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(date.secondsSince1970() * 1000)));
}

} // namespace

QWidget* VaultSectionView::buildEditor() {
    auto* editor = new QWidget;
    auto* layout = column(editor, static_cast<int>(VaultEditor::spacing));
    layout->addWidget(detailField(editor_.accountURL, refreshers_));
    layout->addWidget(detailField(editor_.username, refreshers_));
    layout->addWidget(secretField(editor_.password, refreshers_));
    layout->addWidget(secretField(editor_.license, refreshers_));

    // The licence data block.
    auto* extras = new QWidget;
    auto* extra = column(extras, static_cast<int>(VaultEditor::spacing));
    auto heading = [this](const char* title) {
        auto* label = new QLabel(localized(title));
        label->setFont(Studio::headline());
        refreshers_.push_back([label] { tone(label, QPalette::WindowText, Studio::primaryText); });
        return label;
    };
    auto block = [](QWidget* holder) {
        return column(holder, static_cast<int>(VaultEditor::spacing),
                      static_cast<int>(VaultEditor::extrasPadding));
    };
    auto* first = divider();
    extra->addWidget(first);
    extra->addWidget(heading(VaultEditor::licenceHeading));
    auto* licence = new QWidget;
    auto* licenceRows = block(licence);
    licenceRows->addWidget(secretField(editor_.serialNumber, refreshers_));
    licenceRows->addWidget(detailField(editor_.iLokUserID, refreshers_));
    licenceRows->addWidget(detailField(editor_.licenseLocation, refreshers_));
    auto* renewal = new QCheckBox(localized(VaultEditor::renewalTitle));
    connect(renewal, &QCheckBox::clicked, this, [this](bool on) { editor_.renewal.set(on); });
    licenceRows->addWidget(renewal);
    auto* dateRows = new QWidget;
    auto* dates = column(dateRows, static_cast<int>(VaultEditor::spacing));
    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(localized(VaultEditor::dateTitle));
    auto* date = new QDateEdit;
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    date->setAccessibleName(localized(VaultEditor::dateTitle));
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(date);
    dateRow->addStretch();
    dates->addLayout(dateRow);
    auto* dateNote = new QLabel(localized(VaultEditor::dateCaption));
    dateNote->setFont(Studio::caption());
    dates->addWidget(dateNote);
    licenceRows->addWidget(dateRows);
    connect(date, &QDateEdit::dateChanged, this, [this](const QDate& picked) {
        if (refreshing_)
            return;
        // The picker shows the day only; the time of day stays as it was.
        auto binding = editor_.renewalDate();
        const QDateTime before = dateTime(binding.get());
        const QDateTime after(picked, before.time());
        binding.set(Date::fromSecondsSince1970(static_cast<double>(after.toMSecsSinceEpoch()) / 1000.0));
    });
    extra->addWidget(licence);
    auto* second = divider();
    extra->addWidget(second);
    extra->addWidget(heading(VaultEditor::orderHeading));
    auto* order = new QWidget;
    auto* orderRows = block(order);
    orderRows->addWidget(detailField(editor_.customerNumber, refreshers_));
    orderRows->addWidget(detailField(editor_.orderNumber, refreshers_));
    orderRows->addWidget(detailField(editor_.downloadURL, refreshers_));
    orderRows->addWidget(detailField(editor_.supportURL, refreshers_));
    extra->addWidget(order);
    layout->addWidget(extras);
    refreshers_.push_back([this, renewal, dateRows, date, dateLabel, dateNote, first, second] {
        renewal->setChecked(editor_.renewal.get());
        dateRows->setVisible(editor_.showsRenewalDate());
        if (editor_.showsRenewalDate()) {
            const QDate shown = dateTime(editor_.renewalDate().get()).date();
            if (date->date() != shown)
                date->setDate(shown);
        }
        tone(dateNote, QPalette::WindowText, Studio::muted);
        tone(dateLabel, QPalette::WindowText, Studio::primaryText);
        tone(renewal, QPalette::WindowText, Studio::primaryText);
        for (auto* line : {first, second})
            line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                                    .arg(Studio::border.resolve(schemeOf(this)).name()));
    });

    // The confidential notes.
    layout->addWidget(caption(localized(VaultEditor::notesTitle), refreshers_));
    auto* surface = new NotesSurface;
    auto* inner = new QVBoxLayout(surface);
    const int padding = static_cast<int>(VaultEditor::notesPadding);
    inner->setContentsMargins(padding, padding, padding, padding);
    auto* notes = new NotesEditor;
    notes->setFrameShape(QFrame::NoFrame);
    notes->viewport()->setAutoFillBackground(false);
    notes->setAutoFillBackground(false);
    notes->setFont(StudioField::font());
    notes->setAccessibleName(localized(VaultEditor::notesTitle));
    inner->addWidget(notes);
    layout->addWidget(surface);
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] {
        if (refreshing_)
            return;
        editor_.privateNotes.set(notes->toPlainText().toStdString());
    });

    save_ = new StudioPrimaryButton(localized(VaultEditor::saveTitle));
    connect(save_, &QPushButton::clicked, this, [this] { editor_.save(); });
    layout->addWidget(save_, 0, Qt::AlignLeft);
    refreshers_.push_back([this, notes] {
        const QString value = QString::fromStdString(editor_.privateNotes.get());
        if (notes->toPlainText() != value)
            notes->setPlainText(value);
        tone(notes, QPalette::Text, Studio::primaryText);
        save_->setEnabled(editor_.canSave());
    });
    editor->setMinimumWidth(360);
    return editor;
}

void VaultSectionView::refresh() {
    if (refreshing_)
        return;
    refreshing_ = true;
    const auto state = section_.state();
    editing_->setVisible(state == VaultSection::State::editing);
    loading_->setVisible(state == VaultSection::State::loading);
    failed_->setVisible(state == VaultSection::State::loadFailed);
    locked_->setVisible(state == VaultSection::State::locked || state == VaultSection::State::unlocking);
    const QString notice = section_.notice();
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
    for (const auto& refresher : refreshers_)
        refresher();
    refreshing_ = false;
    update();
}

void VaultSectionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeOf(this);
    const qreal radius = DetailBlock<int>::cornerRadius;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, Studio::surface.resolve(scheme));
    painter.setPen(QPen(Studio::border.resolve(scheme), DetailBlock<int>::borderWidth));
    painter.drawPath(card);
}

void VaultSectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    section_.shown();
    refresh();
}

void VaultSectionView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    section_.hidden();
}

void VaultSectionView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !refreshing_)
        refresh();
}

} // namespace qel
