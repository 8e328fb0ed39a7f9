#pragma once
// The pane with which the user connects REAPER: one button that runs the connection and a line
// with the outcome. The attempt runs off the UI thread and reports back to it.

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace qel {

// What the pane shows: the last outcome and whether an attempt runs.
struct ReaperConnectionViewModel {
    std::string message;
    bool busy = false;

    std::string buttonTitle() const { return busy ? "Verbinde …" : "REAPER verbinden"; }
    bool buttonEnabled() const { return !busy; }
    bool showsMessage() const { return !message.empty(); }
    // The old message stays until the attempt ends.
    void begin() { busy = true; }
    // None for success, else the error's text.
    void finish(const std::optional<std::string>& error) {
        message = error ? *error : "REAPER ist verbunden. Du kannst jetzt Audioeffekte einsetzen.";
        busy = false;
    }
};

class ReaperConnectionView : public QWidget {
public:
    // `connect` blocks until the connection stands and throws on failure.
    explicit ReaperConnectionView(std::function<void()> connect, QWidget* parent = nullptr);

    const ReaperConnectionViewModel& model() const { return model_; }
    QPushButton* button() const { return button_; }
    QLabel* messageLabel() const { return label_; }

private:
    void start();
    void refresh();

    std::function<void()> connect_;
    ReaperConnectionViewModel model_;
    QPushButton* button_;
    QLabel* label_;
};

} // namespace qel
