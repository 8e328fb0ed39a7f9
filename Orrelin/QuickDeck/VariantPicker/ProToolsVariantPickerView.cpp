#include "Orrelin/QuickDeck/VariantPicker/ProToolsVariantPickerView.h"

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "Orrelin/QuickDeck/VariantPicker/LineLimitedLabel.h"
#include "Orrelin/QuickDeck/VariantPicker/ProToolsVariantPicker.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"
#include "Orrelin/StyleKit/StudioHoverFeedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

void tint(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QFont keyFont() {
    // The kit's caption size, semibold, in the monospaced design.
    QFont font = Studio::font(10, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    return font;
}

} // namespace

ProToolsVariantRow::ProToolsVariantRow(const QString& title, const QString& key, QWidget* parent)
    : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setFixedHeight(ProToolsVariantPicker::rowHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    title_ = new QLabel(title, this);
    title_->setFont(Studio::font(12, QFont::Medium));
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    key_ = new QLabel(key, this);
    key_->setFont(keyFont());
    key_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(key_);
    StudioHoverFeedback::attach(this, 7);
}

void ProToolsVariantRow::retint() {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    tint(title_, Studio::primaryText.resolve(scheme));
    tint(key_, Studio::accent.resolve(scheme));
}

void ProToolsVariantRow::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        retint();
}

void ProToolsVariantRow::paintEvent(QPaintEvent*) {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Studio::raised.resolve(scheme));
}

ProToolsVariantPickerView::ProToolsVariantPickerView(QuickDeck& deck, Plugin plugin,
                                                     ProToolsVariantChoice choice, QWidget* parent)
    : QWidget(parent) {
    setFixedWidth(ProToolsVariantPicker::width);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    const int padding = ProToolsVariantPicker::padding;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(ProToolsVariantPicker::spacing);

    name_ = new LineLimitedLabel(q(plugin.name), 2, this);
    name_->setFont(Studio::headline());
    column->addWidget(name_);
    track_ = new LineLimitedLabel(q(ProToolsVariantPicker::trackLine(choice)), 1, this);
    track_->setFont(Studio::caption());
    column->addWidget(track_);
    if (const auto hint = ProToolsVariantPicker::hint(choice)) {
        hint_ = new QLabel(q(*hint), this);
        hint_->setFont(Studio::caption());
        hint_->setWordWrap(true);
        column->addWidget(hint_);
    }
    const auto rows = ProToolsVariantPicker::rows(choice);
    QuickDeck* target = &deck;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* row = new ProToolsVariantRow(q(rows[i].title), q(rows[i].key), this);
        const int index = static_cast<int>(i);
        connect(row, &QAbstractButton::clicked, this,
                [target, index] { target->chooseProToolsVariant(index); });
        column->addWidget(row);
        rows_.push_back(row);
    }
    back_ = new QPushButton(QString::fromUtf8(ProToolsVariantPicker::backTitle), this);
    back_->setFlat(true);
    back_->setFont(Studio::caption());
    back_->setFocusPolicy(Qt::NoFocus);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;padding:0;}"));
    connect(back_, &QPushButton::clicked, this, [target] { target->cancelProToolsVariantChoice(); });
    column->addWidget(back_, 0, Qt::AlignLeft);
    retint();
}

QSize ProToolsVariantPickerView::sizeHint() const {
    return {ProToolsVariantPicker::width, layout()->totalHeightForWidth(ProToolsVariantPicker::width)};
}

void ProToolsVariantPickerView::retint() {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    const QColor muted = Studio::muted.resolve(scheme);
    tint(name_, Studio::primaryText.resolve(scheme));
    tint(track_, muted);
    if (hint_)
        tint(hint_, muted);
    tint(back_, muted);
    for (auto* row : rows_)
        row->retint();
}

void ProToolsVariantPickerView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        retint();
}

void ProToolsVariantPickerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    retint();
}

void ProToolsVariantPickerView::paintEvent(QPaintEvent*) {
    const ColorScheme scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, Studio::canvas.resolve(scheme));
    QPainterPath inner;
    inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
    painter.setPen(QPen(Studio::border.resolve(scheme), 1));
    painter.drawPath(inner);
}

} // namespace qel
