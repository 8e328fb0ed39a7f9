#pragma once
// The icon before an insert message: a symbol in a colour of the palette, or a small indeterminate
// spinner while the insert runs (a ring with a gap; it stands still, its presence is the signal).

#include "Orrelin/StyleKit/AdaptiveColor.h"

#include <QWidget>
#include <string>

namespace qel {

class InsertStatusIcon final : public QWidget {
    Q_OBJECT
public:
    InsertStatusIcon(int side, QWidget* parent = nullptr);

    void showSymbol(std::string name, AdaptiveColor color, QFont::Weight weight = QFont::Normal);
    void showSpinner();

    bool spinning() const { return spinner_; }
    const std::string& symbol() const { return symbol_; }
    const AdaptiveColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool spinner_ = false;
    std::string symbol_;
    AdaptiveColor color_;
    QFont::Weight weight_ = QFont::Normal;
};

} // namespace qel
