#pragma once
// What the commands ask of the application's windows. `OrrelinApp` answers with its real windows;
// the menu tests with a recording stand-in.

#include <QString>
#include <optional>
#include <string_view>

namespace qel {

enum class LibraryWindowState { closed, visible, miniaturised };

// The text-editing commands, sent to the widget with the keyboard focus.
enum class TextEditAction { undo, redo, cut, copy, paste, selectAll };

class AppWindows {
public:
    static constexpr std::string_view mainID = "main";
    static constexpr std::string_view aboutID = "about-plugin-app";
    static constexpr std::string_view libraryHealthID = "library-health";

    virtual ~AppWindows() = default;

    // Opens the window of that id, or brings it forward when it is open already.
    virtual void openWindow(std::string_view id) = 0;
    virtual LibraryWindowState libraryWindowState() const = 0;
    // Restores the library window when it is miniaturised and makes it the key window in front.
    virtual void bringLibraryWindowForward() = 0;
    // The title of the key window; absent when no window of the application is key.
    virtual std::optional<QString> keyWindowTitle() const = 0;
    // The content size of the current main window; nothing without one. The position stays.
    virtual void setMainContentSize(int width, int height) = 0;
    // The narrow list at the right edge of the main window's screen; nothing without a window.
    virtual void placeNarrowListRight() = 0;
    virtual void editFocusedText(TextEditAction action) = 0;
    // Ends the application the ordinary way (the library writes are finished first).
    virtual void quit() = 0;
};

} // namespace qel
