/*
 * Couples the simulated clock to a node child process through a line protocol with one command out
 * and one answer back. CubaseWorld builds the surroundings and the connection, and startDAW
 * launches the child once the connection has started. From then on a completed sleep of the clock
 * ends in catchUp, so bridge code waiting on this clock also drives the script. The harness
 * pointer in the clock switches this coupling on and off, and ask needs startDAW to have run
 * first.
 */
#include "CubaseHarness.h"

#include "PluginCore/Model/DAWTarget.h"

#include <cstdio>
#include <stdexcept>

namespace qel::test {

namespace fs = std::filesystem;

namespace {

// Sends the absolute wall time and the number of requests so far, then blocks until the receiver
// has the frame count the child reports. For example, "advance 12.500000 3" answered by "ok 7"
// waits for 7 frames. Without a connection the request count is 0 and nothing is awaited.
void catchUp(LineChild& harness, CubaseConnection* connection, double wallSeconds) {
    const auto requests = connection ? connection->requestsSent() : 0;
    char line[96];
    std::snprintf(line, sizeof line, "advance %.6f %llu", wallSeconds,
                  static_cast<unsigned long long>(requests));
    harness.writeLine(line);
    const auto answer = harness.readLine();
    if (!answer || answer->rfind("ok ", 0) != 0)
        throw std::runtime_error("the Cubase harness did not answer");
    const auto frames = std::stoull(answer->substr(3));
    if (connection)
        if (auto receiver = connection->receiver())
            if (!receiver->waitForFrames(frames, LineChild::hangLimit))
                throw std::runtime_error("the script's feedback did not arrive");
}

} // namespace

// The base clock moves first, so the time sent is already the new one. A stopped sleep skips the
// exchange, and the absolute time in the next message makes up for it.
bool CubaseHarnessClock::sleep(Duration duration, std::stop_token stop) {
    if (!base.sleep(duration, stop))
        return false;
    if (harness)
        catchUp(*harness, connection, wallSeconds());
    return true;
}

void CubaseHarnessClock::sync() {
    if (harness)
        catchUp(*harness, connection, wallSeconds());
}

double CubaseHarnessClock::wallSeconds() const {
    return std::chrono::duration<double>(base.wallNow().time_since_epoch()).count();
}

CubaseWorld::CubaseWorld(DAWTarget dawTarget)
    : target(dawTarget), home(dir.path()), homeVariable("HOME", dir.path().string()),
      dataVariable("XDG_DATA_HOME", (dir.path() / ".local/share").string()) {
    ports = std::make_unique<platform::linux_impl::JackMidiPorts>(server.name());
    const std::string version = target == DAWTarget::nuendo ? "15.0.10" : "16.0.20";
    // write returns the path of Info.plist, and the two parent_path steps lead through Contents up
    // to the .app folder.
    bundle = dir.write("Applications/" + daw::title(target) + ".app/Contents/Info.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>" +
                           daw::bundleID(target) + "</string><key>CFBundleShortVersionString</key><string>" +
                           version + "</string></dict></plist>\n")
                 .parent_path()
                 .parent_path();
    dawPid = workspace.start(daw::bundleID(target), daw::title(target), false, bundle.string());
    locations.home = home;
    locations.applicationSupport = home / ".local/share";
    locations.script = fs::path(QEL_RESOURCE_SOURCE) / "Cubase/QELMedia_Orrelin.js";
    connection = std::make_unique<CubaseConnection>(
        target, CubaseConnection::Services{clock, *ports, workspace, scene, permissions, &recognizer},
        locations);
    clock.connection = connection.get();
}

// The clock lets go of the child before "quit" is sent, so a wait during the connection's teardown
// no longer talks to a process that has ended.
CubaseWorld::~CubaseWorld() {
    if (harness) {
        clock.harness = nullptr;
        harness->writeLine("quit");
        harness->readLine(std::chrono::seconds(5));
        harness->wait(std::chrono::seconds(5));
    }
    connection.reset();
}

std::unique_ptr<CubaseConnection> CubaseWorld::secondInstance() {
    return std::make_unique<CubaseConnection>(
        target, CubaseConnection::Services{clock, *ports, workspace, scene, permissions, &recognizer},
        locations);
}

// The connection starts first because the child is given the installed script's path.
void CubaseWorld::startDAW(const std::string& scenarioJSON) {
    connection->start();
    const fs::path scenario = dir.write("scenario.json", scenarioJSON);
    char start[64];
    std::snprintf(start, sizeof start, "%.6f", clock.wallSeconds());
    harness = std::make_unique<LineChild>(
        "/usr/bin/node", std::vector<std::string>{QEL_CUBASE_HARNESS, connection->installedScript().string(),
                                                  scenario.string(), start, QEL_MIDI_RELAY, server.name(),
                                                  connection->configuration().portName()});
    const auto ready = harness->readLine();
    if (!ready || *ready != "ready")
        throw std::runtime_error("the Cubase harness did not start");
    // Set only after "ready" has been read, otherwise catchUp would take that line for its own
    // answer.
    clock.harness = harness.get();
    clock.sync();
}

// Returns an empty string when no answer comes. Frames the command causes are not awaited here but
// at the next sleep or sync.
std::string CubaseWorld::ask(const std::string& command) {
    harness->writeLine(command);
    return harness->readLine().value_or("");
}

void CubaseWorld::advance(double seconds) {
    clock.sleep(
        std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(seconds)));
}

} // namespace qel::test
