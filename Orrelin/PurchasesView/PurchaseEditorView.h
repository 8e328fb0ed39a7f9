#pragma once
// The purchase editor sheet: the heading, the name, amount, currency and date, the plug-in picker
// with "Nur Auswahl", search and the earlier assignments, the message line and "Abbrechen" and
// "Kauf speichern". Return saves only while the receipt can be saved; Escape cancels.

#include "Orrelin/PurchasesView/PurchaseEditor.h"
#include "Orrelin/StyleKit/StudioSheet.h"

#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace qel {

namespace platform {
class SystemAppearance;
}
class StudioPrimaryButton;
class StudioSearchFieldWidget;
class StudioTextField;

class PurchaseEditorView : public StudioSheet {
    Q_OBJECT
public:
    // `now` is the date a new receipt starts with. With the desktop's appearance the sheet applies
    // the appearance setting itself.
    PurchaseEditorView(Store& store, std::optional<std::string> initialProduct,
                       std::optional<Purchase> existing, Date now,
                       platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr);
    ~PurchaseEditorView() override;

    const PurchaseEditor& editor() const { return *editor_; }

    QLabel* headingLabel() const { return heading_; }
    QLineEdit* titleField() const;
    QLineEdit* amountField() const;
    QLineEdit* currencyField() const;
    QDateEdit* dateField() const { return date_; }
    QCheckBox* selectedOnlyToggle() const { return selectedOnly_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* pluginList() const { return list_; }
    QLabel* emptyListLabel() const { return empty_; }
    QLabel* earlierAssignmentsLabel() const { return earlier_; }
    QLabel* messageLabel() const { return message_; }
    QLabel* messageSymbol() const { return messageSymbol_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const;

    static constexpr int sheetWidth = 560;
    static constexpr int padding = 24;
    static constexpr int spacing = 12;
    static constexpr int tallest = 625;
    static constexpr int listMinimumHeight = 84;
    static constexpr int currencyWidth = 90;

    // The visible height of the screen less 90, at most 625; 625 without a screen.
    static int sheetHeight(std::optional<int> screenHeight);

protected:
    void returnPressed(bool inField) override;
    void escapePressed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void refreshList();
    void restyle() override;

    std::unique_ptr<PurchaseEditor> editor_;
    QLabel* heading_ = nullptr;
    StudioTextField* title_ = nullptr;
    StudioTextField* amount_ = nullptr;
    StudioTextField* currency_ = nullptr;
    QDateEdit* date_ = nullptr;
    QCheckBox* selectedOnly_ = nullptr;
    QLabel* hint_ = nullptr;
    QLineEdit* search_ = nullptr;
    StudioSearchFieldWidget* searchChrome_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* earlier_ = nullptr;
    QLabel* messageSymbol_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* messageRow_ = nullptr;
    QPushButton* cancel_ = nullptr;
    StudioPrimaryButton* save_ = nullptr;
    std::vector<QLabel*> captions_;
    bool refreshing_ = false;
};

} // namespace qel
