#pragma once
// The capture batch's report sheet over the main window: title and "Schliessen", the report's
// header lines, the notes, search and result filter, the entries as a painted list (picture,
// name, maker, result, message, "Plugin öffnen") and the copy of the whole report.

#include "Orrelin/CaptureBatch/AUCaptureBatchReportViewModel.h"
#include "Orrelin/StyleKit/StudioSheet.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace qel {

namespace platform {
class SystemAppearance;
}
class AUBatchReportRows;
class StudioSearchFieldWidget;
class StudioSelectWidget;

class AUCaptureBatchReportView : public StudioSheet {
    Q_OBJECT
public:
    AUCaptureBatchReportView(Store& store, Scheduler& scheduler, Pasteboard& pasteboard,
                             AUCaptureBatchReportViewModel::OpenPlugin openPlugin,
                             platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr,
                             QLocale locale = QLocale::system());
    ~AUCaptureBatchReportView() override;

    // The main window's factory of the sheet.
    static std::function<QDialog*(AUCaptureBatchReportViewModel::OpenPlugin, QWidget*)>
    factory(Store& store, Scheduler& scheduler, Pasteboard& pasteboard,
            platform::SystemAppearance* appearance);

    AUCaptureBatchReportViewModel& model() const { return *model_; }
    QListView* listView() const { return list_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* emptyLabel() const { return empty_; }
    // The texts the sheet shows now, top to bottom, the rows' texts included.
    QStringList visibleTexts() const;

protected:
    void restyle() override;

private:
    void refresh();

    std::unique_ptr<AUCaptureBatchReportViewModel> model_;
    AUBatchReportRows* rows_;
    QLabel* title_;
    QLabel* summary_;
    QLabel* mode_;
    QLabel* caption_;
    QLabel* stopReason_;
    QLabel* unfinished_;
    QLabel* deferred_;
    QLabel* privacy_;
    QLineEdit* search_;
    StudioSearchFieldWidget* searchField_;
    StudioSelectWidget* filter_;
    QListView* list_;
    QLabel* empty_;
    QPushButton* close_;
    QPushButton* copy_;
};

} // namespace qel
