#include "Orrelin/PluginInspector/DetailBlockView.h"

#include "Orrelin/PluginInspector/DetailBlock.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"
#include "Orrelin/StyleKit/TextRoles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qel {

namespace {

using Block = DetailBlock<QWidget*>;

// The header's symbol in the title's colour.
class HeaderSymbol final : public QWidget {
public:
    explicit HeaderSymbol(std::string symbol) : symbol_(std::move(symbol)) {
        const int side = static_cast<int>(Block::headerPointSize + 2);
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_,
                           Studio::primaryText.resolve(StudioAppearance::scheme(this)), QFont::DemiBold);
    }

private:
    std::string symbol_;
};

} // namespace

DetailBlockView::DetailBlockView(const QString& title, std::string symbol, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)) {
    auto* column = new QVBoxLayout(this);
    const int inset = static_cast<int>(Block::inset);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(static_cast<int>(Block::rowSpacing));
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(new HeaderSymbol(symbol_));
    title_ = new QLabel(localized(title));
    title_->setFont(Studio::font(Block::headerPointSize, QFont::DemiBold));
    TextRoles::setRole(title_, "primary");
    head->addWidget(title_);
    head->addStretch(1);
    column->addLayout(head);
    body_ = new QVBoxLayout;
    body_->setSpacing(static_cast<int>(Block::contentSpacing));
    column->addLayout(body_);
}

void DetailBlockView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = StudioAppearance::scheme(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Block::cornerRadius,
                         Block::cornerRadius);
    painter.fillPath(shape, Studio::surface.resolve(scheme));
    painter.strokePath(shape, QPen(Studio::border.resolve(scheme), Block::borderWidth));
}

} // namespace qel
