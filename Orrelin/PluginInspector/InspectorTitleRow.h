#pragma once
// The inspector's title row: the heading beside the primary actions while both fit side by side
// at their natural widths, otherwise the heading over the actions, which keep to the trailing edge.

#include <QWidget>
#include <functional>

namespace qel {

class InspectorTitleRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideSpacing = 14;
    static constexpr int minimumGap = 12; // the flexible space between heading and actions
    static constexpr int narrowSpacing = 10;

    // `headingWidth` gives the heading's natural (unwrapped) width.
    InspectorTitleRow(QWidget* heading, QWidget* actions, std::function<int()> headingWidth,
                      QWidget* parent = nullptr);

    // The width the wide row needs.
    int wideWidth() const;
    static bool fitsWide(int headingWidth, int actionsWidth, int available) {
        return headingWidth + 2 * wideSpacing + minimumGap + actionsWidth <= available;
    }
    bool stacked() const { return !fitsWide(headingWidth_(), actions_->sizeHint().width(), width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A heading or actions that change size lay the row out again, whatever the width.
    bool event(QEvent* event) override;

private:
    struct Frames {
        QRect heading;
        QRect actions;
    };
    Frames frames(int width) const;
    void place();

    QWidget* heading_;
    QWidget* actions_;
    std::function<int()> headingWidth_;
};

} // namespace qel
