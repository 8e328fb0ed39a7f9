#pragma once
// The guide's panel for Bitwig Studio: install the controller extension, check the connection, and
// the last outcome below the two buttons.

#include <QWidget>
#include <functional>
#include <string>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace qel {

class BitwigConnection;

struct BitwigConnectionModel {
    static constexpr const char* installTitle = "Bitwig-Erweiterung installieren …";
    static constexpr const char* checkTitle = "Verbindung prüfen";
    static constexpr const char* installedText =
        "Erweiterung installiert. Füge in Bitwig unter Settings → Controllers «QEL Media → Orrelin» hinzu.";
    static constexpr const char* connectedText = "Mit Bitwig verbunden.";
    static constexpr const char* notConnectedText =
        "Öffne in Bitwig Settings → Controllers und aktiviere den Orrelin-Controller.";

    // Each throws on failure.
    std::function<void()> install;
    std::function<bool()> isConnected;
    std::string message;

    void installExtension();
    void check();
};

class BitwigConnectionView : public QWidget {
public:
    explicit BitwigConnectionView(BitwigConnection& connection, QWidget* parent = nullptr);
    explicit BitwigConnectionView(BitwigConnectionModel model, QWidget* parent = nullptr);

    const BitwigConnectionModel& model() const { return model_; }
    QPushButton* installButton() const { return install_; }
    QPushButton* checkButton() const { return check_; }
    QLabel* messageLabel() const { return message_; }
    bool buttonsStacked() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    BitwigConnectionModel model_;
    QBoxLayout* buttons_;
    QPushButton* install_;
    QPushButton* check_;
    QLabel* message_;
};

} // namespace qel
