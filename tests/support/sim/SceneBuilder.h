#pragma once
// A builder that reads like the tree it makes:
//   app.window("Edit: S").group("Inserts A–E").button("Insert selector A").value("unassigned");
// Each child call returns the child; `up()` returns to the parent.

#include "support/sim/SceneModel.h"

#include <string>

namespace qel::test::sim {

class ElementBuilder {
public:
    ElementBuilder(SimulatedUiScene& scene, std::uint64_t id) : scene_(&scene), id_(id) {}

    Element element() const { return {id_}; }
    operator Element() const { return element(); }
    ElementBuilder up() const;
    // The window this element lies in (its number in the window list).
    std::uint32_t windowNumber() const;

    // Children.
    ElementBuilder child(const std::string& role, const std::string& title = {});
    ElementBuilder group(const std::string& title = {}) { return child("AXGroup", title); }
    ElementBuilder button(const std::string& title = {}) { return child("AXButton", title); }
    ElementBuilder popUpButton(const std::string& title = {}) { return child("AXPopUpButton", title); }
    ElementBuilder checkBox(const std::string& title = {}) { return child("AXCheckBox", title); }
    ElementBuilder staticText(const std::string& value);
    ElementBuilder textField(const std::string& title = {});
    ElementBuilder row() { return child("AXRow"); }
    ElementBuilder menuItem(const std::string& title) { return child("AXMenuItem", title); }
    ElementBuilder scrollArea() { return child("AXScrollArea"); }

    // Attributes.
    ElementBuilder& title(const std::string& text) { return attr("AXTitle", text); }
    ElementBuilder& value(const AXValue& v) { return attr("AXValue", v); }
    ElementBuilder& identifier(const std::string& text) { return attr("AXIdentifier", text); }
    ElementBuilder& description(const std::string& text) { return attr("AXDescription", text); }
    ElementBuilder& attr(const std::string& name, const AXValue& v);
    ElementBuilder& computed(const std::string& name, ComputedAttribute compute);
    ElementBuilder& settable(const std::string& name);

    // Place, looks and behaviour. Frames are global points.
    ElementBuilder& frame(const Rect& rect);
    ElementBuilder& hidden(bool isHidden = true);
    ElementBuilder& action(const std::string& name, ActionHandler handler = {});
    ElementBuilder& onSet(const std::string& name, SetHandler handler);
    ElementBuilder& onClick(ElementHandler handler);
    ElementBuilder& onHover(ElementHandler handler);
    ElementBuilder& onDrag(DragHandler handler);
    ElementBuilder& onDragStep(DragHandler handler);
    ElementBuilder& onScroll(ScrollHandler handler);
    ElementBuilder& onKey(KeyHandler handler);
    ElementBuilder& paint(const PaintStyle& style);
    // Drawn over the fill at the frame's origin (a picture of the whole window, say).
    ElementBuilder& picture(platform::Image image);
    // A text drawn on the element; none: across its frame.
    ElementBuilder& label(const std::string& text, std::optional<Rect> rect = std::nullopt,
                          float confidence = 1.0f);
    // A click or AXPress shows the menu; hovering shows the submenu.
    ElementBuilder& opensMenu(std::uint32_t menuWindow);
    ElementBuilder& submenu(std::uint32_t menuWindow);
    ElementBuilder& focus();

private:
    SimulatedUiScene* scene_;
    std::uint64_t id_;
};

class AppBuilder {
public:
    AppBuilder(SimulatedUiScene& scene, Pid pid) : scene_(&scene), pid_(pid) {}

    Pid pid() const { return pid_; }
    Element element() const;
    // A new window in front of the others.
    ElementBuilder window(const std::string& title, const Rect& frame = {100, 100, 800, 600}, int layer = 0);
    // A menu window, hidden until something opens it.
    ElementBuilder menu(const Rect& frame);
    ElementBuilder menuBar();
    AppBuilder& latency(double seconds);
    AppBuilder& noBatchReads();

private:
    SimulatedUiScene* scene_;
    Pid pid_;
};

} // namespace qel::test::sim
