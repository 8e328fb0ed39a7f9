#pragma once
// The small panel at the top of the screen that shows a chain's final result after an outside
// caller was already told that it started. It never takes the keyboard or the mouse.

#include <QWidget>
#include <string>

class QLabel;

namespace qel {

class ChainReceiptPanel final : public QWidget {
public:
    // Placed on the screen under the mouse (else the primary one); none without a screen.
    static std::unique_ptr<ChainReceiptPanel> make(const std::string& text);
    std::string text() const;

private:
    explicit ChainReceiptPanel(const std::string& text);
    QLabel* label_ = nullptr;
};

} // namespace qel
