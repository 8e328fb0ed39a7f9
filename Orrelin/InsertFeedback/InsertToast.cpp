#include "Orrelin/InsertFeedback/InsertToast.h"

#include "Orrelin/InsertFeedback/InsertStatusIcon.h"
#include "Orrelin/InsertFeedback/ProToolsSlotButtons.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

namespace qel {

namespace {

constexpr int fadeSteps = 6;

// The rounded card of the toast with its hairline border; the margin around it leaves room for
// the shadow.
class ToastCard final : public QWidget {
public:
    explicit ToastCard(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme scheme = StudioAppearance::scheme(this);
        const QRectF card = QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5);
        QPainterPath shape;
        shape.addRoundedRect(card, 12, 12);
        for (int i = 1; i <= 4; ++i)
            painter.fillPath(shape.translated(0, i * 0.5), QColor(0, 0, 0, 10));
        painter.fillPath(shape, Studio::surface.resolve(scheme, 0.97));
        painter.setPen(QPen(Studio::border.resolve(scheme, 0.70), 1));
        painter.drawPath(shape);
    }
};

QString colorCss(const QColor& color) {
    return QStringLiteral("color: rgba(%1,%2,%3,%4);")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF());
}

int graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

InsertToast::InsertToast(Context context) : context_(std::move(context)) {}

InsertToast::~InsertToast() {
    if (hideTask_)
        context_.scheduler.cancel(*hideTask_);
    if (fadeTask_)
        context_.scheduler.cancel(*fadeTask_);
    delete panel_.data();
}

double InsertToast::displayTime(const QString& text, Kind kind, std::optional<double> duration, bool offer) {
    if (duration)
        return *duration;
    if (offer)
        return 20;
    switch (kind) {
    case Kind::success:
        return 3.5;
    case Kind::failure:
    case Kind::info:
        return std::clamp(graphemes(text) / 11.0, 10.0, 24.0);
    case Kind::progress:
        return 30;
    }
    return 10;
}

int InsertToast::contentWidth(const QRect& visibleFrame) {
    return std::min(visibleFrame.width() - 48, 440);
}

QPoint InsertToast::origin(const QRect& visibleFrame, QSize size) {
    const double midX = visibleFrame.x() + visibleFrame.width() / 2.0;
    return QPoint(static_cast<int>(midX - size.width() * 0.5), visibleFrame.y() + 18);
}

std::optional<QRect> InsertToast::visibleFrame(const std::vector<std::pair<QRect, QRect>>& screens,
                                               std::optional<QRect> primaryVisible, QPoint pointer) {
    for (const auto& [frame, visible] : screens)
        if (frame.contains(pointer))
            return visible;
    return primaryVisible;
}

bool InsertToast::userLooksAtOwnWindow() {
    if (QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWidget* key = QApplication::activeWindow();
    return key && key->windowType() != Qt::Tool;
}

bool InsertToast::isShown() const {
    return panel_ && panel_->isVisible();
}

void InsertToast::showIfAppInBackground(const QString& text, Kind kind, std::optional<SlotChoice> offer) {
    if (context_.enabled && !context_.enabled())
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (userLooksAtOwnWindow())
        return;
    show(text, kind, std::nullopt, std::move(offer));
}

void InsertToast::show(const QString& text, Kind kind, std::optional<double> duration,
                       std::optional<SlotChoice> offer) {
    // 1. Nothing to say, or no one to say it to.
    if (context_.enabled && !context_.enabled())
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || text.isEmpty())
        return;
    // 2. The screen under the pointer.
    std::vector<std::pair<QRect, QRect>> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.emplace_back(screen->geometry(), screen->availableGeometry());
    std::optional<QRect> primary;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        primary = screen->availableGeometry();
    const auto visible = visibleFrame(screens, primary, QCursor::pos());
    if (!visible)
        return;
    // 3. The width.
    const int width = contentWidth(*visible);
    // 4. A pick hides the toast first.
    const bool offersSlots = offer.has_value();
    if (offer) {
        auto pick = std::move(offer->pick);
        offer->pick = [this, alive = lifetime_.token(), pick](ProToolsInsertSlot slot) {
            if (!alive.stop_requested())
                hide();
            if (pick)
                pick(slot);
        };
    }
    // 6. The panel, once.
    if (!panel_) {
        // Outside the window manager's care: a managed window sits in a frame of the manager's,
        // which would take the clicks the panel lets through, and could be given the focus.
        panel_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                                          Qt::X11BypassWindowManagerHint);
        panel_->setObjectName(QStringLiteral("insertToast"));
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setWindowTitle(context_.applicationName);
        StudioAppearance::apply(panel_, context_.appearance);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // 5. and 7. The content, fitted to the width.
    QLayout* holder = panel_->layout();
    while (QLayoutItem* item = holder->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* card = new ToastCard(panel_);
    card->setObjectName(QStringLiteral("insertToastCard"));
    const ColorScheme scheme = StudioAppearance::scheme(panel_);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(6 + 14, 6 + 11, 6 + 14, 6 + 11);
    row->setSpacing(10);
    auto* icon = new InsertStatusIcon(20, card);
    icon->setObjectName(QStringLiteral("toastIcon"));
    switch (kind) {
    case Kind::success:
        icon->showSymbol("checkmark.circle.fill", Studio::success, QFont::DemiBold);
        break;
    case Kind::failure:
        icon->showSymbol("exclamationmark.triangle.fill", Studio::brandOrange, QFont::DemiBold);
        break;
    case Kind::info:
        icon->showSymbol("info.circle.fill", Studio::muted, QFont::DemiBold);
        break;
    case Kind::progress:
        icon->showSpinner();
        break;
    }
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* name = new QLabel(context_.applicationName, card);
    name->setObjectName(QStringLiteral("toastApplication"));
    name->setFont(Studio::font(11, QFont::DemiBold));
    name->setStyleSheet(colorCss(Studio::muted.resolve(scheme)));
    column->addWidget(name);
    auto* message = new QLabel(card);
    message->setObjectName(QStringLiteral("toastMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setText(text);
    message->setWordWrap(true);
    message->setFont(Studio::font(13, QFont::Medium));
    message->setStyleSheet(colorCss(Studio::primaryText.resolve(scheme)));
    column->addWidget(message);
    if (offer) {
        column->addSpacing(6);
        auto* buttons = new ProToolsSlotButtons(*offer, card);
        buttons->setObjectName(QStringLiteral("toastSlots"));
        column->addWidget(buttons);
    }
    row->addLayout(column, 1);
    holder->addWidget(card);
    card->setFixedWidth(width);
    const int height =
        card->heightForWidth(width) > 0 ? card->heightForWidth(width) : card->sizeHint().height();
    const QSize size(width, height);
    panel_->setFixedSize(size);
    // 8. Top centre, below the menu bar.
    panel_->move(origin(*visible, size));
    // 9. Clicks fall through to the DAW unless slots are offered.
    if (panel_->windowFlags().testFlag(Qt::WindowTransparentForInput) == offersSlots)
        panel_->setWindowFlag(Qt::WindowTransparentForInput, !offersSlots);
    panel_->setWindowOpacity(1.0);
    if (fadeTask_) {
        // A new toast during the fade stays.
        context_.scheduler.cancel(*fadeTask_);
        fadeTask_.reset();
    }
    panel_->show();
    panel_->raise();
    // 10. The announcement, since the panel never becomes key.
    panel_->setAccessibleName(text);
    QAccessibleEvent announcement(panel_.data(), QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
    // 11. to 13. Only the newest toast's timer hides the panel.
    if (hideTask_)
        context_.scheduler.cancel(*hideTask_);
    displayTime_ = displayTime(text, kind, duration, offersSlots);
    hideTask_ = context_.scheduler.schedule(
        std::chrono::duration_cast<Scheduler::Duration>(std::chrono::duration<double>(displayTime_)),
        [this, alive = lifetime_.token()](bool fired) {
            if (alive.stop_requested())
                return;
            hideTask_.reset();
            if (fired)
                hide();
        });
}

void InsertToast::hide() {
    if (hideTask_) {
        context_.scheduler.cancel(*hideTask_);
        hideTask_.reset();
    }
    if (!panel_ || !panel_->isVisible() || fadeTask_)
        return;
    fadeStep(1);
}

void InsertToast::fadeStep(int step) {
    fadeTask_ = context_.scheduler.schedule(std::chrono::duration_cast<Scheduler::Duration>(
                                                std::chrono::duration<double>(fadeSeconds / fadeSteps)),
                                            [this, alive = lifetime_.token(), step](bool fired) {
                                                if (alive.stop_requested())
                                                    return;
                                                InsertToast& toast = *this;
                                                toast.fadeTask_.reset();
                                                if (!toast.panel_)
                                                    return;
                                                if (!fired || step >= fadeSteps) {
                                                    toast.panel_->hide();
                                                    return;
                                                }
                                                toast.panel_->setWindowOpacity(
                                                    1.0 - static_cast<double>(step) / fadeSteps);
                                                toast.fadeStep(step + 1);
                                            });
}

} // namespace qel
