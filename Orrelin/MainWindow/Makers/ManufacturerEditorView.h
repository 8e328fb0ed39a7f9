#pragma once
// The maker merge sheet: title, note, the common name in the field chrome, the maker filter, the
// list of makers with a checkbox each, the count of chosen makers, and "Abbrechen" and
// "Zusammenfassen". Escape cancels.

#include "Orrelin/MainWindow/Makers/ManufacturerEditor.h"
#include "Orrelin/StyleKit/StudioSheet.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qel {

namespace platform {
class SystemAppearance;
}
class PluginSearchInputField;
class Scheduler;
class StudioPrimaryButton;
class StudioTextField;

class ManufacturerEditorView : public StudioSheet {
    Q_OBJECT
public:
    ManufacturerEditorView(Store& store, Scheduler& scheduler, std::string manufacturer,
                           platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr);
    ~ManufacturerEditorView() override;

    // The main window's way to make the sheet for a maker.
    static std::function<QDialog*(const std::string& manufacturer, QWidget* parent)>
    factory(Store& store, Scheduler& scheduler, platform::SystemAppearance* appearance);

    const ManufacturerEditor& editor() const { return *editor_; }
    QLabel* titleLabel() const { return title_; }
    QLineEdit* nameField() const;
    QLineEdit* filterField() const;
    QScrollArea* list() const { return list_; }
    // The checkbox of a listed maker; none when the filter hides it.
    QCheckBox* checkbox(const QString& maker) const;
    QLabel* noteLabel() const { return note_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* combineButton() const;

    static constexpr int sheetWidth = 490;
    static constexpr int padding = 24;
    static constexpr int spacing = 16;
    static constexpr int listHeight = 230;

protected:
    void escapePressed() override;

private:
    void submit();
    void rebuildRows();
    void refresh();
    void restyle() override;

    std::unique_ptr<ManufacturerEditor> editor_;
    QLabel* title_;
    QLabel* intro_;
    StudioTextField* name_;
    PluginSearchInputField* filter_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowLayout_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* cancel_;
    StudioPrimaryButton* combine_;
};

} // namespace qel
