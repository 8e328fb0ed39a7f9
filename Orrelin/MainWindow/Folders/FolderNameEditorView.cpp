/*
 * Puts the folder-name editor into a sheet and forwards input to it. Edits go to setName(), the
 * primary button and Return to commit(), the cancel button and Escape to cancel(); refresh()
 * brings the button and the refusal text up to date. The editor's close callback ends the dialog,
 * so commit() here does not close it itself.
 */
#include "Orrelin/MainWindow/Folders/FolderNameEditorView.h"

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

FolderNameEditorView::FolderNameEditorView(Store& store, FolderEditorRequest request, Binding<QString> name,
                                           std::function<void()> close,
                                           platform::SystemAppearance* appearance, QWidget* parent)
    : StudioSheet(parent), title_(new QLabel(this)), field_(new StudioTextField(false, this)),
      hint_(wrappedLabel(QString(), Studio::font(12), this)),
      refusal_(wrappedLabel(QString(), Studio::caption(), this)), cancel_(new QPushButton(this)),
      primary_(new StudioPrimaryButton(QString(), this)) {
    // Made before the column, which asks it for the title and name. accept() runs for a cancel as
    // well as a commit, so the dialog result does not tell them apart; the host's callback follows
    // it.
    editor_ = std::make_unique<FolderNameEditor>(store, std::move(request), std::move(name),
                                                 [this, close = std::move(close)] {
                                                     accept();
                                                     if (close)
                                                         close();
                                                 });
    auto* column = nameColumn({sheetWidth, padding, spacing}, title_, editor_->title(), field_,
                              FolderNameEditor::placeholder(), editor_->name(), [this](const QString& text) {
                                  editor_->setName(text);
                                  refresh();
                              });

    // Set once, since the request does not change while the sheet is open.
    hint_->setText(editor_->hint());
    hint_->setVisible(!editor_->hint().isEmpty());
    column->addWidget(hint_);
    // Why the store refused the name; hidden until it does.
    refusal_->setObjectName(QStringLiteral("folder-name-refusal"));
    column->addWidget(refusal_);

    connect(cancel_, &QPushButton::clicked, this, [this] { editor_->cancel(); });
    connect(primary_, &QPushButton::clicked, this, [this] { commit(); });
    column->addLayout(buttonRow(cancel_, primary_, editor_->primaryTitle()));

    // Goes before restyle(), which resolves its colours from the scheme in force.
    if (appearance)
        StudioAppearance::apply(this, *appearance);
    restyle();
    refresh();
}

QLineEdit* FolderNameEditorView::nameField() const {
    return field_->lineEdit();
}

QPushButton* FolderNameEditorView::primaryButton() const {
    return primary_;
}

void FolderNameEditorView::refresh() {
    primary_->setEnabled(editor_->valid());
    showRefusal(refusal_, editor_->refusal());
}

// After a success the close callback has already run, so the controls are refreshed only for a
// refusal or a blank name.
void FolderNameEditorView::commit() {
    if (!editor_->commit())
        refresh();
}

// Ignores whether the key came from the field; a blank name is turned down by the editor's own
// check.
void FolderNameEditorView::returnPressed(bool) {
    commit();
}

void FolderNameEditorView::escapePressed() {
    editor_->cancel();
}

void FolderNameEditorView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    setTextColor(title_, Studio::primaryText.resolve(scheme));
    setTextColor(hint_, Studio::muted.resolve(scheme));
    setTextColor(refusal_, Studio::accent.resolve(scheme));
}

} // namespace qel
