#include "Orrelin/MainWindow/Setup/DAWSetupNoticeView.h"

#include "Orrelin/MainWindow/Setup/DAWSetupNotice.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/MenuText.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

namespace {

constexpr int outerHorizontal = 12;
constexpr int outerVertical = 8;
constexpr int padding = 12;
constexpr qreal cornerRadius = 10;

QFont callout(QFont::Weight weight = QFont::Normal) {
    return Studio::font(12, weight);
}

} // namespace

DAWSetupNoticeView::DAWSetupNoticeView(std::vector<DAWTarget> hosts, std::function<void(DAWTarget)> open,
                                       std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), hosts_(std::move(hosts)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(outerHorizontal + padding, outerVertical + padding, outerHorizontal + padding,
                               outerVertical + padding);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(9);
    symbol_ = new QLabel(this);
    symbol_->setFixedSize(18, 18);
    symbol_->setAccessibleName(QString());
    header->addWidget(symbol_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new QLabel(localized(QString::fromStdString(DAWSetupNotice::title(hosts_.size()))), this);
    title_->setFont(callout(QFont::DemiBold));
    title_->setAccessibleName(title_->text());
    hostsLabel_ = new QLabel(QString::fromStdString(DAWSetupNotice::hostsLine(hosts_)), this);
    hostsLabel_->setFont(callout());
    hostsLabel_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(hostsLabel_);
    header->addLayout(texts, 1);
    column->addLayout(header);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(12);
    auto* setup = new QPushButton(localized(QStringLiteral("DAW einrichten")), this);
    setup_ = setup;
    if (hosts_.size() == 1) {
        const auto target = hosts_.front();
        connect(setup, &QPushButton::clicked, this, [open, target] {
            if (open)
                open(target);
        });
    } else {
        menu_ = new QMenu(setup);
        for (const auto target : hosts_)
            menu_->addAction(menuText(QString::fromStdString(daw::title(target))), this, [open, target] {
                if (open)
                    open(target);
            });
        setup->setMenu(menu_);
    }
    later_ = new QPushButton(localized(QStringLiteral("Später")), this);
    later_->setToolTip(localized(QStringLiteral("Unter Einstellungen → DAW & iLok fortsetzen")));
    connect(later_, &QAbstractButton::clicked, this, [dismiss] {
        if (dismiss)
            dismiss();
    });
    controls->addWidget(setup_);
    controls->addWidget(later_);
    controls->addStretch();
    column->addLayout(controls);

    note_ =
        new QLabel(localized(QStringLiteral("Später unter Einstellungen → DAW & iLok fortsetzen.")), this);
    note_->setFont(Studio::caption());
    note_->setWordWrap(true);
    column->addWidget(note_);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    restyle();
}

void DAWSetupNoticeView::restyle() {
    const auto scheme = StudioAppearance::scheme(this);
    symbol_->setPixmap(QPixmap::fromImage(SymbolIcons::image("pianokeys", 18, Studio::accent.resolve(scheme),
                                                             QFont::Normal, devicePixelRatioF())));
    const QString muted = Studio::muted.resolve(scheme).name();
    hostsLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(muted));
    note_->setStyleSheet(QStringLiteral("color: %1;").arg(muted));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(Studio::primaryText.resolve(scheme).name()));
}

bool DAWSetupNoticeView::event(QEvent* event) {
    // The scheme arrives with the root's palette; the label colours follow it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Show)
        restyle();
    return QWidget::event(event);
}

void DAWSetupNoticeView::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(outerHorizontal + 0.5, outerVertical + 0.5,
                                                -outerHorizontal - 0.5, -outerVertical - 0.5);
    painter.setBrush(Studio::navigation.resolve(scheme));
    painter.setPen(QPen(Studio::border.resolve(scheme), 1));
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}

} // namespace qel
