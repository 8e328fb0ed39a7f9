#include "Orrelin/Bridges/Cubase/CubaseConnectionView.h"

#include "Orrelin/Bridges/Cubase/CubaseConnection.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QResizeEvent>
#include <thread>

namespace qel {

std::uint64_t CubaseConnectionViewModel::beginConnect() {
    attempt = nextAttempt_++;
    message =
        "Bereite die Verbindung vor. Falls macOS nach dem Dokumente-Ordner fragt, erlaube den Zugriff für "
        "das MIDI-Remote-Skript.";
    return *attempt;
}

void CubaseConnectionViewModel::finishConnect(std::uint64_t id, const std::optional<std::string>& startError,
                                              bool statusAccepted) {
    if (attempt != id)
        return;
    attempt.reset();
    if (startError)
        message = *startError;
    else if (statusAccepted)
        message = title() + " ist verbunden.";
    else
        message = "Die MIDI-Ports sind bereit. Lade die MIDI Remote-Skripte in " + title() +
                  " neu und prüfe die Verbindung.";
}

void CubaseConnectionViewModel::checked(bool statusAccepted) {
    message = statusAccepted ? title() + " ist verbunden."
                             : "Keine Antwort. Öffne " + title() + " und lade die MIDI Remote-Skripte neu.";
}

void CubaseConnectionViewModel::disconnected() {
    attempt.reset();
    message = title() + "-Verbindung getrennt.";
}

void CubaseConnectionViewModel::changeTarget(DAWTarget next) {
    if (next == target)
        return;
    target = next;
    attempt.reset();
    message.clear();
}

CubaseConnectionView::CubaseConnectionView(DAWTarget target, ConnectionFor connections, QWidget* parent)
    : QWidget(parent), connections_(std::move(connections)), controls_(new QWidget(this)),
      connect_(new QPushButton(controls_)), check_(new QPushButton("Verbindung prüfen", controls_)),
      disconnect_(new QPushButton("Trennen", controls_)), label_(new QLabel(this)) {
    model_.target = target;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The row may not widen the panel: a narrow panel stacks the buttons instead.
    controls_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(controls_);
    layout->addWidget(label_, 0, Qt::AlignLeft);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setWordWrap(true);
    QFont callout = label_->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.9);
    label_->setFont(callout);
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, controls_);
    row->setContentsMargins(0, 0, 0, 0);
    for (auto* button : {connect_, check_, disconnect_})
        row->addWidget(button, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addStretch(1);
    QObject::connect(connect_, &QPushButton::clicked, this, [this] { startConnect(); });
    QObject::connect(check_, &QPushButton::clicked, this, [this] {
        bool accepted = false;
        try {
            connections_(model_.target).status();
            accepted = true;
        } catch (const std::exception&) {
        }
        model_.checked(accepted);
        refresh();
    });
    QObject::connect(disconnect_, &QPushButton::clicked, this, [this] {
        model_.attempt.reset();
        connections_(model_.target).stop();
        model_.disconnected();
        refresh();
    });
    refresh();
}

void CubaseConnectionView::setTarget(DAWTarget target) {
    model_.changeTarget(target);
    refresh();
}

void CubaseConnectionView::startConnect() {
    if (model_.attempt)
        return;
    const auto id = model_.beginConnect();
    refresh();
    QPointer<CubaseConnectionView> self(this);
    CubaseConnection* connection = &connections_(model_.target);
    // The connection is process-wide and outlives the panel; a late result is dropped.
    std::thread([self, connection, id] {
        std::optional<std::string> error;
        bool accepted = false;
        try {
            connection->start();
            try {
                connection->status();
                accepted = true;
            } catch (const std::exception&) {
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, id, error, accepted] {
                if (!self)
                    return;
                self->model_.finishConnect(id, error, accepted);
                self->refresh();
            },
            Qt::QueuedConnection);
    }).detach();
}

void CubaseConnectionView::refresh() {
    connect_->setText(QString::fromStdString(model_.connectLabel()));
    connect_->setEnabled(model_.connectEnabled());
    check_->setEnabled(model_.checkEnabled());
    label_->setText(QString::fromStdString(model_.message));
    label_->setVisible(!model_.message.empty());
    arrange();
}

void CubaseConnectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void CubaseConnectionView::arrange() {
    auto* row = static_cast<QBoxLayout*>(controls_->layout());
    int wide = 0;
    for (auto* button : {connect_, check_, disconnect_})
        wide += button->sizeHint().width();
    wide += 2 * row->spacing();
    const bool vertical = width() > 0 && wide > width();
    if (vertical == vertical_)
        return;
    vertical_ = vertical;
    row->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (auto* button : {connect_, check_, disconnect_})
        row->setAlignment(button, vertical ? Qt::AlignLeft : (Qt::AlignLeft | Qt::AlignVCenter));
    controls_->updateGeometry();
}

} // namespace qel
