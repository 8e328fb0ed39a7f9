#pragma once
// The sub-type chip row drawn: a leading arrow, the chips with their separators and, while a
// sub-type is selected, "Typen zurücksetzen", in a strip that scrolls sideways when it does not
// fit. Hidden while the row offers no chip. The window owns the state and calls refresh().

#include "Orrelin/MainWindow/Search/SubtypeChipRow.h"

#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QScrollArea;

namespace qel {

class SubtypeChipWidget;

struct SubtypeChipRowSource {
    // The row for the window's state now.
    std::function<SubtypeChipRow()> row;
    // A click on a chip.
    std::function<void(PluginSubtype)> toggle;
    // "Typen zurücksetzen".
    std::function<void()> reset;
};

class SubtypeChipRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int symbolSize = 10;
    static constexpr int separatorHeight = 14;
    static constexpr int separatorPadding = 2;
    static constexpr int resetLeadingPadding = 4;

    explicit SubtypeChipRowView(SubtypeChipRowSource source, QWidget* parent = nullptr);

    // Draws the row for the state as it is now; the strip is rebuilt only when the row changed.
    void refresh();
    const SubtypeChipRow& row() const { return row_; }

    // What is shown now, for the window's tests.
    const std::vector<SubtypeChipWidget*>& chips() const { return chips_; }
    // The separator bars, each before the chip of the same index; null where there is none.
    const std::vector<QWidget*>& separators() const { return separators_; }
    QPushButton* resetButton() const { return reset_; }
    QScrollArea& scroller() const { return *scroller_; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void applyColors();

    SubtypeChipRowSource source_;
    SubtypeChipRow row_;
    bool built_ = false;
    QScrollArea* scroller_;
    std::vector<SubtypeChipWidget*> chips_;
    std::vector<QWidget*> separators_;
    QPushButton* reset_ = nullptr;
};

} // namespace qel
