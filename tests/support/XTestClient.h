#pragma once
// A client of its own on an X server, acting as the user and the other programs of the desktop:
// it types key combinations and moves the pointer through XTest (real device events, which the
// server routes to whoever grabbed them), grabs keys as another program would, and reads a
// window's place back from the server.

#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace qel::test {

class XTestClient {
public:
    // A window's place on the root window, as the server has it.
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        bool viewable = false;
        bool operator==(const Geometry&) const = default;
    };

    explicit XTestClient(const std::string& display);
    ~XTestClient();
    XTestClient(const XTestClient&) = delete;
    XTestClient& operator=(const XTestClient&) = delete;

    bool connected() const { return display_ != nullptr; }

    // Holds the modifiers (key symbols), taps the key and lets go in reverse order.
    void chord(const std::vector<unsigned long>& held, unsigned long key);
    void movePointer(int x, int y);
    // True when the server let this client grab the combination (X modifier mask).
    bool grab(unsigned long key, unsigned int modifiers);
    void ungrab(unsigned long key, unsigned int modifiers);

    // None when the window does not exist.
    std::optional<Geometry> geometry(unsigned long window);
    // A viewable top-level window of that process (_NET_WM_PID) with that title (_NET_WM_NAME).
    std::optional<unsigned long> viewableWindow(const std::string& title, int pid);

private:
    ::_XDisplay* display_ = nullptr;
};

} // namespace qel::test
