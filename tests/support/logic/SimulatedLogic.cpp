#include "support/logic/SimulatedLogic.h"

#include "support/logic/MixerPluginArchive.h"

#include <algorithm>
#include <cmath>

namespace qel::test::logic {

using platform::AXArray;
using platform::Expected;
using platform::Rect;
using sim::ElementBuilder;

namespace {

std::vector<std::string> channelItems(const std::string& format) {
    if (format == "Mono")
        return {"Mono", "Mono \u2192 Stereo"};
    if (format == "Stereo")
        return {"Stereo", "Dual Mono"};
    return {format};
}

} // namespace

SimulatedLogic::SimulatedLogic(SimulatedUiScene& scene, Pid pid) : scene_(scene), pid_(pid) {
    auto app = scene.app(pid, "com.apple.logic10", "Logic Pro");
    app_ = app.element();
    auto window = app.window("Song - Spuren", {0, 0, 1400, 900});
    window.attr("AXDocument", "/Users/musik/Music/Song.logicx");
    window_ = window.element();
    scene.builder(app_).computed("AXMainWindow",
                                 [this]() -> Expected<AXValue, AXError> { return AXValue(window_); });
    scene.builder(app_).onKey([this](SimulatedUiScene&, Element, const platform::KeyEvent& key) {
        if (key.virtualKey != platform::VirtualKey::escape || !dragging_)
            return false;
        dragCancelled_ = true;
        return true;
    });
    rows_ = scene.builder(window_).group("Spuren").frame({100, 40, 280, 600}).element();
    inspector_ = scene.builder(window_)
                     .group()
                     .attr("AXHelp", "Linkes Informationsfenster für Channel-Strip. Zeigt die gewählte Spur.")
                     .frame({10, 40, 80, 600})
                     .element();
    strips_.push_back({inspector_, {}, std::nullopt});
}

int SimulatedLogic::addChannel(const std::string& name, const std::string& format, bool instrument) {
    int index = int(channels_.size());
    channels_.push_back({name, format, instrument, {}});
    auto row = scene_.builder(rows_)
                   .row()
                   .description("Spur " + std::to_string(index + 1) + " \u201E" + name + "\u201C")
                   .frame({100, 40 + 30.0 * index, 280, 28})
                   .computed("AXSelected", [this, index]() -> Expected<AXValue, AXError> {
                       return AXValue(std::find(selectedRows_.begin(), selectedRows_.end(), index) !=
                                      selectedRows_.end());
                   });
    rowElements_.push_back(row.element());
    if (channels_.size() == 1)
        select(0);
    else
        refresh();
    return index;
}

void SimulatedLogic::offer(LogicProduct product) {
    products_.push_back(std::move(product));
}

void SimulatedLogic::load(int channel, const std::string& product) {
    auto it =
        std::find_if(products_.begin(), products_.end(), [&](const auto& p) { return p.name == product; });
    LogicProduct p = it != products_.end() ? *it : LogicProduct{product, "Logic", true, {}, {}};
    auto& c = channels_.at(std::size_t(channel));
    c.effects.push_back({p.name, p.slotLabel.empty() ? p.name : p.slotLabel, p.unit, c.format, false});
    refresh();
}

void SimulatedLogic::select(int channel) {
    selected_ = channel;
    selectedRows_ = {channel};
    mixerSelection_ = {channel};
    refresh();
}

void SimulatedLogic::selectRows(std::vector<int> channels) {
    selectedRows_ = std::move(channels);
    refresh();
}

void SimulatedLogic::showMixer(bool shown) {
    if (mixer_) {
        scene_.remove(*mixer_);
        mixer_.reset();
        mixerStrips_.clear();
        strips_.resize(1);
    }
    if (!shown)
        return;
    mixer_ = scene_.builder(window_)
                 .child("AXLayoutArea")
                 .description("Mixer")
                 .frame({400, 40, 950, 600})
                 .computed("AXSelectedChildren",
                           [this]() -> Expected<AXValue, AXError> {
                               AXArray list;
                               for (int i : mixerSelection_)
                                   if (std::size_t(i) < mixerStrips_.size())
                                       list.push_back(AXValue(mixerStrips_[std::size_t(i)]));
                               return AXValue(list);
                           })
                 .element();
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        auto strip = scene_.builder(*mixer_).group().frame({410 + 90.0 * double(i), 40, 80, 600}).element();
        mixerStrips_.push_back(strip);
        strips_.push_back({strip, {}, std::nullopt});
    }
    refresh();
}

void SimulatedLogic::selectMixerStrips(std::vector<int> channels) {
    mixerSelection_ = std::move(channels);
    refresh();
}

void SimulatedLogic::refresh() {
    if (channels_.empty())
        return;
    buildStrip(inspector_, selected_, 10, false);
    for (std::size_t i = 0; i < mixerStrips_.size(); ++i)
        buildStrip(mixerStrips_[i], int(i), 410 + 90.0 * double(i), true);
}

void SimulatedLogic::buildStrip(Element group, int channel, double x, bool mixer) {
    auto& strip =
        *std::find_if(strips_.begin(), strips_.end(), [&](const auto& s) { return s.group == group; });
    auto kids = scene_.valueOf(group, "AXChildren");
    if (kids && kids->get<AXArray>())
        for (const auto& child : *kids->get<AXArray>())
            scene_.remove(*child.get<Element>());
    strip.slotElements.clear();
    strip.free.reset();
    const auto& c = channels_.at(std::size_t(channel));
    ElementBuilder b = scene_.builder(group);
    b.textField().description("Name").value(c.name).frame({x, 50, 80, 16});
    auto pluginSlot = [&](ElementBuilder slot, double top, bool bypassed) {
        slot.checkBox().description("Umgehen").value(bypassed).frame({x + 1, top + 2, 8, 16});
        return slot;
    };
    if (c.instrument) {
        b.button().description("MIDI-Plug-in").attr("AXHelp", "MIDI-Effekt-Slot.").frame({x, 75, 80, 18});
        auto instrument = pluginSlot(b.button("Sampler").description("Instrument"), 100, false);
        instrument.button().description("Liste").frame({x + 66, 102, 12, 16});
    }
    b.popUpButton().description("Kanalmodus").value(c.format).frame({x, 130, 80, 20});
    for (std::size_t k = 0; k < c.effects.size(); ++k) {
        const auto& effect = c.effects[k];
        double top = slotTop(int(k));
        int slot = int(k);
        auto element = b.button(effect.label)
                           .description("Audio-Plug-in")
                           .value(effect.label)
                           .attr("AXHelp", "Audioeffekt-Slot. Klicke, um das Plug-in zu öffnen.")
                           .frame({x, top, 80, 20});
        pluginSlot(element, top, effect.bypassed);
        element.button()
            .description("öffnen")
            .frame({x + 20, top, 40, 20})
            .onClick([this, channel, slot](SimulatedUiScene&, Element) { openEditor(channel, slot); })
            .onDragStep([this, channel, slot](SimulatedUiScene&, const sim::DragEvent& drag) {
                dragStep(channel, slot, drag);
            })
            .onDrag([this, channel, slot](SimulatedUiScene&, const sim::DragEvent& drag) {
                dragEnd(channel, slot, drag);
            });
        element.button()
            .description("Liste")
            .frame({x + 66, top + 2, 12, 16})
            .onClick([this, channel, slot](SimulatedUiScene&, Element) { openSlotMenu(channel, slot); });
        strip.slotElements.push_back(element.element());
    }
    if (int(c.effects.size()) < maxSlots) {
        auto free = b.button()
                        .description("Audio-Plug-in")
                        .value("")
                        .attr("AXHelp", "Audioeffekt-Slot. Klicke, um ein Plug-in einzusetzen.")
                        .frame({x, slotTop(int(c.effects.size())), 80, 20})
                        .onClick([this, channel](SimulatedUiScene&, Element) { openPluginMenu(channel); });
        strip.free = free.element();
        strip.slotElements.push_back(free.element());
    }
    b.button()
        .description("Send")
        .attr("AXHelp", "Send-Slot. Klicke, um einen Send zuzuweisen.")
        .frame({x, 500, 80, 20});
    b.button()
        .description("Output")
        .attr("AXHelp", "Output-Slot. Ausgang des Kanals.")
        .frame({x, 530, 80, 20});
    if (c.format == "Stereo")
        b.child("AXSlider").description("Balance").frame({x, 560, 80, 20});
    (void)mixer;
}

std::optional<Element> SimulatedLogic::inspectorFreeSlot() const {
    return strips_.front().free;
}

std::optional<Element> SimulatedLogic::inspectorSlot(int slot) const {
    const auto& slots = strips_.front().slotElements;
    if (slot < 0 || std::size_t(slot) >= slots.size())
        return std::nullopt;
    return slots[std::size_t(slot)];
}

std::vector<std::string> SimulatedLogic::effects(int channel) const {
    std::vector<std::string> out;
    for (const auto& e : channels_.at(std::size_t(channel)).effects)
        out.push_back(e.name);
    return out;
}

bool SimulatedLogic::menuOpen() const {
    return menu_ && scene_.isAlive(*menu_);
}

void SimulatedLogic::closeMenu() {
    if (menu_ && scene_.isAlive(*menu_))
        scene_.remove(*menu_);
    menu_.reset();
}

void SimulatedLogic::openPluginMenu(int channel) {
    auto build = [this, channel] {
        closeMenu();
        const std::string format = channels_.at(std::size_t(channel)).format;
        auto menu = scene_.builder(window_).child("AXMenu");
        menu.action("AXCancel", [this](SimulatedUiScene&, Element) {
            closeMenu();
            return AXError::success;
        });
        menu_ = menu.element();
        auto submenuItem = [](ElementBuilder parent, const std::string& title) {
            auto item = parent.menuItem(title);
            item.action("AXPress", [](SimulatedUiScene&, Element) { return AXError::success; });
            return item.child("AXMenu");
        };
        auto addProduct = [&](ElementBuilder parent, const LogicProduct& product) {
            auto channels = submenuItem(parent, product.name);
            for (const auto& title : channelItems(format)) {
                channels.menuItem(title).action("AXPress",
                                                [this, channel, product, title](SimulatedUiScene&, Element) {
                                                    insertEffect(channel, product, title);
                                                    closeMenu();
                                                    return AXError::success;
                                                });
            }
        };
        auto audioUnits = submenuItem(menu, "Audio Units");
        std::vector<std::string> makers;
        for (const auto& p : products_)
            if (!p.logicEffect && std::find(makers.begin(), makers.end(), p.group) == makers.end())
                makers.push_back(p.group);
        for (const auto& maker : makers) {
            auto makerMenu = submenuItem(audioUnits, maker);
            for (const auto& p : products_)
                if (!p.logicEffect && p.group == maker)
                    addProduct(makerMenu, p);
        }
        std::vector<std::string> categories;
        for (const auto& p : products_)
            if (p.logicEffect && std::find(categories.begin(), categories.end(), p.group) == categories.end())
                categories.push_back(p.group);
        for (const auto& category : categories) {
            auto categoryMenu = submenuItem(menu, category);
            for (const auto& p : products_)
                if (p.logicEffect && p.group == category)
                    addProduct(categoryMenu, p);
        }
    };
    if (menuDelay > 0)
        scene_.after(menuDelay, "logic: the plug-in menu shows", [build](SimulatedUiScene&) { build(); });
    else
        build();
}

void SimulatedLogic::openSlotMenu(int channel, int slot) {
    closeMenu();
    const auto& c = channels_.at(std::size_t(channel));
    const auto& effect = c.effects.at(std::size_t(slot));
    auto menu = scene_.builder(window_).child("AXMenu");
    menu.action("AXCancel", [this](SimulatedUiScene&, Element) {
        closeMenu();
        return AXError::success;
    });
    menu_ = menu.element();
    auto it = std::find_if(products_.begin(), products_.end(),
                           [&](const auto& p) { return p.name == effect.name; });
    auto submenu = [](ElementBuilder parent, const std::string& title) {
        return parent.menuItem(title).child("AXMenu");
    };
    auto audioUnits = submenu(menu, "Audio Units");
    if (it == products_.end())
        return;
    auto parent = it->logicEffect ? submenu(menu, it->group) : submenu(audioUnits, it->group);
    auto channels = submenu(parent, it->name);
    for (const auto& title : channelItems(c.format)) {
        auto item = channels.menuItem(title);
        if (title == effect.variant)
            item.attr("AXMenuItemMarkChar", "\u2713");
    }
}

void SimulatedLogic::insertEffect(int channel, const LogicProduct& product, const std::string& variant) {
    auto& c = channels_.at(std::size_t(channel));
    if (int(c.effects.size()) >= maxSlots)
        return;
    c.effects.push_back({product.name, product.slotLabel.empty() ? product.name : product.slotLabel,
                         product.unit, variant, false});
    if (variant == "Mono \u2192 Stereo")
        c.format = "Stereo";
    if (shortensEarlierLabels)
        for (std::size_t i = 0; i + 1 < c.effects.size(); ++i)
            if (c.effects[i].label.size() > 7)
                c.effects[i].label = c.effects[i].label.substr(0, 6) + "\u2026";
    ++inserts_;
    refresh();
    if (opensEditorOnInsert)
        openEditor(channel, int(c.effects.size()) - 1);
}

void SimulatedLogic::openEditor(int channel, int slot) {
    const auto& c = channels_.at(std::size_t(channel));
    const auto& effect = c.effects.at(std::size_t(slot));
    auto editor = scene_.appFor(pid_).window(c.name, {450, 650, 400, 220});
    editor.attr("AXSubrole", "AXDialog");
    editor.checkBox().description("Link").frame({460, 660, 20, 20});
    editor.staticText("Ansicht").frame({500, 660, 100, 16});
    editor.staticText(effect.name).frame({470, 850, 360, 16});
    editors_.push_back(editor.element());
}

void SimulatedLogic::closeEditors() {
    for (auto e : editors_)
        scene_.remove(e);
    editors_.clear();
}

void SimulatedLogic::showSheet() {
    scene_.builder(window_).child("AXSheet", "Sichern?").frame({300, 100, 400, 200});
}

platform::Bytes SimulatedLogic::archive(int channel, int slot) const {
    MixerPluginArchive data;
    data.unit = dragsUnit.value_or(channels_.at(std::size_t(channel)).effects.at(std::size_t(slot)).unit);
    data.index = slot;
    return data.bytes();
}

void SimulatedLogic::dragStep(int channel, int slot, const sim::DragEvent& drag) {
    if (dragging_ || !startsDrags)
        return;
    if (std::hypot(drag.to.x - drag.from.x, drag.to.y - drag.from.y) < 3)
        return;
    dragging_ = true;
    dragCancelled_ = false;
    scene_.setDragData("com.apple.musicapps.mixerplugin", archive(channel, slot));
    if (onDragStart)
        onDragStart();
}

void SimulatedLogic::dragEnd(int channel, int slot, const sim::DragEvent& drag) {
    bool live = dragging_ && !dragCancelled_;
    dragging_ = false;
    dragCancelled_ = false;
    if (!live)
        return;
    // Dropped in the gap above slot t: the effect goes there.
    auto& effects = channels_.at(std::size_t(channel)).effects;
    for (int t = 1; t < slot; ++t) {
        double gapTop = slotTop(t - 1) + 20, gapBottom = slotTop(t);
        if (drag.to.y >= gapTop && drag.to.y < gapBottom) {
            auto moved = effects[std::size_t(slot)];
            // An Option-drag leaves the effect where it was and puts a copy in the gap.
            if ((drag.flags & platform::ModifierFlag::option) == 0)
                effects.erase(effects.begin() + slot);
            effects.insert(effects.begin() + t, moved);
            ++moves_;
            refresh();
            return;
        }
    }
}

} // namespace qel::test::logic
