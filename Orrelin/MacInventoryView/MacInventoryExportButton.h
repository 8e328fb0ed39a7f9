#pragma once
// "Inventar exportieren …": writes this computer's inventory to a JSON file the user chooses, for
// the comparison on another computer; a failed write shows its alert.

#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>

namespace qel {

class Store;

class MacInventoryExportButton : public QPushButton {
    Q_OBJECT
public:
    // The save panel, given the proposed name; none when the user cancels. Tests answer without one.
    using Chooser = std::function<std::optional<QString>(const QString& proposed)>;

    explicit MacInventoryExportButton(Store& store, QWidget* parent = nullptr);

    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    // Runs the save panel and writes the file, or sets the error and shows the alert.
    void exportInventory();

    const std::optional<QString>& exportError() const { return exportError_; }
    void clearExportError();

private:
    void updateEnabled();

    Store& store_;
    Chooser chooser_;
    std::optional<QString> exportError_;
};

} // namespace qel
