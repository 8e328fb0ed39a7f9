#pragma once
// The sort menu drawn as a borderless menu button at its natural size: the sort symbol and the current
// order's title; the menu is built fresh each time it opens.

#include "Orrelin/MainWindow/Browser/SortMenu.h"

#include <QWidget>

class QMenu;

namespace qel {

class SortMenuButton : public QWidget {
    Q_OBJECT
public:
    explicit SortMenuButton(SortMenu model, QWidget* parent = nullptr);

    const SortMenu& model() const { return model_; }
    // Shows the stored order again after it was written elsewhere.
    void refresh();
    // The menu as it would open now; the caller owns it.
    QMenu* buildMenu(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // After an entry was chosen and written.
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void popUp();

    SortMenu model_;
};

} // namespace qel
