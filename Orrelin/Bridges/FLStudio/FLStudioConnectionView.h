#pragma once
// The setup guide's pane for FL Studio: start the connection, check it, end it, and one sentence of
// feedback. A start runs off the UI thread; only the start the pane still waits for may write.

#include "Orrelin/Bridges/FLStudio/FLStudioConnection.h"
#include "PluginCore/Support/Uuid.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace qel {

class FLStudioConnectionModel {
public:
    static constexpr const char* startTitle = "FL-Verbindung starten";
    static constexpr const char* checkTitle = "Verbindung prüfen";
    static constexpr const char* disconnectTitle = "Trennen";
    static constexpr const char* connectedText = "FL Studio ist verbunden.";
    static constexpr const char* startingText =
        "Prüfe den FL-Benutzerdatenordner. Falls macOS nach dem Zugriff "
        "fragt, erlaube ihn für das Verbindungsskript.";
    static constexpr const char* portsReadyText =
        "Die QEL-MIDI-Ports sind bereit. Wähle das QEL-Skript und gleiche Input- und Output-Port in FL ab.";
    static constexpr const char* noFeedbackText =
        "Noch keine aktuelle Rückmeldung. Prüfe Input, Output, Port und Controller-Skript in FL.";
    static constexpr const char* disconnectedText = "FL-Verbindung getrennt.";

    explicit FLStudioConnectionModel(FLStudioConnection& connection) : connection_(connection) {}

    // Marks a start as under way and returns its id; the caller runs `connection().start()`.
    Uuid beginStart();
    // The outcome of the start `attempt`: none for success, else the failure's text.
    void finishStart(const Uuid& attempt, const std::optional<std::string>& failure);
    void checkConnection();
    void disconnect();

    bool starting() const { return attempt_.has_value(); }
    bool startEnabled() const { return !starting(); }
    bool checkEnabled() const { return !starting(); }
    const std::string& message() const { return message_; }
    FLStudioConnection& connection() { return connection_; }

private:
    FLStudioConnection& connection_;
    std::string message_;
    std::optional<Uuid> attempt_;
};

class FLStudioConnectionView : public QWidget {
public:
    explicit FLStudioConnectionView(FLStudioConnection& connection, QWidget* parent = nullptr);

    FLStudioConnectionModel& model() { return model_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* checkButton() const { return check_; }
    QPushButton* disconnectButton() const { return disconnect_; }
    QLabel* messageLabel() const { return message_; }
    bool buttonsStacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void arrange(int width);

    FLStudioConnectionModel model_;
    QBoxLayout* buttons_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace qel
