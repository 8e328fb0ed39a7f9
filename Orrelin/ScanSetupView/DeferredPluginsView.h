#pragma once
// The deferred plug-ins sheet: title and "Schliessen", the explanation, the list (a painted item
// view following the store), the empty note and "Aufnahmen nachholen …".

#include "Orrelin/ScanSetupView/DeferredPluginsList.h"

#include <QDialog>
#include <memory>

class QLabel;
class QListView;
class QPushButton;

namespace qel {

namespace platform {
class SystemAppearance;
}
class DeferredPluginsRows;

class DeferredPluginsView : public QDialog {
    Q_OBJECT
public:
    DeferredPluginsView(Store& store, std::function<void()> retry,
                        platform::SystemAppearance* appearance = nullptr, QWidget* parent = nullptr,
                        QLocale locale = QLocale::system(), QTimeZone zone = QTimeZone::systemTimeZone());
    ~DeferredPluginsView() override;

    const DeferredPluginsList& list() const { return *list_; }
    QListView* listView() const { return view_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* retryButton() const { return retry_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void restyle();

    std::unique_ptr<DeferredPluginsList> list_;
    DeferredPluginsRows* rows_;
    QLabel* title_;
    QLabel* explanation_;
    QListView* view_;
    QLabel* empty_;
    QPushButton* close_;
    QPushButton* retry_;
};

} // namespace qel
