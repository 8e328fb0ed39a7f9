#pragma once
// The platform field of a plug-in search input: borderless, transparent, in the system font of the
// input's size and weight, in the label colour of its scheme.

#include "Orrelin/MainWindow/Search/PluginSearchInput.h"

#include <QLineEdit>
#include <memory>

namespace qel {

class Scheduler;

class PluginSearchInputField : public QLineEdit {
    Q_OBJECT
public:
    // Font, identifier and accessibility label are taken from `input` here only.
    PluginSearchInputField(PluginSearchInput input, Scheduler& scheduler, QWidget* parent = nullptr);

    // The caller's description changed: shows its text and placeholder and, for a new focus
    // request, takes the focus one turn later.
    void update(PluginSearchInput input);

    const PluginSearchInputCoordinator& coordinator() const { return *coordinator_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void queueFocus(const Uuid& request);
    void restyle();

    Scheduler& scheduler_;
    std::shared_ptr<PluginSearchInputCoordinator> coordinator_;
};

} // namespace qel
