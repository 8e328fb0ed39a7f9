#pragma once
// The sheet "Herstellerrecherche": the last maker image lookup with its summary, a result filter,
// a search, one row per plug-in with its result, message, source link and "Plugin öffnen", and a
// button that copies the whole report. Rows recorded by a running lookup appear while it is open.

#include "Orrelin/ImageLookupReportView/ImageLookupReportViewModel.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qel {

namespace platform {
class SystemAppearance;
}
class StudioSelectModel;
class StudioSelectWidget;

class ImageLookupReportView : public QDialog {
    Q_OBJECT
public:
    ImageLookupReportView(Store& store, Pasteboard& pasteboard,
                          ImageLookupReportViewModel::OpenPlugin openPlugin,
                          platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr,
                          QLocale locale = QLocale::system(), QTimeZone zone = QTimeZone::systemTimeZone());
    ~ImageLookupReportView() override;

    ImageLookupReportViewModel& model() { return *model_; }
    QLineEdit* searchField() const { return search_; }
    StudioSelectWidget* filterSelect() const { return filter_; }
    QLabel* summaryLabel() const { return summary_; }
    QLabel* captionLabel() const { return caption_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* copyButton() const { return copy_; }
    // The rows shown, top to bottom.
    QList<QWidget*> rows() const;
    // The "Plugin öffnen" button of a shown row.
    static QPushButton* openButton(QWidget* row);

    void setFilter(const std::string& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    std::shared_ptr<StudioSelectModel> filterModel();
    void rebuildRows();
    QWidget* makeRow(const ImageLookupEntry& entry);
    void restyle();

    std::unique_ptr<ImageLookupReportViewModel> model_;
    std::vector<ImageLookupEntry> shown_;
    QLabel* title_;
    QPushButton* close_;
    QLabel* summary_;
    QLabel* caption_;
    QLineEdit* search_;
    StudioSelectWidget* filter_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QLabel* empty_;
    QPushButton* copy_;
    QLabel* hint_;
};

} // namespace qel
