#pragma once
// A modal sheet of the style kit: the canvas behind its content, and its text colours drawn anew
// whenever the appearance changes or it comes on screen.

#include <QDialog>

class QKeyEvent;
class QLabel;

namespace qel {

class StudioSheet : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Return or Enter without a modifier (the keypad's Enter included).
    static bool isReturn(const QKeyEvent& event);
    // Sets the label's text colour; nothing when there is no label or it already has that colour.
    static void setTextColor(QLabel* label, const QColor& color);

protected:
    // Applies the current scheme's colours to the sheet's labels.
    virtual void restyle() = 0;

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace qel
