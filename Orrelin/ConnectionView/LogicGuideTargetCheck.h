#pragma once
// The guide's check of which Logic Pro channel strip an insert would go to: one button and the
// last answer below it. The inspection runs off the UI thread; every press starts its own.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace qel {

struct LogicGuideTargetCheckModel {
    static constexpr const char* buttonTitle = "Logic-Ziel prüfen";
    static constexpr const char* notRunningText =
        "Öffne ein Projekt in Logic Pro, wähle einen Kanal und prüfe das Ziel erneut.";
    std::string message;
};

class LogicGuideTargetCheck : public QWidget {
public:
    // `findLogic` names the first running Logic Pro; `inspect` blocks and throws its reason.
    LogicGuideTargetCheck(std::function<std::optional<int>()> findLogic,
                          std::function<std::string(int)> inspect, QWidget* parent = nullptr);

    const LogicGuideTargetCheckModel& model() const { return model_; }
    QPushButton* button() const { return button_; }
    QLabel* messageLabel() const { return message_; }

private:
    void start();
    void show(std::string text);

    std::function<std::optional<int>()> findLogic_;
    std::function<std::string(int)> inspect_;
    LogicGuideTargetCheckModel model_;
    QPushButton* button_;
    QLabel* message_;
};

} // namespace qel
