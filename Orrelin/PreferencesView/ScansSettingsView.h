#pragma once
// The Scans and images tab's body drawn as a grouped form over its model; it shows the store's
// state again whenever the store announces a change.

#include "Orrelin/PreferencesView/ScansSettings.h"
#include "Orrelin/StyleKit/SettingsForm.h"

#include <functional>

namespace qel {

class ScansSettingsView : public SettingsForm {
    Q_OBJECT
public:
    // `capturePermission` makes the capture helpers' permission panel; unset leaves its section empty.
    ScansSettingsView(Store& store, const std::function<QWidget*()>& capturePermission,
                      QWidget* parent = nullptr);

    ScansSettings& model() { return model_; }

private:
    ScansSettings model_;
};

} // namespace qel
