#pragma once
// Where the toolbar's content begins in the window. A marker behind the toolbar measures its
// left edge in window coordinates once it is in a window; the toolbar lays out from that inset.
// The inset starts at 92, the room window buttons take where they sit inside the content.

#include <QWidget>
#include <functional>

namespace qel {

struct ToolbarOrigin {
    static constexpr double initialInset = 92;
    static constexpr double insetLimit = 180;

    double inset = initialInset;

    // Takes a measured origin: only 0 ≤ x < 180, only a change of at least one point, rounded to a
    // whole point. True when the inset changed.
    bool report(double x);
};

class ToolbarOriginMarker : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarOriginMarker(QWidget* parent = nullptr);

    std::function<void(double x)> report;

    // The left edge in the window now; queued after the marker entered a window.
    void measure();

protected:
    bool event(QEvent* event) override;
};

} // namespace qel
