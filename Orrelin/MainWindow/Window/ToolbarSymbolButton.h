#pragma once
// A toolbar button drawn as its symbol alone (the toolbar shows labels as icons only); the text
// label stays its accessible name.

#include <QAbstractButton>
#include <QSize>
#include <string>

namespace qel {

class ToolbarSymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    ToolbarSymbolButton(std::string symbol, const QString& label, const QString& help, QSize size,
                        QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string symbol_;
    QSize size_;
    bool hovered_ = false;
};

} // namespace qel
