#include "Orrelin/StyleKit/SettingsForm.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qel {

namespace {

// The card behind a section's rows: the surface colour in a rounded rectangle with a thin edge.
class SettingsCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const auto scheme = StudioAppearance::scheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(frame, 10, 10);
        painter.fillPath(path, Studio::surface.resolve(scheme));
        painter.setPen(QPen(Studio::border.resolve(scheme), 1));
        painter.drawPath(path);
    }
};

constexpr int switchWidth = 38;
constexpr int switchHeight = 22;

} // namespace

SettingsSection::SettingsSection(const QString& heading, QWidget* parent)
    : QWidget(parent), heading_(new QLabel(localized(heading), this)), card_(new SettingsCard(this)),
      rows_(new QVBoxLayout(card_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    heading_->setFont(Studio::headline());
    heading_->setVisible(!heading.isEmpty());
    column->addWidget(heading_);
    column->addWidget(card_);
    rows_->setContentsMargins(14, 10, 14, 10);
    rows_->setSpacing(10);
}

void SettingsSection::addRow(QWidget* row) {
    rows_->addWidget(row);
}

SettingsForm::SettingsForm(QWidget* parent) : QWidget(parent), sections_(new QVBoxLayout(this)) {
    sections_->setContentsMargins(margin, margin, margin, margin);
    sections_->setSpacing(sectionSpacing);
    sections_->addStretch();
}

SettingsSection* SettingsForm::addSection(const QString& heading) {
    auto* section = new SettingsSection(heading, this);
    sections_->insertWidget(sections_->count() - 1, section);
    return section;
}

void SettingsForm::refresh() {
    for (const auto& refresher : refreshers_)
        refresher();
}

SettingsSwitch::SettingsSwitch(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(localized(title));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text());
}

QSize SettingsSwitch::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 16 + switchWidth,
            std::max(switchHeight, metrics.height()) + 4};
}

QSize SettingsSwitch::minimumSizeHint() const {
    return {switchWidth + 40, sizeHint().height()};
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(width() - switchWidth - 1, (height() - switchHeight) / 2.0, switchWidth, switchHeight);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRectF(0, 0, track.left() - 12, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(track.left() - 12)));
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, switchHeight / 2.0, switchHeight / 2.0);
    const QColor on = Studio::controlAccent.resolve(scheme, isEnabled() ? 1.0 : 0.5);
    painter.fillPath(trackPath, isChecked() ? on : Studio::raised.resolve(scheme));
    painter.setPen(QPen(Studio::border.resolve(scheme), 1));
    if (!isChecked())
        painter.drawPath(trackPath);
    const qreal knob = switchHeight - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

SettingsValueRow::SettingsValueRow(const QString& title, const QString& value, QWidget* parent)
    : QWidget(parent), value_(new QLabel(value, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(localized(title), this);
    row->addWidget(label);
    row->addStretch();
    value_->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(value_);
}

void SettingsValueRow::setValue(const QString& value) {
    value_->setText(value);
}

SettingsStepper::SettingsStepper(const QString& title, QWidget* parent)
    : QWidget(parent), row_(new SettingsValueRow(title, {}, this)),
      minus_(new SettingsButton(QStringLiteral("−"), this)),
      plus_(new SettingsButton(QStringLiteral("+"), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(row_, 1);
    // The desktop's sans fonts set digits at equal width already, so the value does not jitter.
    minus_->setAccessibleName(QStringLiteral("Weniger"));
    plus_->setAccessibleName(QStringLiteral("Mehr"));
    layout->addWidget(minus_);
    layout->addWidget(plus_);
    connect(minus_, &QPushButton::clicked, this, [this] { emit stepped(-1); });
    connect(plus_, &QPushButton::clicked, this, [this] { emit stepped(1); });
}

void SettingsStepper::setValue(const QString& value, bool canDecrement, bool canIncrement) {
    row_->setValue(value);
    minus_->setEnabled(canDecrement);
    plus_->setEnabled(canIncrement);
}

SettingsButton::SettingsButton(const QString& title, QWidget* parent) : QPushButton(title, parent) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize SettingsButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 12};
}

void SettingsButton::paintEvent(QPaintEvent*) {
    const auto scheme = StudioAppearance::scheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(path, Studio::raised.resolve(scheme, isDown() ? 0.7 : 1.0));
    painter.setPen(QPen(Studio::border.resolve(scheme), 1));
    painter.drawPath(path);
    painter.setPen(isEnabled() ? Studio::primaryText.resolve(scheme) : Studio::muted.resolve(scheme, 0.7));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

namespace settingsform {

QLabel* caption(const QString& text, bool selectable) {
    auto* label = new QLabel(localized(text));
    label->setFont(Studio::caption());
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* secondaryText(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QPushButton* button(const QString& title) {
    return new SettingsButton(localized(title));
}

} // namespace settingsform

} // namespace qel
