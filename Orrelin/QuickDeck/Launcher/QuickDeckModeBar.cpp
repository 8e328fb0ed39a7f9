#include "Orrelin/QuickDeck/Launcher/QuickDeckModeBar.h"

#include "Orrelin/QuickDeck/Launcher/QuickDeckWindowGrip.h"
#include "Orrelin/QuickDeck/Launcher/QuickLauncherView.h"
#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace qel {

namespace {

QString hex(const QColor& colour) {
    return colour.name(QColor::HexArgb);
}

} // namespace

QuickDeckModeBar::QuickDeckModeBar(QuickDeck& deck, QWidget* parent) : QWidget(parent), deck_(deck) {
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 0, 15, 0);
    row->setSpacing(10);

    group_ = new QWidget(this);
    group_->setObjectName("modeSegments");
    group_->setAttribute(Qt::WA_StyledBackground, true);
    auto* segments = new QHBoxLayout(group_);
    segments->setContentsMargins(3, 3, 3, 3);
    segments->setSpacing(2);
    launcher_ = segment(QStringLiteral("Plätze"), "hexagon", true, quick_deck_hot_key::launcherAction);
    search_ = segment(QStringLiteral("Suche"), "magnifyingglass", false, quick_deck_hot_key::searchAction);
    segments->addWidget(launcher_);
    segments->addWidget(search_);
    row->addWidget(group_, 0, Qt::AlignVCenter);

    grip_ = new QuickDeckWindowGrip(QStringLiteral("Schnellsuche verschieben"), this);
    grip_->setShowsHandle(true);
    grip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->addWidget(grip_, 1);

    close_ = QuickLauncherView::makeCloseButton(deck_, this);
    close_->setFixedSize(30, 30);
    close_->setIconSize(QSize(11, 11));
    row->addWidget(close_, 0, Qt::AlignVCenter);

    observer_ = deck_.observe([this] { refresh(); });
    refresh();
}

QuickDeckModeBar::~QuickDeckModeBar() {
    deck_.unobserve(observer_);
}

std::string QuickDeckModeBar::help(const QuickDeck& deck, const std::string& title, int action) {
    if (deck.shortcut() == QuickDeckShortcut::disabled || !deck.registered().count(action))
        return title;
    return title + " · " + quick_deck_hot_key::title(deck.hotKey(action));
}

QPushButton* QuickDeckModeBar::segment(const QString& title, const char* symbol, bool showsLauncher,
                                       int action) {
    auto* button = new QPushButton(title, group_);
    button->setFont(Studio::font(12, QFont::DemiBold));
    button->setFixedHeight(28);
    button->setProperty("symbol", QString::fromLatin1(symbol));
    button->setProperty("action", action);
    button->setCursor(Qt::PointingHandCursor);
    StudioHoverFeedback::attach(button, 7);
    QuickDeck* deck = &deck_;
    connect(button, &QPushButton::clicked, this, [deck, showsLauncher] { deck->selectPanel(showsLauncher); });
    return button;
}

void QuickDeckModeBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new appearance: the colours again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void QuickDeckModeBar::refresh() {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    group_->setStyleSheet(QStringLiteral("#modeSegments{border-radius:10px;background:%1;}")
                              .arg(hex(Studio::surface.resolve(scheme))));
    // Only the search shows this bar: "Suche" is the current segment.
    for (QPushButton* button : {launcher_, search_}) {
        const bool current = button == search_;
        const QColor ink = current ? Studio::onBrand.resolve(scheme) : Studio::muted.resolve(scheme);
        button->setIcon(
            SymbolIcons::icon(button->property("symbol").toString().toStdString(), ink, QFont::DemiBold));
        button->setStyleSheet(
            QStringLiteral("QPushButton{border:none;border-radius:7px;padding:0 12px;"
                           "background:%1;color:%2;}")
                .arg(current ? hex(Studio::brandOrange.resolve(scheme)) : QStringLiteral("transparent"),
                     hex(ink)));
        button->setAccessibleDescription(current ? QStringLiteral("ausgewählt") : QString());
        button->setToolTip(QString::fromStdString(
            help(deck_, button->text().toStdString(), button->property("action").toInt())));
    }
    close_->setIcon(SymbolIcons::icon("xmark", Studio::muted.resolve(scheme), QFont::DemiBold));
}

} // namespace qel
