#include "support/sim/SceneBuilder.h"

#include "support/sim/SimulatedUiScene.h"

namespace qel::test::sim {

ElementBuilder ElementBuilder::up() const {
    std::lock_guard lock(scene_->mutex_);
    const SceneNode* n = scene_->node(id_);
    if (n && n->parent)
        return ElementBuilder(*scene_, n->parent);
    return *this;
}

std::uint32_t ElementBuilder::windowNumber() const {
    std::lock_guard lock(scene_->mutex_);
    const SceneNode* n = scene_->node(id_);
    return n ? n->window : 0;
}

ElementBuilder ElementBuilder::child(const std::string& role, const std::string& title) {
    std::lock_guard lock(scene_->mutex_);
    SceneNode* parent = scene_->node(id_);
    SceneNode& n = scene_->newNode(parent->pid, parent->window, id_, role);
    if (!title.empty())
        n.attributes["AXTitle"] = title;
    scene_->node(id_)->children.push_back(n.id);
    return ElementBuilder(*scene_, n.id);
}

ElementBuilder ElementBuilder::staticText(const std::string& value) {
    auto text = child("AXStaticText");
    text.value(value);
    return text;
}

ElementBuilder ElementBuilder::textField(const std::string& title) {
    auto field = child("AXTextField", title);
    field.value(std::string()).settable("AXValue");
    return field;
}

ElementBuilder& ElementBuilder::attr(const std::string& name, const AXValue& v) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->attributes[name] = v;
    return *this;
}

ElementBuilder& ElementBuilder::computed(const std::string& name, ComputedAttribute compute) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->computed[name] = std::move(compute);
    return *this;
}

ElementBuilder& ElementBuilder::settable(const std::string& name) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->settable.insert(name);
    return *this;
}

ElementBuilder& ElementBuilder::frame(const Rect& rect) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->frame = rect;
    return *this;
}

ElementBuilder& ElementBuilder::hidden(bool isHidden) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->visible = !isHidden;
    return *this;
}

ElementBuilder& ElementBuilder::action(const std::string& name, ActionHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    if (!handler)
        handler = [](SimulatedUiScene&, Element) { return AXError::success; };
    scene_->node(id_)->actions.emplace_back(name, std::move(handler));
    return *this;
}

ElementBuilder& ElementBuilder::onSet(const std::string& name, SetHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->onSet[name] = std::move(handler);
    scene_->node(id_)->settable.insert(name);
    return *this;
}

ElementBuilder& ElementBuilder::onClick(ElementHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->onClick = std::move(handler);
    return *this;
}

ElementBuilder& ElementBuilder::onHover(ElementHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->onHover = std::move(handler);
    return *this;
}

ElementBuilder& ElementBuilder::onDrag(DragHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->onDrag = std::move(handler);
    return *this;
}

ElementBuilder& ElementBuilder::onDragStep(DragHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->onDragStep = std::move(handler);
    return *this;
}

ElementBuilder& ElementBuilder::onScroll(ScrollHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->onScroll = std::move(handler);
    return *this;
}

ElementBuilder& ElementBuilder::onKey(KeyHandler handler) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->onKey = std::move(handler);
    return *this;
}

ElementBuilder& ElementBuilder::paint(const PaintStyle& style) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->paint = style;
    return *this;
}

ElementBuilder& ElementBuilder::picture(platform::Image image) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->picture = std::make_shared<const platform::Image>(std::move(image));
    return *this;
}

ElementBuilder& ElementBuilder::label(const std::string& text, std::optional<Rect> rect, float confidence) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->texts.push_back({text, rect, confidence});
    return *this;
}

ElementBuilder& ElementBuilder::opensMenu(std::uint32_t menuWindow) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->opensMenu = menuWindow;
    return *this;
}

ElementBuilder& ElementBuilder::submenu(std::uint32_t menuWindow) {
    std::lock_guard lock(scene_->mutex_);
    scene_->node(id_)->submenu = menuWindow;
    return *this;
}

ElementBuilder& ElementBuilder::focus() {
    scene_->setFocus(element());
    return *this;
}

Element AppBuilder::element() const {
    std::lock_guard lock(scene_->mutex_);
    return {scene_->appOf(pid_)->element};
}

ElementBuilder AppBuilder::window(const std::string& title, const Rect& frame, int layer) {
    std::lock_guard lock(scene_->mutex_);
    std::uint32_t number = scene_->nextWindow_++;
    SceneNode& n = scene_->newNode(pid_, number, 0, "AXWindow");
    n.attributes["AXTitle"] = title;
    n.frame = frame;
    n.paint.fill = Rgba{236, 236, 236, 255};
    n.paint.border = Rgba{160, 160, 160, 255};
    scene_->windows_[number] = SceneWindow{number, pid_, n.id, layer, 1.0, true, false, true, {}};
    scene_->zOrder_.insert(scene_->zOrder_.begin(), number);
    return ElementBuilder(*scene_, n.id);
}

ElementBuilder AppBuilder::menu(const Rect& frame) {
    std::lock_guard lock(scene_->mutex_);
    std::uint32_t number = scene_->nextWindow_++;
    SceneNode& n = scene_->newNode(pid_, number, 0, "AXMenu");
    n.frame = frame;
    n.paint.fill = Rgba{250, 250, 250, 255};
    n.paint.border = Rgba{120, 120, 120, 255};
    // The pop-up menu level.
    scene_->windows_[number] = SceneWindow{number, pid_, n.id, 101, 1.0, false, true, true, {}};
    return ElementBuilder(*scene_, n.id);
}

ElementBuilder AppBuilder::menuBar() {
    std::lock_guard lock(scene_->mutex_);
    SceneApp* app = scene_->appOf(pid_);
    if (!app->menuBar) {
        SceneNode& n = scene_->newNode(pid_, 0, app->element, "AXMenuBar");
        app->menuBar = n.id;
    }
    return ElementBuilder(*scene_, *app->menuBar);
}

AppBuilder& AppBuilder::latency(double seconds) {
    std::lock_guard lock(scene_->mutex_);
    scene_->appOf(pid_)->latency = seconds;
    return *this;
}

AppBuilder& AppBuilder::noBatchReads() {
    std::lock_guard lock(scene_->mutex_);
    scene_->appOf(pid_)->batchReads = false;
    return *this;
}

} // namespace qel::test::sim
