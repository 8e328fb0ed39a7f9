#pragma once
// The start routine: decides once per process, in a fixed order, which role the process takes —
// the menu-bar companion, one command-line mode or the windowed application.

#include "Platform/Platform.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class Launcher {
public:
    // Runs the first branch whose condition holds and returns when the process is to end; the
    // caller then exits with status 0. Element 0 of the arguments is the executable's path.
    // The windowed application's event loop; by default `OrrelinApp::main`.
    using WindowedApplication =
        std::function<void(const platform::Platform& platform, const std::vector<std::string>& arguments)>;

    static void main(const std::vector<std::string>& arguments, const platform::Platform& platform,
                     std::ostream& out, std::ostream& err, const WindowedApplication& windowed = {});

    // The position of the first argument after the executable that is exactly the switch.
    static std::optional<std::size_t> position(const std::vector<std::string>& arguments,
                                               std::string_view option);
    // The switch with at least `count` arguments after it: its position.
    static std::optional<std::size_t> withValues(const std::vector<std::string>& arguments,
                                                 std::string_view option, std::size_t count);

private:
    // Steps of roles that come with later parts of the application. Until then they do nothing.
    static bool isCompanion();
    static void runCompanion();
    static void runFLMIDIProbe(const std::vector<std::string>& arguments, std::ostream& out,
                               std::ostream& err);
    static void runProToolsProbe(const std::string& outputFolder);
    static void printArtworkSources(std::ostream& out);
    static void inspectPage(const std::string& address, const std::optional<std::string>& expectedName,
                            std::ostream& out);
    static void research(const std::string& maker, const std::string& productName, const std::string& website,
                         std::ostream& out);
    static void discoverProduct(const std::string& homepage, const std::string& productName,
                                std::ostream& out);

    // False when another test instance keeps running: the process then ends without a window.
    static bool prepareTestInstance(const platform::Platform& platform, std::ostream& err);
    // True when a copy in the Applications folder has been opened and takes over.
    static bool installFromDownloads(std::string_view appName, const std::vector<std::string>& arguments,
                                     const platform::Platform& platform);
};

} // namespace qel
