/*
 * Builds the simulated Studio Pro around a bridge test and keeps the probe host, a child process,
 * in step with virtual time. A sleep on the clock moves the base time and then calls the
 * registered probe's advance(), which returns once the connection's receiver has handled the
 * frames the host reported. Clicks and drags change the editor's own tabs first and are then
 * passed to the probe's model as commands. Each exchange with the host is one line out and one
 * line back under the probe's mutex, and an unexpected reply throws.
 */
#include "StudioProWorld.h"

#include "PluginCore/Support/Json.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace qel::test {

namespace {

constexpr double tabTop = 174;  // global y of the tab texts: 24 points below the window's top
constexpr double charWidth = 7; // points per character of a tab's text
// `tabTop` is this y plus 24 (150 + 24 = 174), so the two must change together.
constexpr platform::Rect editorFrame{200, 150, 900, 300};

} // namespace

StudioProHost::StudioProHost() {
    bundle = makeBundle("Studio Pro", "8.2.0");
    pid = workspace.start("com.fender.studioapp", "Studio Pro", true, bundle.string());
    scene.app(pid, "com.fender.studioapp", "Studio Pro");
}

// `name` changes only the folder: the executable stays "Studio Pro", as the plist says, and the
// catalogue goes to the "Studio Pro 8" folders whatever `version` is.
fs::path writeStudioProBundle(TempDir& home, const std::string& name, const std::string& version) {
    auto app = home / ("Applications/" + name + ".app");
    home.write("Applications/" + name + ".app/Contents/Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.fender.studioapp</string>"
               "<key>CFBundleExecutable</key><string>Studio Pro</string>"
               "<key>CFBundleShortVersionString</key><string>" +
                   version + "</string></dict></plist>\n");
    auto executable =
        home.write("Applications/" + name + ".app/Contents/MacOS/Studio Pro", "#!/bin/sh\nexec sleep 600\n");
    ::chmod(executable.c_str(), 0755);
    // Studio Pro's catalogue for both architectures.
    const std::string catalogue =
        "<?xml version=\"1.0\"?><Plugins><ClassInfoList>"
        "<ClassDescription classID=\"{5653544D-4551-3370-726F-2D7120330000}\" category=\"AudioEffect\" "
        "subCategory=\"VST3/Fx/EQ\" name=\"Pro-Q 3\"><Attributes><Attribute id=\"Class:Vendor\" "
        "value=\"FabFilter\"/>"
        "</Attributes></ClassDescription></ClassInfoList></Plugins>";
    home.write("Library/Application Support/Fender/Studio Pro 8/x64/Plugins-1.settings", catalogue);
    home.write("Library/Application Support/Fender/Studio Pro 8/Arm64/Plugins-1.settings", catalogue);
    return app;
}

fs::path StudioProHost::makeBundle(const std::string& name, const std::string& version) {
    return writeStudioProBundle(home, name, version);
}

// Selection 1 is the second channel, Vocals. {"EQ", "Comp"} gives its inserts generations 20 and
// 21. `focus` must be the text of a JSON array, such as "[0]", and labels go in unescaped, so they
// must not contain quotes or backslashes.
std::string studioProModel(const std::vector<std::string>& inserts, const std::string& focus) {
    std::string list;
    for (std::size_t i = 0; i < inserts.size(); ++i)
        list += std::string(i ? "," : "") + "{\"label\":\"" + inserts[i] +
                "\",\"generation\":" + std::to_string(20 + i) + "}";
    return "{\"op\":\"model\",\"epoch\":4,\"selection\":[1],\"focus\":" + focus +
           ",\"instruments\":[{\"label\":\"Mai Tai\",\"generation\":3}],\"channels\":["
           "{\"label\":\"Drums\",\"type\":\"AudioTrack\",\"stereo\":1,\"generation\":11,\"inserts\":[]},"
           "{\"label\":\"Vocals\",\"type\":\"AudioTrack\",\"stereo\":1,\"generation\":12,\"inserts\":[" +
           list + "]}]}";
}

std::string studioProCannotLoad(const std::string& effect, const std::string& channel) {
    return "Fender Studio Pro hat den Auftrag abgebrochen: Studio Pro lässt Gerätescripts keine Effekte "
           "laden. Ziehe «" +
           effect + "» aus dem Browser von Studio Pro auf «" + channel + "».";
}

StudioProConnection::Environment StudioProHost::environment(platform::MidiPorts& ports) {
    return {ports,
            clock,
            workspace,
            StudioProScreen{scene, recognizer, permissions, workspace, clock},
            home.path(),
            fs::path(QEL_FENDER_DEVICE_DIR),
            home / ".local/share"};
}

Plugin StudioProHost::proQ() {
    Plugin plugin;
    plugin.name = "Pro-Q 3";
    plugin.manufacturer = "FabFilter";
    Installation installation;
    installation.path = "/Library/Audio/Plug-Ins/VST3/FabFilter Pro-Q 3.vst3";
    installation.setFormat(PluginFormat::vst3);
    installation.bundleID = "com.fabfilter.Pro-Q.3";
    plugin.installations.push_back(installation);
    return plugin;
}

// `focus` must be a valid index into `inserts`, since the window title reads that entry at once.
// The handlers keep `this`, so the editor must stay alive while the scene can still call them.
StudioProEditor::StudioProEditor(StudioProHost& host, std::string channel, std::vector<std::string> inserts,
                                 int focus, StudioProProbe* probe)
    : host_(host), channel_(std::move(channel)), inserts_(std::move(inserts)), focus_(focus), probe_(probe) {
    auto window =
        host_.scene.appFor(host_.pid).window(channel_ + " · Inserts · " + inserts_[focus_], editorFrame);
    window_ = window.windowNumber();
    element_ = window.element();
    window.onClick([this](sim::SimulatedUiScene& scene, platform::Element) {
        std::lock_guard lock(mutex_);
        auto tab = tabAt(scene.pointer().x);
        if (!tab)
            return;
        focus_ = *tab;
        redrawLocked();
        if (probe_)
            probe_->command("{\"op\":\"focus\",\"slots\":[" + std::to_string(*tab) + "]}");
    });
    window.onDrag([this](sim::SimulatedUiScene&, const sim::DragEvent& drag) {
        std::lock_guard lock(mutex_);
        auto from = tabAt(drag.from.x);
        auto to = tabAt(drag.to.x);
        if (ignoreDrags_ || !from || !to || *from == *to)
            return;
        // Dropped on a tab's left part: the dragged insert takes that tab's place.
        std::string moved = inserts_[*from];
        // Erasing first makes `to` the final index in both directions: in A B C, dragging 0 to 2
        // leaves B C and then gives B C A, while 2 to 0 gives C A B. With one entry fewer, `to` is
        // at most the end position, so the insertion stays in range.
        inserts_.erase(inserts_.begin() + *from);
        inserts_.insert(inserts_.begin() + *to, moved);
        focus_ = *to;
        redrawLocked();
        if (probe_)
            probe_->command("{\"op\":\"move\",\"from\":" + std::to_string(*from) +
                            ",\"to\":" + std::to_string(*to) + ",\"focus\":[" + std::to_string(*to) + "]}");
    });
    std::lock_guard lock(mutex_);
    redrawLocked();
}

// The focus index is kept, so the new list must be long enough to contain it. The probe's model is
// not told.
void StudioProEditor::setInserts(std::vector<std::string> inserts) {
    std::lock_guard lock(mutex_);
    inserts_ = std::move(inserts);
    redrawLocked();
}

std::vector<std::string> StudioProEditor::inserts() const {
    std::lock_guard lock(mutex_);
    return inserts_;
}

// The right edge is exclusive, and a point in the gap between two tabs belongs to neither. The
// height is not checked.
std::optional<int> StudioProEditor::tabAt(double x) const {
    for (std::size_t i = 0; i < tabRects_.size(); ++i)
        if (x >= tabRects_[i].x && x < tabRects_[i].maxX())
            return static_cast<int>(i);
    return std::nullopt;
}

// The caller holds `mutex_`. The old strip is removed before the new one is built, so that the
// tabs are not drawn twice.
void StudioProEditor::redrawLocked() {
    auto& scene = host_.scene;
    scene.setValue(element_, "AXTitle", channel_ + " · Inserts · " + inserts_[focus_]);
    if (strip_)
        scene.remove(*strip_);
    // A strip without a frame: drawn, but never the element under the pointer, as Studio Pro's tabs.
    auto strip = scene.builder(element_).group();
    tabRects_.clear();
    double x = editorFrame.x + 12;
    // The text counts from 1, the index from 0. With EQ and Comp, "1 - EQ" has 6 characters and
    // spans 212 to 254; after the gap of 18, "2 - Comp" spans 272 to 328. `tabRects_` gets the
    // same rectangles as the labels, so tabAt() matches what is drawn.
    for (std::size_t i = 0; i < inserts_.size(); ++i) {
        std::string text = std::to_string(i + 1) + " - " + inserts_[i];
        double width = charWidth * static_cast<double>(text.size());
        strip.label(text, platform::Rect{x, tabTop, width, 14});
        tabRects_.push_back({x, tabTop, width, 14});
        x += width + 18;
    }
    strip_ = strip.element();
}

// The base time moves first because advance() sends the time it reads from this clock. An
// interrupted sleep returns false without advancing the probe.
bool StudioProClock::sleep(Duration duration, std::stop_token stop) {
    if (!base.sleep(duration, stop))
        return false;
    if (auto* running = probe.load())
        running->advance();
    return true;
}

double StudioProClock::wallSeconds() const {
    return std::chrono::duration<double>(base.wallNow().time_since_epoch()).count();
}

StudioProProbe::StudioProProbe(const JackServer& server, StudioProClock& clock) : clock_(clock) {
    char start[64];
    std::snprintf(start, sizeof start, "%.6f", clock_.wallSeconds());
    child_ = std::make_unique<LineChild>(
        QEL_NODE, std::vector<std::string>{QEL_PROBE_HOST, QEL_FENDER_DEVICE_DIR, QEL_MIDI_RELAY,
                                           server.name(), StudioProConnection::portName, start});
    auto line = child_->readLine();
    if (line != "ready")
        throw std::runtime_error("the probe host did not start: " + line.value_or("(nothing)"));
    // Registered only after "ready", so no sleep on another thread can write to a host that is
    // still starting.
    clock_.probe = this;
    // What the connection sent before the probe ran has reached it by now.
    advance();
}

StudioProProbe::~StudioProProbe() {
    clock_.probe = nullptr;
    // The host ends its relay once its input closes; a killed host would leave the relay holding
    // the JACK server until the server's stop times out.
    child_->closeInput();
    child_->wait();
}

// The callers hold `mutex_` from writing their line until this returns, so the line read here
// belongs to their request.
std::string StudioProProbe::answer(const std::string& asked) {
    auto line = child_->readLine();
    if (!line)
        throw std::runtime_error("the probe host did not answer " + asked);
    return *line;
}

void StudioProProbe::command(const std::string& json) {
    std::lock_guard lock(mutex_);
    child_->writeLine(json);
    const auto line = answer(json);
    if (line != "ok")
        throw std::runtime_error("probe host: " + line);
}

std::string StudioProProbe::state() {
    std::lock_guard lock(mutex_);
    child_->writeLine("{\"op\":\"state\"}");
    const auto line = answer("state");
    if (line.rfind("state ", 0) != 0)
        throw std::runtime_error("probe host: " + line);
    return line.substr(6);
}

// With 3 requests sent, the line reads "advance <seconds> 3"; the count tells the host how many
// commands it must have read. A reply of "advanced 12" then means 12 frames to wait for. Without a
// connection the count is 0 and there is no wait.
void StudioProProbe::advance() {
    std::lock_guard lock(mutex_);
    auto* connection = clock_.connection.load();
    char line[96];
    std::snprintf(line, sizeof line, "advance %.6f %llu", clock_.wallSeconds(),
                  static_cast<unsigned long long>(connection ? connection->requestsSent() : 0));
    child_->writeLine(line);
    const auto reply = answer(line);
    if (reply.rfind("advanced ", 0) != 0)
        throw std::runtime_error("probe host: " + reply);
    const auto frames = std::stoull(reply.substr(9));
    if (connection && connection->isConnected())
        if (auto receiver = connection->receiver())
            if (!receiver->waitForFrames(frames, LineChild::hangLimit))
                throw std::runtime_error("the probe's feedback did not arrive");
}

// `done` is tested before the time, so a condition that already holds costs no time, and it gets a
// last test once the limit is reached. If nothing else moves the clock, 30 s means at most 300
// sleeps. `mutex_` is not held here: the sleep takes it through advance(), and `done` may call
// state().
bool StudioProProbe::advanceUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto until = clock_.now() + limit;
    while (!done()) {
        if (clock_.now() >= until)
            return false;
        clock_.sleep(std::chrono::milliseconds(100));
    }
    return true;
}

} // namespace qel::test
