#include "Orrelin/MainWindow/Results/DetailBrowserView.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qel {

DetailBrowserView::DetailBrowserView(DetailBrowser model, InspectorFactory makeInspector, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), makeInspector_(std::move(makeInspector)),
      stack_(new QStackedLayout(this)), placeholder_(new QWidget(this)), symbol_(new QLabel(placeholder_)),
      title_(new QLabel(DetailBrowser::placeholderTitle, placeholder_)) {
    auto* column = new QVBoxLayout(placeholder_);
    column->addStretch(1);
    column->setSpacing(8);
    symbol_->setAlignment(Qt::AlignCenter);
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(Studio::font(20, QFont::DemiBold));
    column->addWidget(symbol_);
    column->addWidget(title_);
    column->addStretch(1);
    stack_->addWidget(placeholder_);
    restyle();
    refresh();
}

DetailBrowserView::~DetailBrowserView() {
    // Its disappearance saves while the store is still there.
    delete inspector_;
}

bool DetailBrowserView::showsPlaceholder() const {
    return stack_->currentWidget() == placeholder_;
}

void DetailBrowserView::setActive(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    if (active) {
        refresh();
        return;
    }
    identity_.clear();
    delete inspector_;
    stack_->setCurrentWidget(placeholder_);
}

void DetailBrowserView::refresh() {
    if (!active_)
        return;
    const double height = this->height() > 0 ? this->height() : 800;
    const auto inputs = model_.inputs(height);
    const std::string identity = inputs ? inputs->identity : std::string();
    if (identity == identity_ && (identity.empty() || inspector_))
        return;
    identity_ = identity;
    // The old inspector goes first, so its save lands before the new one loads the details.
    delete inspector_;
    if (inputs && makeInspector_) {
        inspector_ = makeInspector_(*inputs);
        if (inspector_) {
            stack_->addWidget(inspector_);
            stack_->setCurrentWidget(inspector_);
            return;
        }
    }
    stack_->setCurrentWidget(placeholder_);
}

void DetailBrowserView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void DetailBrowserView::restyle() {
    const QColor muted = Studio::muted.resolve(StudioAppearance::scheme(this));
    symbol_->setPixmap(SymbolIcons::icon(DetailBrowser::placeholderSymbol, muted).pixmap(44, 44));
    auto palette = title_->palette();
    palette.setColor(QPalette::WindowText, Studio::primaryText.resolve(StudioAppearance::scheme(this)));
    title_->setPalette(palette);
}

} // namespace qel
