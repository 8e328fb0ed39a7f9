#include "Orrelin/InsertFeedback/AccessibilityGuideWindow.h"

#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qel {

AccessibilityGuideWindow::AccessibilityGuideWindow(platform::SystemAppearance& appearance)
    : appearance_(appearance) {}

AccessibilityGuideWindow::~AccessibilityGuideWindow() {
    delete panel_.data();
}

std::optional<DAWPermissionGuide> AccessibilityGuideWindow::shown() const {
    if (!panel_ || !panel_->isVisible())
        return std::nullopt;
    return guide_;
}

QString AccessibilityGuideWindow::title(DAWPermissionGuide guide) {
    return guide == DAWPermissionGuide::accessibility ? QStringLiteral("DAW-Verbindung freigeben")
                                                      : QStringLiteral("Bildschirmaufnahme freigeben");
}

QString AccessibilityGuideWindow::explanation(DAWPermissionGuide guide) {
    if (guide == DAWPermissionGuide::accessibility)
        return QStringLiteral("Unter Linux gibt es die Freigabe für die Bedienungshilfen nicht: Die DAWs, "
                              "die über sie gesteuert "
                              "werden, laufen hier nicht. In REAPER, Ableton Live und Bitwig Studio setzt du "
                              "ohne diese Freigabe "
                              "ein.");
    return QStringLiteral(
        "Unter Linux gibt es die Freigabe für Bildschirmaufnahmen nicht, und Reason läuft hier "
        "nicht. Ein Insert, der die Bildschirmaufnahme braucht, ist unter Linux nicht möglich.");
}

void AccessibilityGuideWindow::show(DAWPermissionGuide guide, bool autoOpenSettings) {
    // No settings pane to open on this desktop.
    (void)autoOpenSettings;
    if (panel_ && panel_->isVisible() && guide_ == guide) {
        panel_->raise();
        panel_->activateWindow();
        return;
    }
    delete panel_.data();
    guide_ = guide;
    panel_ = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    panel_->setObjectName(QStringLiteral("permissionGuide"));
    panel_->setAttribute(Qt::WA_DeleteOnClose);
    panel_->setWindowTitle(title(guide));
    panel_->resize(660, 640);
    StudioAppearance::apply(panel_, appearance_);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);
    auto* heading = new QLabel(title(guide), panel_);
    heading->setObjectName(QStringLiteral("guideTitle"));
    heading->setFont(Studio::headline());
    column->addWidget(heading);
    auto* text = new QLabel(explanation(guide), panel_);
    text->setObjectName(QStringLiteral("guideText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Schliessen"), panel_);
    QObject::connect(close, &QPushButton::clicked, panel_, &QWidget::close);
    column->addWidget(close, 0, Qt::AlignRight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        panel_->move(visible.x() + 24, visible.y() + 60);
    }
    panel_->show();
    panel_->raise();
}

} // namespace qel
