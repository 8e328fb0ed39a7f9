#pragma once
// The General tab's body drawn as a grouped form over its model.

#include "Orrelin/PreferencesView/GeneralSettings.h"
#include "Orrelin/StyleKit/SettingsForm.h"

#include <functional>

namespace qel {

class GeneralSettingsView : public SettingsForm {
    Q_OBJECT
public:
    // `inventoryExport` makes the inventory export button of the library section; unset leaves its
    // place empty.
    GeneralSettingsView(Store& store, GeneralSettingsServices services,
                        const std::function<QWidget*()>& inventoryExport, QWidget* parent = nullptr);

    GeneralSettings& model() { return model_; }

private:
    GeneralSettings model_;
};

} // namespace qel
