/*
 * A modal sheet for naming a saved search. The rules live in the SavedSearchEditor: each text
 * change is passed to it, and refresh() then reads back whether saving is allowed and which
 * refusal to show. The buttons, Return and Escape lead to the editor's submit() or cancel(), and
 * the callback handed to the editor at construction closes the dialog with Accepted or Rejected.
 */
#include "Orrelin/MainWindow/SavedSearchEditorSheet.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioField.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

namespace {

// Sets font and wrapping only; the colour follows in restyle(), since it depends on the scheme in
// force.
QLabel* mutedLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

SavedSearchEditorSheet::SavedSearchEditorSheet(Store& store, SavedSearchEditor::Input input,
                                               platform::SystemAppearance* appearance, QWidget* parent)
    : StudioSheet(parent), title_(new QLabel(this)), field_(new StudioTextField(false, this)),
      summary_(nullptr), note_(nullptr), refusal_(nullptr), cancel_(new QPushButton(this)),
      save_(new StudioPrimaryButton(QString(), this)) {
    // Must come first in the body, because the title, the name, the summary and refresh() all read
    // from the editor. The sheet owns it, so the captured `this` is valid for as long as the
    // editor exists.
    editor_ = std::make_unique<SavedSearchEditor>(store, std::move(input), [this](bool saved) { done(saved ? Accepted : Rejected); });
    setModal(true);
    setFixedWidth(sheetWidth);
    setWindowTitle(editor_->title());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    // Keeps the sheet at the layout's size hint, so its height follows the labels as their text or
    // visibility changes.
    column->setSizeConstraint(QLayout::SetFixedSize);

    title_->setText(editor_->title());
    title_->setFont(Studio::font(17, QFont::DemiBold));
    column->addWidget(title_);

    auto* line = field_->lineEdit();
    line->setPlaceholderText(SavedSearchEditor::placeholder());
    line->setFont(StudioField::font());
    // Filled before textChanged is connected, so the starting name does not run refresh() while
    // save_ is set up but refusal_ is still null.
    line->setText(editor_->name());
    line->installEventFilter(this);
    connect(line, &QLineEdit::textChanged, this, [this](const QString& text) {
        editor_->setName(text);
        refresh();
    });
    // With the padding on both sides the column comes to sheetWidth again, matching the fixed
    // width set above.
    field_->setFixedWidth(sheetWidth - 2 * padding);
    column->addWidget(field_);

    summary_ = mutedLabel(editor_->summary(), Studio::font(12), this);
    column->addWidget(summary_);
    note_ = mutedLabel(SavedSearchEditor::note(), Studio::caption(), this);
    column->addWidget(note_);
    // Why the store refused the last save; hidden until then.
    refusal_ = mutedLabel(QString(), Studio::caption(), this);
    refusal_->setObjectName(QStringLiteral("saved-search-refusal"));
    column->addWidget(refusal_);

    connect(cancel_, &QPushButton::clicked, this, [this] { editor_->cancel(); });
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
    column->addLayout(buttonRow(cancel_, save_, QStringLiteral("Speichern")));

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    // Runs after the appearance is applied, because the colours are resolved from the scheme found
    // then. refresh() follows once every label and button exists, and gives Save its first enabled
    // state.
    restyle();
    refresh();
}

QLineEdit* SavedSearchEditorSheet::nameField() const {
    return field_->lineEdit();
}

QPushButton* SavedSearchEditorSheet::saveButton() const {
    return save_;
}

void SavedSearchEditorSheet::refresh() {
    save_->setEnabled(editor_->canSave());
    showRefusal(refusal_, editor_->refusal());
}

// On false, refresh() brings the editor's refusal into view. On true nothing is touched here,
// since closing is left to the editor's callback.
void SavedSearchEditorSheet::submit() {
    if (!editor_->submit())
        refresh();
}

bool SavedSearchEditorSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_->lineEdit() && event->type() == QEvent::KeyPress &&
        isReturn(*static_cast<QKeyEvent*>(event))) {
        // Return in the field saves even a name the button refuses; the store judges it.
        submit();
        // Consuming the key keeps it from the line edit and from keyPressEvent(), so one press
        // cannot submit twice.
        return true;
    }
    return StudioSheet::eventFilter(watched, event);
}

// Handles Return and Escape that no child widget consumed. Unlike Return in the name field, Return
// here submits only while Save would be enabled, yet it is accepted either way so that it does not
// travel on to the base class.
void SavedSearchEditorSheet::keyPressEvent(QKeyEvent* event) {
    if (isReturn(*event)) {
        if (editor_->canSave())
            submit();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same path as the Cancel button, so the editor learns of it.
        editor_->cancel();
        event->accept();
        return;
    }
    StudioSheet::keyPressEvent(event);
}

void SavedSearchEditorSheet::showEvent(QShowEvent* event) {
    StudioSheet::showEvent(event);
    field_->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void SavedSearchEditorSheet::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    setTextColor(title_, Studio::primaryText.resolve(scheme));
    setTextColor(summary_, Studio::muted.resolve(scheme));
    setTextColor(note_, Studio::muted.resolve(scheme));
    setTextColor(refusal_, Studio::accent.resolve(scheme));
}

} // namespace qel
