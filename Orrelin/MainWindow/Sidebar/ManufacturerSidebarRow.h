#pragma once
// The row of one maker in the sidebar: its name, its number of plug-ins and the star that pins it
// to the top of the list. The star shows for a favourite always and for the others only while the
// pointer is over the row. The row knows nothing of the store: the caller passes the favourite
// state and what the star does, and rebuilds the row with the new state.

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QColor>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>

namespace qel {

class ManufacturerSidebarRow {
public:
    ManufacturerSidebarRow(std::string name, std::size_t count, bool favorite, std::function<void()> toggle)
        : name_(std::move(name)), count_(count), favorite_(favorite), toggle_(std::move(toggle)) {}

    static constexpr double spacing = 6;
    static constexpr double minimumGap = 4;

    const std::string& name() const { return name_; }
    std::size_t count() const { return count_; }
    bool favorite() const { return favorite_; }

    bool hovering() const { return hovering_; }
    // The whole row rectangle is the hover area.
    void setHovering(bool hovering) { hovering_ = hovering; }

    bool showsStar() const { return favorite_ || hovering_; }
    std::string starSymbol() const { return favorite_ ? "star.fill" : "star"; }
    // The system yellow for a favourite, the muted colour otherwise.
    QColor starColor(ColorScheme scheme) const;
    QString starHelp() const;
    QString starAccessibilityLabel() const;
    // The star was clicked: only the caller changes the state.
    void pressStar() const {
        if (toggle_)
            toggle_();
    }

private:
    std::string name_;
    std::size_t count_;
    bool favorite_;
    std::function<void()> toggle_;
    bool hovering_ = false;
};

} // namespace qel
