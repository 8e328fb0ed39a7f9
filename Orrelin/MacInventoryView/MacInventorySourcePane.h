#pragma once
// One side of the Mac comparison, as a full pane before a comparison (name, the inventory's
// computer and scan, or the hint to scan first, the drop zone with its buttons) or as a compact
// card beside the other side's once both have an inventory. Either is the side's drop target.

#include "Orrelin/MacInventoryView/MacInventorySession.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace qel {

class FileURLDrop;
class MacInventoryViewModel;

class MacInventorySourcePane : public QWidget {
    Q_OBJECT
public:
    MacInventorySourcePane(MacInventoryViewModel& model, MacInventorySide side, bool compact,
                           QWidget* parent = nullptr);

    MacInventorySide side() const { return side_; }
    bool compact() const { return compact_; }
    // Takes the texts and states of the model.
    void refresh();

    QLabel* title() const { return title_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* localButton() const { return local_; }
    QPushButton* scanButton() const { return scan_; }
    QLabel* dropLabel() const { return dropLabel_; }
    bool highlighted() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeButtons();

    MacInventoryViewModel& model_;
    MacInventorySide side_;
    bool compact_;
    QLabel* title_ = nullptr;
    QLabel* computer_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* scan_ = nullptr;
    QWidget* dropZone_ = nullptr;
    QLabel* dropSymbol_ = nullptr;
    QLabel* dropLabel_ = nullptr;
    QWidget* buttons_ = nullptr;
    QBoxLayout* buttonLayout_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* local_ = nullptr;
    FileURLDrop* drop_ = nullptr;
};

} // namespace qel
