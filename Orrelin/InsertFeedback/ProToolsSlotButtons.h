#pragma once
// The Pro Tools insert slots of a slot offer: a row of lettered buttons when it fits, else one menu
// button "Insert wählen". The toast, the banner and the plug-in feedback show the same buttons.

#include "Orrelin/Store/StoreServices.h"

#include <QWidget>

class QToolButton;

namespace qel {

class ProToolsSlotButtons final : public QWidget {
    Q_OBJECT
public:
    explicit ProToolsSlotButtons(InsertController::SlotChoice choice, QWidget* parent = nullptr);

    QWidget* row() const { return row_; }
    QToolButton* menuButton() const { return menuButton_; }
    // Whether the row is shown (it fits the width).
    bool showsRow() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrange();
    void restyle();

    InsertController::SlotChoice choice_;
    QWidget* row_;
    QToolButton* menuButton_;
};

} // namespace qel
