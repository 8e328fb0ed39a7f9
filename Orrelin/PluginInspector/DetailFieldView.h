#pragma once
// A DetailField on screen: a muted caption over a borderless single-line field in the kit's chrome.
// Typing goes straight through the field's binding.

#include "Orrelin/PluginInspector/DetailField.h"

#include <QWidget>

class QLineEdit;

namespace qel {

class DetailFieldView : public QWidget {
public:
    explicit DetailFieldView(DetailField field, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    // Follows the bound text unless the user is typing it.
    void follow();

    // The palette role property the inspector colours its labels by.
    static constexpr const char* roleProperty = "studioRole";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DetailField field_;
    QLineEdit* edit_;
    QWidget* frame_;
};

} // namespace qel
