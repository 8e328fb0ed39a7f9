#pragma once
// The question where a Cubase or Nuendo insert goes, after the bridge made an end-of-chain or
// between-slots offer: title, explanation, one button per destination with tooltip and shortcut,
// and "Abbrechen". Built, not shown: the caller runs it and maps the pressed button.

#include "PluginCore/Insert/DAWPermissionGuide.h"
#include "PluginCore/Insert/SteinbergEndOffer.h"

#include <QMessageBox>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class SteinbergInsertDialog {
public:
    enum class Destination { end, between, openPermissionSettings };

    struct Button {
        std::string label;
        // A key sequence in Qt's portable text ("Ctrl+1" is Command-1 on the Mac); empty for none.
        std::string shortcut;
        std::string tooltip;
        std::optional<Destination> destination;
        bool operator==(const Button&) const = default;
    };

    SteinbergInsertDialog(const std::string& plugin, const std::string& detail, std::optional<int> endSlot,
                          std::optional<int> betweenSlot, int shiftCount,
                          std::optional<DAWPermissionGuide> missingPermission);
    // The arguments the quick launcher takes from a pending offer.
    static SteinbergInsertDialog forOffer(const std::string& plugin, const SteinbergEndOffer& offer);

    const std::string& title() const { return title_; }
    const std::string& informativeText() const { return informative_; }
    const std::vector<Button>& buttons() const { return buttons_; }
    // The destination of each button but the last, in button order.
    const std::vector<Destination>& destinations() const { return destinations_; }

    // The alert for these texts; its buttons in the order above, the last one on Escape.
    std::unique_ptr<QMessageBox> makeAlert(QWidget* parent = nullptr) const;
    // The destination of the button pressed in an alert made by makeAlert; none for "Abbrechen"
    // and any other way of closing.
    std::optional<Destination> destination(const QMessageBox& alert) const;

    static constexpr const char* cancelledMessage = "Einsetzen abgebrochen.";
    static constexpr const char* permissionMessage = "Klicke nach der Freigabe erneut auf das Plus.";

private:
    std::string title_;
    std::string informative_;
    std::vector<Button> buttons_;
    std::vector<Destination> destinations_;
};

} // namespace qel
