#include "Orrelin/MainWindow/Panels/ListDetailLayout.h"

#include "Orrelin/MainWindow/Sidebar/SidebarResizeHandleView.h"
#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// A column painted in one palette colour.
class Filled : public QWidget {
public:
    Filled(const AdaptiveColor& color, QWidget* parent) : QWidget(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), color_.resolve(StudioAppearance::scheme(this)));
    }

private:
    AdaptiveColor color_;
};

} // namespace

double ListDetailLayout::maximumListWidth(double windowWidth, double sidebarWidth) {
    return std::min(std::max(windowWidth - sidebarWidth - detailReserve, minimumListWidth), widestList);
}

double ListDetailLayout::listWidth(double savedWidth, double maximum) {
    return std::min(std::max(savedWidth, minimumListWidth), maximum);
}

double ListDetailLayout::detailMinimumWidth(double windowWidth) {
    return windowWidth >= wideWindow ? detailReserve : 0;
}

QString ListDetailLayout::handleLabel() {
    return localized(QStringLiteral("Breite der Plugin-Liste"));
}

ListDetailView::ListDetailView(Input input, QWidget* parent)
    : QWidget(parent), input_(std::move(input)), listColumn_(new Filled(Studio::canvas, this)),
      list_(new MainWindowSlot(QStringLiteral("detailList"), listColumn_)),
      divider_(new Filled(Studio::border, this)), detailFrame_(new Filled(Studio::surface, this)),
      detail_(new MainWindowSlot(QStringLiteral("detailBrowser"), detailFrame_)), handle_(nullptr) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* listLayout = new QVBoxLayout(listColumn_);
    listLayout->setContentsMargins(18, 18, 18, 18);
    listLayout->setSpacing(14);
    listLayout->addWidget(list_, 1);
    row->addWidget(listColumn_);

    divider_->setFixedWidth(1);
    row->addWidget(divider_);

    auto* detailLayout = new QVBoxLayout(detailFrame_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(detail_, 1);
    row->addWidget(detailFrame_, 1);

    SidebarResizeHandle::Input handle;
    handle.width = Binding<double>{[this] { return input_.savedListWidth.get(); },
                                   [this](const double& width) {
                                       input_.savedListWidth.set(width);
                                       refresh();
                                   }};
    handle.currentWidth = [this] { return listWidth_; };
    handle.maximum = ListDetailLayout::widestList;
    handle.label = ListDetailLayout::handleLabel();
    handle_ = new SidebarResizeHandleView(std::move(handle), this);
    refresh();
}

void ListDetailView::refresh() {
    const double window = input_.windowWidth ? input_.windowWidth() : width();
    const double sidebar = input_.sidebarWidth ? input_.sidebarWidth() : 0;
    const double maximum = ListDetailLayout::maximumListWidth(window, sidebar);
    listWidth_ = ListDetailLayout::listWidth(input_.savedListWidth.get(), maximum);
    listColumn_->setFixedWidth(static_cast<int>(std::lround(listWidth_)));
    detailFrame_->setMinimumWidth(static_cast<int>(ListDetailLayout::detailMinimumWidth(window)));
    handle_->setMaximum(maximum);
    placeHandle();
}

void ListDetailView::placeHandle() {
    // On the list's trailing edge, 4 to the right, above its neighbours.
    const int strip = static_cast<int>(SidebarResizeHandle::stripWidth);
    handle_->setGeometry(static_cast<int>(std::lround(listWidth_)) - strip / 2 + 4, 0, strip, height());
    handle_->raise();
}

void ListDetailView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refresh();
}

void ListDetailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Studio::canvas.resolve(StudioAppearance::scheme(this)));
}

} // namespace qel
