#pragma once
// The setup guide's panel for Ableton Live: install (or refresh) the script, test the connection,
// and one line of feedback below the two buttons.

#include "Orrelin/Bridges/Live/AbletonConnection.h"

#include <QWidget>
#include <string>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace qel {

// What the buttons do and the feedback line they leave; no screen needed.
class AbletonConnectionModel {
public:
    static constexpr const char* connectTitle = "Live verbinden";
    static constexpr const char* checkTitle = "Verbindung prüfen";
    static constexpr const char* connectedText = "Ableton Live ist verbunden.";
    static constexpr const char* installedText =
        "Das Skript ist installiert. Starte Live neu und wähle die Bedienoberfläche «QEL Orrelin».";
    static constexpr const char* notAnsweringText =
        "Live antwortet noch nicht. Prüfe unter Tempo & MIDI die Bedienoberfläche «QEL Orrelin».";

    explicit AbletonConnectionModel(AbletonConnection& connection) : connection_(connection) {}

    void connectLive();
    void checkConnection();
    // Empty until the first press.
    const std::string& message() const { return message_; }

private:
    AbletonConnection& connection_;
    std::string message_;
};

class AbletonConnectionView : public QWidget {
public:
    explicit AbletonConnectionView(AbletonConnection& connection, QWidget* parent = nullptr);

    QPushButton* connectButton() const { return connect_; }
    QPushButton* checkButton() const { return check_; }
    QLabel* messageLabel() const { return message_; }
    // The buttons stand one above the other when the row does not fit.
    bool buttonsStacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showMessage(const std::string& text);
    void arrange(int width);

    AbletonConnectionModel model_;
    QBoxLayout* buttons_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* check_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace qel
