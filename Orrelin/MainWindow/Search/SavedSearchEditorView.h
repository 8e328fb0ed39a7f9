#pragma once
// The saved-search sheet: title, the name field in the field chrome, the conditions, the note, and
// "Abbrechen" and "Speichern". Return in the field saves at once; Return elsewhere only while
// "Speichern" is enabled; Escape cancels.

#include "Orrelin/MainWindow/Search/SavedSearchEditor.h"
#include "Orrelin/StyleKit/StudioSheet.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qel {

namespace platform {
class SystemAppearance;
}
class StudioPrimaryButton;
class StudioTextField;

class SavedSearchEditorView : public StudioSheet {
    Q_OBJECT
public:
    // With the desktop's appearance the sheet applies the appearance setting itself, as sheets do.
    SavedSearchEditorView(Store& store, SavedSearchEditor::Input input,
                          platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr);

    const SavedSearchEditor& editor() const { return *editor_; }
    QLabel* titleLabel() const { return title_; }
    QLineEdit* nameField() const;
    QLabel* summaryLabel() const { return summary_; }
    QLabel* noteLabel() const { return note_; }
    QLabel* refusalLabel() const { return refusal_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const;

    static constexpr int sheetWidth = 490;
    static constexpr int padding = 24;
    static constexpr int spacing = 18;

protected:
    void returnPressed(bool inField) override;
    void escapePressed() override;

private:
    void submit();
    void refresh();
    void restyle() override;

    std::unique_ptr<SavedSearchEditor> editor_;
    QLabel* title_;
    StudioTextField* field_;
    QLabel* summary_;
    QLabel* note_;
    QLabel* refusal_;
    QPushButton* cancel_;
    StudioPrimaryButton* save_;
};

} // namespace qel
