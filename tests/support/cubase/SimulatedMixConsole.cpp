#include "support/cubase/SimulatedMixConsole.h"

#include <cmath>

namespace qel::test {

using platform::Point;
using platform::Rect;

namespace {

constexpr double charWidth = 6;
constexpr double row0 = 65; // local y of row 0's centre

double widthOf(const std::string& text) {
    double n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n * charWidth;
}

Rect local(double x, double y, double w, double h) {
    const auto& f = SimulatedMixConsole::frame;
    return {f.x + x, f.y + y, w, h};
}

} // namespace

SimulatedMixConsole::SimulatedMixConsole(sim::SimulatedUiScene& scene, SimulatedWorkspace& workspace,
                                         platform::Pid pid, std::string bundleID, std::string track,
                                         std::vector<std::string> inserts, Listener listener)
    : scene_(scene), pid_(pid), track_(std::move(track)), caption_(track_), inserts_(std::move(inserts)),
      listener_(std::move(listener)) {
    inserts_.resize(16);
    scene_.setDisplays({{1, display, 1.0}});
    auto app = scene_.app(pid_, bundleID, "Cubase");
    auto window = app.window("MixConsole - Projekt 1", frame);
    element_ = window.element();
    window_ = window.windowNumber();
    scene_.builder(app.element())
        .onKey([this](sim::SimulatedUiScene&, platform::Element, const platform::KeyEvent& key) {
            if (key.virtualKey != platform::VirtualKey::escape || !dragging_)
                return false;
            // Escape ends the MixConsole's drag; the release that follows drops nothing.
            cancelled_ = true;
            if (dragWindow_)
                scene_.remove(*dragWindow_);
            dragWindow_.reset();
            return true;
        });
    scene_.onMouse([this](sim::SimulatedUiScene&, const platform::MouseEvent& event) {
        if (event.kind == platform::MouseEvent::Kind::down) {
            hideTooltip();
            return;
        }
        if (event.kind != platform::MouseEvent::Kind::moved)
            return;
        // A pointer resting on an insert shows its tooltip; anywhere else hides it.
        const auto row = rowAt(event.at);
        if (!row || inserts_[std::size_t(*row)].empty())
            hideTooltip();
        else if (!tooltip_ || tooltipRow_ != *row)
            showTooltip(*row, event.at);
    });
    workspace.bringToFront(pid_);
    scene_.bringToFront(pid_);
    redrawLocked();
}

std::string SimulatedMixConsole::editorTitle(int position) const {
    return track_ + ": Ins. " + std::to_string(position + 1) + " - " + inserts_[std::size_t(position)];
}

void SimulatedMixConsole::redrawLocked() {
    if (rack_)
        scene_.remove(*rack_);
    auto rack = scene_.builder(element_).group("Inserts").frame(frame);
    rack.label("Inserts", local(20, 40, widthOf("Inserts"), 10));
    const double sends = row0 + 16 * pitch_ - 1;
    rack.label("Sends", local(20, sends, widthOf("Sends"), 10));
    rack.label(caption_, local(20, sends + 36, widthOf(caption_), 10));
    for (int k = 0; k < 16; ++k) {
        const auto& name = inserts_[std::size_t(k)];
        const std::string text =
            name.empty() ? std::to_string(k + 1) + " \u2013 " + (isPost(k) ? "Post" : "Pre") : name;
        const double centre = row0 + k * pitch_;
        auto row =
            rack.group("Insert " + std::to_string(k + 1)).frame(local(15, centre - pitch_ / 2, 80, pitch_));
        row.label(text, local(20, centre - 5, widthOf(text), 10));
        row.onClick([this, k](sim::SimulatedUiScene& scene, platform::Element) {
            if (inserts_[std::size_t(k)].empty())
                return;
            if (scene.lastButton() == platform::MouseButton::right)
                contextMenu(k, scene.pointer());
            else if (!editors_.count(k))
                openEditor(k);
        });
        row.onDragStep([this, k](sim::SimulatedUiScene& scene, const sim::DragEvent&) {
            startDrag(k);
            if (!dragging_)
                return;
            ++dragSteps_;
            if (onDragStep)
                onDragStep(dragSteps_);
            if (escapeAtDragStep && dragSteps_ == *escapeAtDragStep) {
                platform::KeyEvent key;
                key.virtualKey = platform::VirtualKey::escape;
                scene.postKey(key, std::nullopt);
            }
        });
        row.onDrag([this, k](sim::SimulatedUiScene&, const sim::DragEvent& drag) { drop(k, drag.to); });
    }
    rack_ = rack.element();
}

void SimulatedMixConsole::setPostFrom(int position) {
    postFrom_ = position;
    redrawLocked();
}

void SimulatedMixConsole::setCaption(std::string caption) {
    caption_ = std::move(caption);
    redrawLocked();
}

void SimulatedMixConsole::setPitch(double pitch) {
    pitch_ = pitch;
    redrawLocked();
}

void SimulatedMixConsole::setInsert(int position, std::string name) {
    inserts_[std::size_t(position)] = std::move(name);
    redrawLocked();
}

void SimulatedMixConsole::showTooltip(int position, Point at) {
    hideTooltip();
    if (!tooltips_)
        return;
    const std::string text = inserts_[std::size_t(position)] + " - (Click to Open/Close Editor)";
    const Rect rect{at.x + 10, at.y - 30, widthOf(text) + 8, 16};
    auto tip = sim::AppBuilder(scene_, pid_).menu(rect);
    tip.label(text, Rect{rect.x + 4, rect.y + 2, widthOf(text), 12});
    scene_.setLayer(tip.windowNumber(), 3);
    scene_.openMenu(tip.windowNumber());
    tooltip_ = tip.element();
    tooltipRow_ = position;
}

std::optional<int> SimulatedMixConsole::rowAt(Point at) const {
    const Rect rack{frame.x + 15, frame.y + row0 - pitch_ / 2, 80, 16 * pitch_};
    if (!rack.contains(at))
        return std::nullopt;
    return int(std::floor((at.y - rack.y) / pitch_));
}

void SimulatedMixConsole::hideTooltip() {
    if (tooltip_)
        scene_.remove(*tooltip_);
    tooltip_.reset();
}

void SimulatedMixConsole::contextMenu(int position, Point at) {
    const auto& name = inserts_[std::size_t(position)];
    const std::vector<std::string> lines{"Copy " + name + " Settings", "Paste " + name + " Settings",
                                         isPost(position) ? "Move to Pre-Fader Slot"
                                                          : "Move to Post-Fader Slot"};
    double width = 0;
    for (const auto& line : lines)
        width = std::max(width, widthOf(line));
    const Rect rect{at.x, at.y, std::max(150.0, width + 20), 100};
    auto menu = sim::AppBuilder(scene_, pid_).menu(rect);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Rect line{rect.x + 10, rect.y + 10 + 25.0 * double(i), widthOf(lines[i]), 12};
        menu.menuItem(lines[i]).frame(line).label(lines[i], line);
    }
    scene_.openMenu(menu.windowNumber());
    if (onContextMenuOpened)
        onContextMenuOpened(*this);
}

void SimulatedMixConsole::openEditor(int position) {
    const int insert = position + 1;
    auto editor = sim::AppBuilder(scene_, pid_).window(editorTitle(position), {720, 100, 400, 300});
    auto close = editor.button("close").frame({722, 102, 12, 12});
    const platform::Element window = editor.element();
    close.action("AXPress", [this, position, window](sim::SimulatedUiScene& scene, platform::Element) {
        scene.remove(window);
        editors_.erase(position);
        listener_("editor 0");
        return platform::AXError::success;
    });
    editor.attr("AXCloseButton", close.element());
    editors_[position] = window;
    scene_.bringToFront(pid_);
    listener_("editor " + std::to_string(insert));
    if (onEditorOpened)
        onEditorOpened(*this);
}

void SimulatedMixConsole::startDrag(int position) {
    if (dragging_ || !takesDrags_ || inserts_[std::size_t(position)].empty())
        return;
    dragging_ = true;
    cancelled_ = false;
    dragSteps_ = 0;
    ++drags_;
    scene_.setDragData(dragType, {1});
    // The drag image: a window of the dragging level over the whole screen that takes no clicks.
    auto image = sim::AppBuilder(scene_, pid_).menu(display);
    image.hidden();
    scene_.setLayer(image.windowNumber(), 500);
    scene_.openMenu(image.windowNumber());
    dragWindow_ = image.element();
}

void SimulatedMixConsole::drop(int position, Point at) {
    if (!dragging_)
        return;
    const bool cancelled = cancelled_;
    endDrag();
    if (cancelled)
        return;
    const int target = int(std::floor((at.y - frame.y - (row0 - pitch_ / 2)) / pitch_));
    const bool inRack = at.x >= frame.x + 15 && at.x < frame.x + 95;
    if (!inRack || target != position + 1 || target >= 16 || !inserts_[std::size_t(target)].empty())
        return;
    inserts_[std::size_t(target)] = inserts_[std::size_t(position)];
    inserts_[std::size_t(position)].clear();
    ++moves_;
    redrawLocked();
    listener_("move " + std::to_string(position) + " " + std::to_string(target));
}

void SimulatedMixConsole::endDrag() {
    dragging_ = false;
    cancelled_ = false;
    if (dragWindow_)
        scene_.remove(*dragWindow_);
    dragWindow_.reset();
}

std::uint32_t SimulatedMixConsole::coverWith(platform::Pid other, const Rect& rect) {
    auto window = scene_.app(other, "com.example.notes", "Notizen").window("Notiz", rect, 0);
    const auto number = window.windowNumber();
    // It lies in front of the console, while the DAW stays the active application.
    scene_.raise(number);
    scene_.bringToFront(pid_);
    scene_.raise(number);
    return number;
}

} // namespace qel::test
