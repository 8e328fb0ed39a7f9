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

SavedSearchEditorView::SavedSearchEditorView(Store& store, SavedSearchEditor::Input input,
                                             platform::SystemAppearance* appearance, QWidget* parent)
    : StudioSheet(parent), title_(new QLabel(this)), field_(new StudioTextField(false, this)),
      summary_(nullptr), note_(nullptr), refusal_(nullptr), cancel_(new QPushButton(this)),
      save_(new StudioPrimaryButton(QString(), this)) {
    editor_ = std::make_unique<SavedSearchEditor>(store, std::move(input),
                                                  [this](bool saved) { done(saved ? Accepted : Rejected); });
    auto* column = nameColumn({sheetWidth, padding, spacing}, title_, editor_->title(), field_,
                              SavedSearchEditor::placeholder(), editor_->name(), [this](const QString& text) {
                                  editor_->setName(text);
                                  refresh();
                              });

    summary_ = wrappedLabel(editor_->summary(), Studio::font(12), this);
    column->addWidget(summary_);
    note_ = wrappedLabel(SavedSearchEditor::note(), Studio::caption(), this);
    column->addWidget(note_);
    // Why the store refused the last save; hidden until then.
    refusal_ = wrappedLabel(QString(), Studio::caption(), this);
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
