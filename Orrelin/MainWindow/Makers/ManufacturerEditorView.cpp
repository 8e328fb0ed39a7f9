/*
 * Builds the sheet for merging makers and keeps it in step with ManufacturerEditor, which holds
 * the name, filter and ticks. A change of filter calls rebuildRows(), which replaces the row
 * widgets and ends in restyle() and refresh(); a change of name or tick needs refresh() alone.
 * Since the ticks live in the editor, rows can be deleted and made again without losing them. The
 * editor's dismiss callback ends the dialog, with Accepted after a stored merge and Rejected after
 * a cancel.
 */
#include "Orrelin/MainWindow/Makers/ManufacturerEditorView.h"

#include "Orrelin/MainWindow/Search/PluginSearchInputField.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioFieldChrome.h"
#include "Orrelin/StyleKit/StudioPrimaryButtonStyle.h"
#include "Orrelin/StyleKit/StudioSearchField.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qel {

namespace {

// Decodes UTF-8, the form toStdString() writes on the way back.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// Carries the maker's name on its check box, where checkbox() looks for it.
const char* const rowNameProperty = "manufacturer";
// Row labels drawn in the muted colour rather than the primary one.
const char* const mutedProperty = "muted";

} // namespace

ManufacturerEditorView::ManufacturerEditorView(Store& store, Scheduler& scheduler, std::string manufacturer,
                                               platform::SystemAppearance* appearance, QWidget* parent)
    : StudioSheet(parent), title_(new QLabel(this)), intro_(nullptr), name_(new StudioTextField(false, this)),
      cancel_(new QPushButton(this)), combine_(new StudioPrimaryButton(QString(), this)) {
    // Comes first, because the column below asks the editor for its name.
    editor_ = std::make_unique<ManufacturerEditor>(
        store, std::move(manufacturer), [this](bool combined) { done(combined ? Accepted : Rejected); });
    auto* column = nameColumn({sheetWidth, padding, spacing}, title_, localized(ManufacturerEditor::title),
                              name_, localized(ManufacturerEditor::namePlaceholder), qt(editor_->name()),
                              [this](const QString& text) {
                                  editor_->setName(text.toStdString());
                                  refresh();
                              });
    intro_ = wrappedLabel(localized(ManufacturerEditor::intro), Studio::font(13), this);
    // Index 1 makes the intro the second item of the column that nameColumn() returned.
    column->insertWidget(1, intro_);

    PluginSearchInput input;
    input.text = {[this] { return qt(editor_->query()); },
                  [this](const QString& text) {
                      // An edit may arrive here and through textChanged below. Whichever comes
                      // first stores the query; the other finds it equal and does nothing, so the
                      // rows are rebuilt once.
                      if (text.toStdString() == editor_->query())
                          return;
                      editor_->setQuery(text.toStdString());
                      rebuildRows();
                  }};
    input.placeholder = QString::fromUtf8(ManufacturerEditor::filterPlaceholder);
    input.identifier = QString::fromUtf8(ManufacturerEditor::filterIdentifier);
    input.accessibilityLabel = localized(ManufacturerEditor::filterLabel);
    input.fontSize = 13;
    input.fontWeight = QFont::Normal;
    filter_ = new PluginSearchInputField(input, scheduler);
    auto* search =
        new StudioSearchFieldWidget(filter_, true, localized(ManufacturerEditor::filterClearLabel), this);
    search->setFixedWidth(sheetWidth - 2 * padding);
    // The clear button sets the text without an edit; the list follows it too.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.toStdString() != editor_->query()) {
            editor_->setQuery(text.toStdString());
            rebuildRows();
        }
    });
    column->addWidget(search);

    list_ = new QScrollArea(this);
    list_->setObjectName(QStringLiteral("manufacturer-editor-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed size keeps the sheet from jumping while the filter changes the number of rows.
    list_->setFixedSize(sheetWidth - 2 * padding, listHeight);
    list_->viewport()->setAutoFillBackground(false);
    // Stays in place once made; rebuildRows() swaps the lines inside it.
    rows_ = new QWidget;
    rowLayout_ = new QVBoxLayout(rows_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(0);
    list_->setWidget(rows_);
    // The scroll area fills its widget's background; the list shows the sheet's canvas instead.
    rows_->setAutoFillBackground(false);
    column->addWidget(list_);

    note_ = wrappedLabel(QString(), Studio::caption(), this);
    column->addWidget(note_);

    connect(cancel_, &QPushButton::clicked, this, [this] { editor_->cancel(); });
    connect(combine_, &QPushButton::clicked, this, [this] { submit(); });
    column->addLayout(buttonRow(cancel_, combine_, localized(ManufacturerEditor::combineTitle)));

    if (appearance)
        StudioAppearance::apply(this, *appearance);
    // Has to wait until combine_, note_ and the list exist, as it refreshes and colours them.
    rebuildRows();
    restyle();
}

ManufacturerEditorView::~ManufacturerEditorView() = default;

// The returned function keeps references to the store and scheduler and the bare appearance
// pointer, so they must outlive it. A call makes a new sheet; with a parent, Qt deletes it along
// with that parent.
std::function<QDialog*(const std::string&, QWidget*)>
ManufacturerEditorView::factory(Store& store, Scheduler& scheduler, platform::SystemAppearance* appearance) {
    return [&store, &scheduler, appearance](const std::string& manufacturer, QWidget* parent) -> QDialog* {
        return new ManufacturerEditorView(store, scheduler, manufacturer, appearance, parent);
    };
}

QLineEdit* ManufacturerEditorView::nameField() const {
    return name_->lineEdit();
}

QLineEdit* ManufacturerEditorView::filterField() const {
    return filter_;
}

QPushButton* ManufacturerEditorView::combineButton() const {
    return combine_;
}

// Finds makers listed under the current filter; one that is filtered out gives null even if it is
// ticked. The pointer is good until the next rebuildRows().
QCheckBox* ManufacturerEditorView::checkbox(const QString& maker) const {
    for (auto* box : rows_->findChildren<QCheckBox*>())
        if (box->property(rowNameProperty).toString() == maker)
            return box;
    return nullptr;
}

void ManufacturerEditorView::rebuildRows() {
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = rowLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto& row : editor_->rows()) {
        auto* line = new QWidget(rows_);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 3, 0, 3);
        layout->setSpacing(8);

        auto* box = new QCheckBox(line);
        box->setProperty(rowNameProperty, qt(row.name));
        box->setAccessibleName(qt(row.name));
        // Set before the connection, so restoring a tick does not report it as a user's choice.
        box->setChecked(row.selected);
        // Copies the name, since row is gone when the loop moves on. The slot refreshes without
        // rebuilding, because a rebuild would delete the box that is still sending the signal.
        connect(box, &QCheckBox::toggled, this, [this, name = row.name](bool on) {
            editor_->setSelected(name, on);
            refresh();
        });
        layout->addWidget(box, 0, Qt::AlignTop);

        auto* names = new QVBoxLayout;
        names->setSpacing(3);
        auto* title = new QLabel(qt(row.name), line);
        title->setFont(Studio::font(13));
        names->addWidget(title);
        auto* raw = new QLabel(qt(row.rawNames), line);
        raw->setFont(Studio::caption());
        raw->setWordWrap(true);
        // The maker's name label carries no such property, and an unset one reads as false in
        // restyle().
        raw->setProperty(mutedProperty, true);
        names->addWidget(raw);
        layout->addLayout(names, 1);

        QFont digits = Studio::caption();
        digits.setStyleHint(QFont::Monospace);
        auto* count = new QLabel(QString::number(row.count), line);
        count->setFont(digits);
        count->setProperty(mutedProperty, true);
        layout->addWidget(count, 0, Qt::AlignTop);
        rowLayout_->addWidget(line);
    }
    // Takes up the spare height, so two rows stay at the top of the list instead of spreading out.
    rowLayout_->addStretch(1);
    // The labels just made have no scheme colour yet.
    restyle();
    refresh();
}

void ManufacturerEditorView::refresh() {
    combine_->setEnabled(editor_->canCombine());
    note_->setText(qt(editor_->selectionNote()));
}

void ManufacturerEditorView::submit() {
    // A refusal keeps the sheet, the typed name and the choices; the window shows the reason.
    if (!editor_->combine())
        refresh();
}

void ManufacturerEditorView::escapePressed() {
    editor_->cancel();
}

void ManufacturerEditorView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    setTextColor(title_, Studio::primaryText.resolve(scheme));
    setTextColor(intro_, Studio::muted.resolve(scheme));
    setTextColor(note_, Studio::muted.resolve(scheme));
    if (rows_)
        for (auto* label : rows_->findChildren<QLabel*>())
            setTextColor(label,
                         (label->property(mutedProperty).toBool() ? Studio::muted : Studio::primaryText)
                             .resolve(scheme));
}

} // namespace qel
