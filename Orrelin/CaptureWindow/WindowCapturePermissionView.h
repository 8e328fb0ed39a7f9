#pragma once
// The capture permission panel of the scan settings: the application's screen-recording
// permission and one row per capture helper, each granted or with its request button. Every time
// it is shown it asks again.

#include "Orrelin/CaptureWindow/WindowCapturePermission.h"

#include <QWidget>
#include <map>
#include <string>

class QLabel;
class QPushButton;

namespace qel {

class WindowCapturePermissionView final : public QWidget {
    Q_OBJECT
public:
    WindowCapturePermissionView(Store& store, platform::Permissions& permissions,
                                CapturePermissionQuery query, QWidget* parent = nullptr);

    WindowCapturePermission& model() { return model_; }
    QPushButton* applicationButton() const { return application_; }
    // The helper's request button, or its "Freigegeben" label once granted.
    QPushButton* requestButton(const std::string& helper) const { return rows_.at(helper).button; }
    QLabel* grantedLabel(const std::string& helper) const { return rows_.at(helper).granted; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QPushButton* button;
        QLabel* granted;
        QLabel* symbol;
    };
    void refresh();
    void applyScheme();

    WindowCapturePermission model_;
    QPushButton* application_;
    std::map<std::string, Row> rows_;
    QList<QLabel*> secondary_;
};

} // namespace qel
