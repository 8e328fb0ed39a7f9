#pragma once
// The Quick Deck panel's face in search mode: the mode bar, a divider and the quick search, on the
// canvas with rounded corners.

#include "Orrelin/QuickDeck/QuickSearch/QuickDeckViewOptions.h"

#include <QWidget>

namespace qel {

class QuickDeck;
class QuickDeckModeBar;
class QuickDeckView;
class Scheduler;
class Store;

class QuickDeckSearchPanelView final : public QWidget {
    Q_OBJECT
public:
    QuickDeckSearchPanelView(Store& store, QuickDeck& deck, Scheduler& scheduler,
                             QuickDeckViewOptions options, QWidget* parent = nullptr);

    QuickDeckModeBar* modeBar() const { return bar_; }
    QuickDeckView* search() const { return search_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void tintDivider();

    QuickDeckModeBar* bar_ = nullptr;
    QWidget* divider_ = nullptr;
    QuickDeckView* search_ = nullptr;
};

} // namespace qel
