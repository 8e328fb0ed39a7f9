#pragma once
// The bar of tab buttons above the settings: a row with symbols, the same row without them, or the
// "Bereich" picker, whichever fits first.

#include "Orrelin/PreferencesView/PreferencesViewModel.h"

#include <QRectF>
#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;

namespace qel {

class SettingsTabBar : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTabBar(PreferencesViewModel& model, QWidget* parent = nullptr);

    PreferencesViewModel::TabBar currentBar() const { return bar_; }
    // The buttons' frames in the current row, in tab order; empty while the picker shows.
    std::vector<QRectF> buttonRects() const;
    QComboBox* picker() const { return picker_; }
    // Shows the selected tab again after it was changed elsewhere.
    void sync();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selected(qel::SettingsTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int labelWidth(SettingsTab tab, bool icons) const;
    int idealRowWidth(bool icons) const;
    int rowHeight() const;
    void chooseBar();
    void choose(SettingsTab tab);

    static QFont titleFont();
    static constexpr int symbolSize = 13;

    PreferencesViewModel& model_;
    PreferencesViewModel::TabBar bar_ = PreferencesViewModel::TabBar::symbolRow;
    QComboBox* picker_;
};

} // namespace qel
