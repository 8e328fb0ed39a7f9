#pragma once
// The dialogs the move into the Applications folder shows: modal alerts and the open panel that
// asks for the downloaded app. Behind an interface, so tests can answer them.

#include <QCoroTask>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class RelocationPrompt {
public:
    struct Alert {
        std::string message;
        std::string informativeText;
        std::vector<std::string> buttons;        // in this order; the first is the default button
        std::optional<std::size_t> escapeButton; // the button that Escape presses

        bool operator==(const Alert&) const = default;
    };
    struct ApplicationChoice {
        std::filesystem::path startingFolder;
        std::string message;
        std::string prompt; // the title of the confirming button

        bool operator==(const ApplicationChoice&) const = default;
    };

    virtual ~RelocationPrompt() = default;
    // Brings the application to the front and shows the alert until it is answered: the position
    // of the pressed button, or absent when no answer could be given.
    virtual QCoro::Task<std::optional<std::size_t>> alert(Alert alert) = 0;
    // Asks for one application bundle: no other folders, packages not browsed, aliases not
    // resolved. Absent when the user cancels.
    virtual QCoro::Task<std::optional<std::filesystem::path>> chooseApplication(ApplicationChoice choice) = 0;
};

} // namespace qel
