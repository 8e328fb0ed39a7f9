#include "Orrelin/Bridges/StudioPro/StudioProConnectionView.h"

#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace qel {

namespace {

constexpr const char* connected = "Fender Studio Pro ist verbunden.";

} // namespace

StudioProConnectionViewModel::Actions
StudioProConnectionViewModel::actionsFor(StudioProConnection& connection) {
    return {[&connection] { connection.start(); }, [&connection] { connection.status(); },
            [&connection] { connection.stop(); }};
}

void StudioProConnectionViewModel::connect(const Actions& actions) {
    try {
        actions.start();
    } catch (const std::exception& error) {
        message = error.what();
        return;
    }
    try {
        actions.status();
        message = connected;
    } catch (const std::exception&) {
        message =
            "Die Ports sind bereit. Starte Studio Pro nach einem Skript-Update neu und prüfe die Verbindung.";
    }
}

void StudioProConnectionViewModel::check(const Actions& actions) {
    try {
        actions.status();
        message = connected;
    } catch (const std::exception&) {
        message = "Keine Antwort. Prüfe das externe Gerät und seine beiden MIDI-Ports in Studio Pro.";
    }
}

void StudioProConnectionViewModel::disconnect(const Actions& actions) {
    actions.stop();
    message = "Fender-Verbindung getrennt.";
}

StudioProConnectionView::StudioProConnectionView(StudioProConnectionViewModel::Actions actions,
                                                 QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), buttonBox_(new QWidget(this)),
      grid_(new QGridLayout(buttonBox_)), label_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The row or the column is chosen from the width given; the row must not claim it as a minimum.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    grid_->setContentsMargins(0, 0, 0, 0);
    const char* titles[] = {"Fender verbinden", "Verbindung prüfen", "Trennen"};
    for (int i = 0; i < 3; ++i)
        buttons_[i] = new QPushButton(QString::fromUtf8(titles[i]), buttonBox_);
    layout->addWidget(buttonBox_);
    layout->addWidget(label_, 0, Qt::AlignLeft);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setWordWrap(true);
    QFont callout = label_->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.9);
    label_->setFont(callout);
    QObject::connect(buttons_[0], &QPushButton::clicked, this, [this] {
        model_.connect(actions_);
        refresh();
    });
    QObject::connect(buttons_[1], &QPushButton::clicked, this, [this] {
        model_.check(actions_);
        refresh();
    });
    QObject::connect(buttons_[2], &QPushButton::clicked, this, [this] {
        model_.disconnect(actions_);
        refresh();
    });
    arrange();
    refresh();
}

QSize StudioProConnectionView::minimumSizeHint() const {
    int width = 0;
    for (auto* button : buttons_)
        width = std::max(width, button->sizeHint().width());
    return {width, QWidget::minimumSizeHint().height()};
}

void StudioProConnectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void StudioProConnectionView::arrange() {
    int spacing = grid_->horizontalSpacing() < 0 ? 6 : grid_->horizontalSpacing();
    int rowWidth = 2 * spacing;
    for (auto* button : buttons_)
        rowWidth += button->sizeHint().width();
    bool row = width() >= rowWidth;
    if (row == inRow_ && grid_->count() == 3)
        return;
    inRow_ = row;
    for (auto* button : buttons_)
        grid_->removeWidget(button);
    for (int i = 0; i < 3; ++i) {
        if (row)
            grid_->addWidget(buttons_[i], 0, i, Qt::AlignVCenter | Qt::AlignLeft);
        else
            grid_->addWidget(buttons_[i], i, 0, Qt::AlignLeft);
    }
    grid_->setColumnStretch(3, row ? 1 : 0);
    grid_->setColumnStretch(1, 0);
}

void StudioProConnectionView::refresh() {
    label_->setText(QString::fromStdString(model_.message));
    label_->setVisible(model_.showsMessage());
}

} // namespace qel
