#include "Orrelin/MainWindow/Search/SubtypeChipRowView.h"

#include "Orrelin/MainWindow/Window/MainWindowSlot.h"
#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/SubtypeChip.h"
#include "Orrelin/StyleKit/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

namespace qel {

namespace {

QColor mutedColor(const QWidget* widget, qreal opacity = 1.0) {
    QColor color = Studio::muted.resolve(StudioAppearance::scheme(widget));
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

class LeadingSymbol : public QWidget {
public:
    explicit LeadingSymbol(QWidget* parent) : QWidget(parent) {
        setFixedSize(SubtypeChipRowView::symbolSize + 2, SubtypeChipRowView::symbolSize + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), SubtypeChipRow::leadingSymbol,
                           mutedColor(this), QFont::DemiBold);
    }
};

class SeparatorBar : public QWidget {
public:
    explicit SeparatorBar(QWidget* parent) : QWidget(parent) {
        setFixedSize(1 + 2 * SubtypeChipRowView::separatorPadding, SubtypeChipRowView::separatorHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(SubtypeChipRowView::separatorPadding, 0, 1, height()), mutedColor(this, 0.35));
    }
};

SubtypeChip::Subtype chipSubtype(PluginSubtype type) {
    return {static_cast<std::size_t>(type), QString::fromStdString(subtype::title(type)),
            subtype::facet(type) == subtype::Facet::circuit,
            QString::fromStdString(subtype::explanation(type))};
}

} // namespace

SubtypeChipRowView::SubtypeChipRowView(SubtypeChipRowSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
    setObjectName(QStringLiteral("subtypeChipRow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, SubtypeChipRow::topPadding, 0, 0);
    layout->setSpacing(0);
    scroller_ = new QScrollArea(this);
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setWidgetResizable(false);
    scroller_->setFixedHeight(SubtypeChipRow::height);
    scroller_->viewport()->setAutoFillBackground(false);
    // Without scroll bars a mouse wheel's vertical turn moves the strip sideways.
    scroller_->viewport()->installEventFilter(this);
    layout->addWidget(scroller_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

void SubtypeChipRowView::refresh() {
    SubtypeChipRow row = source_.row ? source_.row() : SubtypeChipRow{};
    if (!built_ || row != row_) {
        row_ = std::move(row);
        rebuild();
        built_ = true;
    }
    const bool shown = row_.visible();
    setVisible(shown);
    // A slot holding only a hidden row would still take its stack's spacing.
    if (auto* slot = qobject_cast<MainWindowSlot*>(parentWidget()))
        slot->setVisible(shown);
}

void SubtypeChipRowView::rebuild() {
    const int scrolled = scroller_->horizontalScrollBar()->value();
    chips_.clear();
    separators_.clear();
    reset_ = nullptr;

    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("subtypeChipStrip"));
    auto* stack = new QHBoxLayout(strip);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(SubtypeChipRow::spacing);
    stack->addWidget(new LeadingSymbol(strip), 0, Qt::AlignVCenter);
    for (const auto& chip : row_.chips) {
        QWidget* bar = nullptr;
        if (chip.separatorBefore) {
            bar = new SeparatorBar(strip);
            stack->addWidget(bar, 0, Qt::AlignVCenter);
        }
        separators_.push_back(bar);
        const PluginSubtype type = chip.subtype;
        auto* widget = new SubtypeChipWidget(SubtypeChip(chipSubtype(type), chip.active,
                                                         [this, type] {
                                                             if (source_.toggle)
                                                                 source_.toggle(type);
                                                         }),
                                             strip);
        stack->addWidget(widget, 0, Qt::AlignVCenter);
        chips_.push_back(widget);
    }
    if (row_.showsReset) {
        stack->addSpacing(resetLeadingPadding);
        reset_ = new QPushButton(localized(SubtypeChipRow::resetTitle), strip);
        reset_->setObjectName(QStringLiteral("resetSubtypes"));
        reset_->setFlat(true);
        reset_->setFont(Studio::caption());
        reset_->setCursor(Qt::PointingHandCursor);
        connect(reset_, &QPushButton::clicked, this, [this] {
            if (source_.reset)
                source_.reset();
        });
        stack->addWidget(reset_, 0, Qt::AlignVCenter);
    }
    strip->setFixedHeight(SubtypeChipRow::height);
    strip->adjustSize();

    // The old strip may be the one whose chip is being clicked right now: it goes on a later turn.
    if (QWidget* old = scroller_->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    scroller_->setWidget(strip);
    scroller_->horizontalScrollBar()->setValue(scrolled);
    applyColors();
}

void SubtypeChipRowView::applyColors() {
    if (reset_)
        reset_->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; background: transparent; "
                           "padding: 0px; }")
                .arg(mutedColor(this).name()));
}

void SubtypeChipRowView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    QWidget::changeEvent(event);
}

bool SubtypeChipRowView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroller_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        const int dx = !pixels.isNull() ? pixels.x() : angle.x() / 4;
        const int dy = !pixels.isNull() ? pixels.y() : angle.y() / 4;
        const int step = dx != 0 ? dx : dy;
        if (step != 0) {
            QScrollBar* bar = scroller_->horizontalScrollBar();
            bar->setValue(bar->value() - step);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qel
