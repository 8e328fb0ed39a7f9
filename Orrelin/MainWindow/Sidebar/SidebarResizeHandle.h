#pragma once
// The thin strip that resizes a column (the sidebar, the plug-in list beside the details): drags and
// assistive adjustments write the new width straight into the caller's binding, never below 240 and
// never above the caller's maximum.

#include "Orrelin/StyleKit/Binding.h"

#include <QString>
#include <functional>
#include <optional>

namespace qel {

class SidebarResizeHandle {
public:
    struct Input {
        Binding<double> width;                // the stored width
        std::function<double()> currentWidth; // what the column shows now (the owner may clamp)
        double maximum = 440;
        QString label; // e.g. "Breite der Plugin-Liste"
    };

    explicit SidebarResizeHandle(Input input) : input_(std::move(input)) {}

    static constexpr double minimumWidth = 240;
    static constexpr double stripWidth = 8;
    static constexpr double step = 20;
    // A pointer that moves less than this does not start a drag.
    static constexpr double minimumDragDistance = 1;

    // Lower bound first, so a maximum below 240 wins.
    static double clamped(double width, double maximum);

    // One change of a drag, with the horizontal translation since its start.
    void dragChanged(double translation);
    void dragEnded() { origin_.reset(); }
    bool dragging() const { return origin_.has_value(); }

    void increment();
    void decrement();

    const QString& label() const { return input_.label; }
    // The column's width without its fraction, and " Punkte".
    QString accessibilityValue() const;
    static QString helpText();

    double maximum() const { return input_.maximum; }
    void setMaximum(double maximum) { input_.maximum = maximum; }

private:
    double currentWidth() const { return input_.currentWidth ? input_.currentWidth() : input_.width.get(); }

    Input input_;
    std::optional<double> origin_;
};

} // namespace qel
