#pragma once
// The folder-name sheet: title, the name field in the field chrome, the hint for the plug-ins that
// go in, the store's reason after a refusal, and "Abbrechen" and "Anlegen"/"Sichern". Return and
// the primary button commit a valid name; Escape cancels.

#include "Orrelin/MainWindow/Folders/FolderNameEditor.h"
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

class FolderNameEditorView : public StudioSheet {
    Q_OBJECT
public:
    // `close` is the host's: it clears the request (and so ends the sheet). With the desktop's
    // appearance the sheet applies the appearance setting itself, as sheets do.
    FolderNameEditorView(Store& store, FolderEditorRequest request, Binding<QString> name,
                         std::function<void()> close, platform::SystemAppearance* appearance = nullptr,
                         QWidget* parent = nullptr);

    const FolderNameEditor& editor() const { return *editor_; }
    QLabel* titleLabel() const { return title_; }
    QLineEdit* nameField() const;
    QLabel* hintLabel() const { return hint_; }
    QLabel* refusalLabel() const { return refusal_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* primaryButton() const;

    static constexpr int sheetWidth = 440;
    static constexpr int padding = 24;
    static constexpr int spacing = 18;

protected:
    void returnPressed(bool inField) override;
    void escapePressed() override;

private:
    void commit();
    void refresh();
    void restyle() override;

    std::unique_ptr<FolderNameEditor> editor_;
    QLabel* title_;
    StudioTextField* field_;
    QLabel* hint_;
    QLabel* refusal_;
    QPushButton* cancel_;
    StudioPrimaryButton* primary_;
};

} // namespace qel
