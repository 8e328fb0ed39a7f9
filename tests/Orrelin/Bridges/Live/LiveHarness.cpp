#include "LiveHarness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace qel::test {

namespace fs = std::filesystem;

namespace {

// posix_spawn takes a path: the first python3 on PATH.
std::string python() {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const fs::path candidate = fs::path(list.substr(start, end - start)) / "python3";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        start = end + 1;
    }
    return "/usr/bin/python3";
}

} // namespace

bool HarnessClock::sleep(Duration duration, std::stop_token stop) {
    if (!base.sleep(duration, stop))
        return false;
    if (harness) {
        char line[64];
        std::snprintf(line, sizeof line, "advance %.6f", wallSeconds());
        harness->writeLine(line);
        const auto answer = harness->readLine();
        if (!answer || answer->rfind("ok", 0) != 0)
            throw std::runtime_error("the Live harness did not answer");
    }
    return true;
}

double HarnessClock::wallSeconds() const {
    return std::chrono::duration<double>(base.wallNow().time_since_epoch()).count();
}

std::unique_ptr<LineChild> startLiveHarness(HarnessClock& clock, const fs::path& remoteScripts,
                                            const fs::path& scenario) {
    char start[64];
    std::snprintf(start, sizeof start, "%.6f", clock.wallSeconds());
    auto harness = std::make_unique<LineChild>(
        python(),
        std::vector<std::string>{QEL_LIVE_HARNESS, remoteScripts.string(), scenario.string(), start});
    const auto ready = harness->readLine();
    if (!ready || *ready != "ready")
        throw std::runtime_error("the Live harness did not start");
    clock.harness = harness.get();
    return harness;
}

void stopLiveHarness(LineChild& harness) {
    harness.writeLine("quit");
    harness.readLine(std::chrono::seconds(5));
    harness.wait(std::chrono::seconds(5));
}

LiveWorld::LiveWorld()
    : home(dir.path()), homeVariable("HOME", dir.path().string()),
      dataVariable("XDG_DATA_HOME", (dir.path() / ".local/share").string()) {
    liveBundle = home / "Applications/Ableton Live 12 Suite.app";
    dir.write("Applications/Ableton Live 12 Suite.app/Contents/Info.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleShortVersionString</key>"
              "<string>12.4.1</string></dict></plist>");
    livePid = workspace.start(std::string("com.ableton.live"), "Live", false, liveBundle.string());
    connection = std::make_unique<AbletonConnection>(clock, workspace, locator,
                                                     AbletonConnection::Locations::standard());
    userLibrary_ = home / "Music/Ableton/User Library";
}

LiveWorld::~LiveWorld() {
    if (harness)
        stopLiveHarness(*harness);
}

void LiveWorld::relocateUserLibrary(const fs::path& folder, bool create) {
    if (create)
        fs::create_directories(folder);
    dir.write(
        "Library/Preferences/Ableton/Live 12.4.1/Library.cfg",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton><ContentLibrary><UserLibrary><LibraryProject>"
        "<ProjectPath Value=\"" +
            folder.parent_path().string() + "\"/><ProjectName Value=\"" + folder.filename().string() +
            "\"/></LibraryProject></UserLibrary></ContentLibrary></Ableton>\n");
    userLibrary_ = folder;
}

void LiveWorld::startLive(const std::string& scenarioJSON) {
    const fs::path scenario = dir.write("scenario.json", scenarioJSON);
    harness = startLiveHarness(clock, userLibrary_ / "Remote Scripts", scenario);
}

std::string LiveWorld::ask(const std::string& command) {
    harness->writeLine(command);
    return harness->readLine().value_or("");
}

void LiveWorld::advance(double seconds) {
    clock.sleep(
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)));
}

} // namespace qel::test
