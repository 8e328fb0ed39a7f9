#pragma once
// The panel with which the user connects Cubase or Nuendo, checks that the MIDI Remote script
// answers, and disconnects. The logic lives in the model; the widget runs the connect attempt off
// the UI thread and hands its result back.

#include "PluginCore/Model/DAWTarget.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class CubaseConnection;

struct CubaseConnectionViewModel {
    DAWTarget target = DAWTarget::cubase;
    std::string message;
    std::optional<std::uint64_t> attempt;

    const std::string& title() const { return daw::title(target); }
    std::string connectLabel() const { return title() + " verbinden"; }
    bool connectEnabled() const { return !attempt; }
    bool checkEnabled() const { return !attempt; }

    // Starts an attempt; its id is handed back with the result.
    std::uint64_t beginConnect();
    // The result of the attempt `id`: the start's error text, else whether the status was accepted.
    // A late result of an attempt that was ended is dropped.
    void finishConnect(std::uint64_t id, const std::optional<std::string>& startError, bool statusAccepted);
    void checked(bool statusAccepted);
    void disconnected();
    void changeTarget(DAWTarget next);

private:
    std::uint64_t nextAttempt_ = 1;
};

class CubaseConnectionView : public QWidget {
public:
    using ConnectionFor = std::function<CubaseConnection&(DAWTarget)>;

    CubaseConnectionView(DAWTarget target, ConnectionFor connections, QWidget* parent = nullptr);

    void setTarget(DAWTarget target);
    const CubaseConnectionViewModel& model() const { return model_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* checkButton() const { return check_; }
    QPushButton* disconnectButton() const { return disconnect_; }
    QLabel* messageLabel() const { return label_; }
    // The buttons stand in a column because a row does not fit.
    bool buttonsStacked() const { return vertical_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void startConnect();
    void refresh();
    void arrange();

    ConnectionFor connections_;
    CubaseConnectionViewModel model_;
    QWidget* controls_;
    QPushButton* connect_;
    QPushButton* check_;
    QPushButton* disconnect_;
    QLabel* label_;
    bool vertical_ = false;
};

} // namespace qel
