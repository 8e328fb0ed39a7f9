#pragma once
// The inspector's titled card on screen: the symbol and the title over the content, on the
// surface colour in a rounded rectangle with a thin border.

#include <QWidget>
#include <string>

class QLabel;
class QVBoxLayout;

namespace qel {

class DetailBlockView : public QWidget {
    Q_OBJECT
public:
    // The title is localised here.
    DetailBlockView(const QString& title, std::string symbol, QWidget* parent = nullptr);

    // Where the content goes, with the card's spacing between its items.
    QVBoxLayout* body() const { return body_; }
    QLabel* titleLabel() const { return title_; }
    const std::string& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    QLabel* title_;
    QVBoxLayout* body_;
};

} // namespace qel
