#include "Orrelin/MainWindow/Search/SavedSearchEditorView.h"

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

QLabel* mutedLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

SavedSearchEditorView::SavedSearchEditorView(Store& store, SavedSearchEditor::Input input,
                                             platform::SystemAppearance* appearance, QWidget* parent)
    : StudioSheet(parent), title_(new QLabel(this)), field_(new StudioTextField(false, this)),
      summary_(nullptr), note_(nullptr), refusal_(nullptr), cancel_(new QPushButton(this)),
      save_(new StudioPrimaryButton(QString(), this)) {
    editor_ = std::make_unique<SavedSearchEditor>(store, std::move(input),
                                                  [this](bool saved) { done(saved ? Accepted : Rejected); });
    setModal(true);
    setFixedWidth(sheetWidth);
    setWindowTitle(editor_->title());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    column->setSizeConstraint(QLayout::SetFixedSize);

    title_->setText(editor_->title());
    title_->setFont(Studio::font(17, QFont::DemiBold));
    column->addWidget(title_);

    auto* line = field_->lineEdit();
    line->setPlaceholderText(SavedSearchEditor::placeholder());
    line->setFont(StudioField::font());
    line->setText(editor_->name());
    setReturnField(line);
    connect(line, &QLineEdit::textChanged, this, [this](const QString& text) {
        editor_->setName(text);
        refresh();
    });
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
    restyle();
    refresh();
}

QLineEdit* SavedSearchEditorView::nameField() const {
    return field_->lineEdit();
}

QPushButton* SavedSearchEditorView::saveButton() const {
    return save_;
}

void SavedSearchEditorView::refresh() {
    save_->setEnabled(editor_->canSave());
    showRefusal(refusal_, editor_->refusal());
}

void SavedSearchEditorView::submit() {
    if (!editor_->submit())
        refresh();
}

void SavedSearchEditorView::returnPressed(bool inField) {
    // Return in the field saves even a name the button refuses; the store judges it.
    if (inField || editor_->canSave())
        submit();
}

void SavedSearchEditorView::escapePressed() {
    editor_->cancel();
}

void SavedSearchEditorView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    setTextColor(title_, Studio::primaryText.resolve(scheme));
    setTextColor(summary_, Studio::muted.resolve(scheme));
    setTextColor(note_, Studio::muted.resolve(scheme));
    setTextColor(refusal_, Studio::accent.resolve(scheme));
}

} // namespace qel
