/*
 * Holds the song as plain data and mirrors it into scene elements. Setters and element callbacks
 * change the data and then call refresh(), which removes the elements listed in built_, redraws
 * the pictures and builds new controls with new callbacks. Elements found before a change may
 * therefore be gone after it and must be looked up again. An empty selected_ means the master
 * section is shown, and shown() is the one place that resolves this. Callbacks capture this, so
 * the object must stay at its address and outlive their use by the scene.
 */
#include "support/reason/SimulatedReason.h"

#include <algorithm>
#include <map>
#include <memory>

namespace qel::test::reason {

using platform::AXError;
using platform::Element;
using platform::Rect;
using sim::SimulatedUiScene;

namespace {

constexpr Rgba faces[] = {{120, 60, 140, 255}, {60, 120, 90, 255}, {140, 110, 50, 255},
                          {70, 90, 150, 255},  {150, 70, 80, 255}, {100, 130, 130, 255}};

} // namespace

SimulatedReason::SimulatedReason(SimulatedUiScene& scene, platform::Pid pid, std::string song)
    : scene_(scene), pid_(pid), song_(std::move(song)) {
    auto app = scene_.app(pid_, "se.propellerheads.reason", "Reason");
    auto mixer = app.window(song_, mixerFrame);
    mixerElement_ = mixer.element().id;
    mixerNumber_ = mixer.windowNumber();
    createMenu_ = app.menuBar().child("AXMenuBarItem", "Create").element().id;
    // Must come last: it builds into the mixer window and the Create menu item whose ids are
    // stored just above. The rack window does not exist until showRack().
    refresh();
}

int SimulatedReason::addChannel(const std::string& name, std::vector<Device> devices) {
    channels_.push_back({name, {}, std::move(devices), {}});
    // Only the first channel is selected automatically, even if the master was chosen before it.
    // Later channels leave the selection alone.
    if (!selected_ && channels_.size() == 1)
        selected_ = 0;
    refresh();
    return int(channels_.size()) - 1;
}

// The label goes into the rack picture, while editorText is what the label's editor opens with.
// Either one falls back to the channel name when empty, so a shortened label can still open on the
// full name.
void SimulatedReason::setRackLabel(int channel, const std::string& label, const std::string& editorText) {
    channels_.at(std::size_t(channel)).rackLabel = label;
    channels_.at(std::size_t(channel)).rackEditorText = editorText;
    refresh();
}

void SimulatedReason::offer(const std::string& vendor, const std::string& name) {
    offers_.push_back({vendor, name});
    refresh();
}

void SimulatedReason::select(int channel) {
    selected_ = channel;
    // The card and plus indexes refer to the chain shown until now and would point at unrelated
    // devices in the new one.
    selectedCard_.reset();
    plus_.reset();
    refresh();
}

void SimulatedReason::selectMaster() {
    selected_.reset();
    selectedCard_.reset();
    plus_.reset();
    refresh();
}

std::vector<std::string> SimulatedReason::devices(int channel) const {
    std::vector<std::string> names;
    for (const auto& d : channels_.at(std::size_t(channel)).devices)
        names.push_back(d.name);
    return names;
}

void SimulatedReason::addMasterDevice(Device device) {
    master_.devices.push_back(std::move(device));
    refresh();
}

void SimulatedReason::repaint(int channel, int device, Rgba face) {
    channels_.at(std::size_t(channel)).devices.at(std::size_t(device)).face = face;
    refresh();
}

SimulatedReason::Channel& SimulatedReason::shown() {
    return selected_ ? channels_.at(std::size_t(*selected_)) : master_;
}

const SimulatedReason::Channel& SimulatedReason::shown() const {
    return selected_ ? channels_.at(std::size_t(*selected_)) : master_;
}

// Also serves as the test for an open rack. A stored id is not enough, since the window may have
// been removed from the scene without closeRack().
std::optional<std::uint32_t> SimulatedReason::rackWindow() const {
    if (!rackElement_ || !scene_.isAlive(Element{*rackElement_}))
        return std::nullopt;
    return scene_.builder(Element{*rackElement_}).windowNumber();
}

void SimulatedReason::showRack() {
    if (!rackWindow()) {
        // The window's frame takes rackHeight_ as it stands at creation; a later setRackHeight()
        // changes the picture drawn into it.
        auto rack = scene_.appFor(pid_).window(
            song_ + " (Rack)", {rackFrame.x, rackFrame.y, rackFrame.width, double(rackHeight_)});
        rackElement_ = rack.element().id;
        rack.onScroll([this](SimulatedUiScene&, Element, int dy, int) {
            // The sign is reversed because scroll_ is subtracted from the group's top. From 0, a
            // dy of -120 gives scroll_ 120, and a group top of 60 becomes -60, so the content
            // moves up.
            scroll_ = std::clamp(scroll_ - dy, 0, 2000);
            refresh();
        });
    } else {
        scene_.raise(*rackWindow());
    }
    // Needed on both paths, and after rackElement_ is set, because buildRack() does nothing
    // without a live rack. The event follows it, so a listener finds the rack fully built.
    refresh();
    if (onEvent)
        onEvent(*this, "rack opened");
}

void SimulatedReason::markCard(int card) {
    selectedCard_ = card;
    refresh();
}

void SimulatedReason::focusRack() {
    if (auto rack = rackWindow()) {
        scene_.raise(*rack);
        scene_.bringToFront(pid_);
    }
}

void SimulatedReason::closeRack() {
    if (rackElement_ && scene_.isAlive(Element{*rackElement_}))
        scene_.remove(Element{*rackElement_});
    // Forgetting the id before refresh() keeps the rack from being rebuilt. The scroll position
    // and selected card are kept for the next opening.
    rackElement_.reset();
    menuOpen_ = false;
    plus_.reset();
    refresh();
}

void SimulatedReason::setRackHeight(int height) {
    rackHeight_ = height;
    refresh();
}

void SimulatedReason::setRackTop(int groupTop) {
    rackTop_ = groupTop;
    refresh();
}

void SimulatedReason::showDialog(const std::string& title, const std::string& subrole) {
    // The dialog is not added to built_, so it survives every refresh().
    scene_.appFor(pid_).window(title, {400, 300, 400, 200}).attr("AXSubrole", subrole);
}

MixerPicture SimulatedReason::mixerPicture() const {
    MixerPicture m;
    m.width = int(mixerFrame.width);
    m.height = int(mixerFrame.height);
    for (const auto& c : channels_)
        m.channels.push_back(c.name);
    m.selected = selected_;
    m.masterSelected = !selected_;
    return m;
}

RackPicture SimulatedReason::rackPicture() const {
    RackPicture r;
    r.width = int(rackFrame.width);
    r.height = rackHeight_;
    r.groupTop = rackTop_ - scroll_;
    r.isMaster = masterShown();
    const Channel& c = shown();
    r.label = c.rackLabel.empty() ? c.name : c.rackLabel;
    for (const auto& d : c.devices)
        r.cards.push_back({d.name, d.vendor, d.isVST3, d.face});
    r.selectedCard = selectedCard_;
    r.plusBelow = plus_;
    r.appendControl = masterShown();
    return r;
}

// Counts consecutive clicks by key, without a time limit. Clicks on mixer:0, mixer:1, mixer:1
// return false, false, true. The key is cleared on success, so a third click starts a new pair;
// clicks on cards, Add zones and Edit Inserts clear it too.
bool SimulatedReason::secondClick(const std::string& field) {
    if (lastClick_ == field) {
        lastClick_.clear();
        return true;
    }
    lastClick_ = field;
    return false;
}

// Shows the value for reading: nothing typed is written back to the song. Escape removes the
// field, and so does the next refresh(), since the field is listed in built_.
void SimulatedReason::openEditor(std::uint32_t window, const Rect& field, const std::string& value) {
    std::uint64_t owner = window == mixerNumber_ ? mixerElement_ : rackElement_.value_or(mixerElement_);
    auto editor = scene_.builder(Element{owner}).textField();
    editor.frame(field).value(value);
    editor.onKey([](SimulatedUiScene& scene, Element e, const platform::KeyEvent& key) {
        if (key.virtualKey != platform::VirtualKey::escape)
            return false;
        scene.remove(e);
        return true;
    });
    editor.focus();
    built_.push_back(editor.element());
}

void SimulatedReason::insertAt(int position, const Offer& offer) {
    auto& chain = shown().devices;
    position = std::clamp(position, 0, int(chain.size()));
    // Colours rotate with the number of inserts, so the seventh device gets the first colour
    // again. The offer is copied here, before refresh(), because it belongs to the callback of a
    // menu item that refresh() removes.
    chain.insert(chain.begin() + position,
                 Device{offer.name, offer.vendor, true, faces[std::size_t(inserts_) % std::size(faces)]});
    ++inserts_;
    menuOpen_ = false;
    plus_.reset();
    refresh();
    // Sent after the rebuild, so a listener that changes the song starts from a consistent scene.
    if (onEvent)
        onEvent(*this, "inserted");
}

// Fills both the Create menu and the rack's context menu; only choose differs, and it decides the
// insert position. The map puts vendors in alphabetical order, while devices within a vendor keep
// the order in which they were offered.
void SimulatedReason::buildMenu(sim::ElementBuilder menu, std::function<void(const Offer&)> choose) {
    menu.menuItem("Instruments");
    auto devices = menu.menuItem("Effect Devices").child("AXMenu");
    std::map<std::string, std::vector<Offer>> byVendor;
    for (const auto& o : offers_)
        byVendor[o.vendor].push_back(o);
    for (const auto& [vendor, list] : byVendor) {
        auto submenu = devices.menuItem(vendor).child("AXMenu");
        // The item copies its offer and choose, as byVendor and the loop variables are gone by the
        // time it is pressed.
        for (const auto& o : list)
            submenu.menuItem(o.name + " (VST3)").action("AXPress", [choose, o](SimulatedUiScene&, Element) {
                choose(o);
                return AXError::success;
            });
    }
}

void SimulatedReason::refresh() {
    for (const auto& e : built_)
        if (scene_.isAlive(e))
            scene_.remove(e);
    built_.clear();
    buildMixer();
    buildRack();
    auto create = scene_.builder(Element{createMenu_}).child("AXMenu");
    built_.push_back(create.element());
    // The position is computed when an item is pressed, so it appends to whichever chain is shown
    // at that moment.
    buildMenu(create, [this](const Offer& o) { insertAt(int(shown().devices.size()), o); });
}

void SimulatedReason::buildMixer() {
    const MixerPicture m = mixerPicture();
    auto window = scene_.builder(Element{mixerElement_});
    window.paint({std::nullopt, std::nullopt, ink});
    window.picture(drawMixer(m));
    const double ox = mixerFrame.x, oy = mixerFrame.y;
    const int b = bandLast(m);
    auto strip = [&](int left, std::optional<int> channel) {
        // Covers exactly the 51 by 5 pixels of the drawn label. For channel 0 that is screen
        // position 100 + 120 + 8 = 228 across and 80 + 300 = 380 down.
        auto button = window.button("Edit Inserts").frame({ox + left + 8, oy + m.editInsertsRow, 51, 5});
        button.onClick([this, channel](SimulatedUiScene&, Element) {
            lastClick_.clear();
            if (channel)
                select(*channel);
            else
                selectMaster();
            // Selecting first means the rack opens on this strip's chain and the "rack opened"
            // event already sees the new selection.
            showRack();
        });
        built_.push_back(button.element());
        // The master strip has no name field, matching the null name in drawMixer().
        if (!channel)
            return;
        const Rect field{ox + left + 2, oy + b + 12, 59, 47};
        auto name = window.group("Name").frame(field);
        name.onClick([this, field, key = "mixer:" + std::to_string(*channel),
                      value = channels_[std::size_t(*channel)].name](SimulatedUiScene&, Element) {
            if (secondClick(key))
                openEditor(mixerNumber_, field, value);
        });
        built_.push_back(name.element());
    };
    for (int i = 0; i < int(channels_.size()); ++i)
        strip(stripLeft(i), i);
    strip(masterLeft(m), std::nullopt);
}

void SimulatedReason::buildRack() {
    if (!rackWindow())
        return;
    // The picture and all frames below come from this one snapshot, including the scroll offset,
    // so the controls move with what is drawn.
    const RackPicture r = rackPicture();
    auto window = scene_.builder(Element{*rackElement_});
    window.paint({std::nullopt, std::nullopt, ink});
    window.picture(drawRack(r));
    const double ox = rackFrame.x, oy = rackFrame.y;
    auto close = window.button("Close").frame({ox + 4, oy + 4, 12, 12});
    close.action("AXPress", [this](SimulatedUiScene&, Element) {
        closeRack();
        return AXError::success;
    });
    window.attr("AXCloseButton", close.element());
    built_.push_back(close.element());
    const int w = r.width;
    if (!r.isMaster) {
        const Rect field{ox + 60, oy + r.groupTop + 3, 118, 27};
        auto label = window.group("Channel name").frame(field);
        label.onClick(
            [this, field, value = shown().rackEditorText.empty() ? shown().name : shown().rackEditorText](
                SimulatedUiScene&, Element) {
                if (secondClick("rack"))
                    openEditor(*rackWindow(), field, value);
            });
        built_.push_back(label.element());
    }
    const int n = int(r.cards.size());
    for (int k = 0; k < n; ++k) {
        const int c = cardRow(r, k);
        auto card = window.group("Device").frame({ox + 26, oy + c + 2, double(w - 52), 134});
        card.onClick([this, k](SimulatedUiScene&, Element) {
            lastClick_.clear();
            selectedCard_ = k;
            plus_.reset();
            menuOpen_ = false;
            refresh();
        });
        built_.push_back(card.element());
    }
    // Passed to the callbacks by copy, since this local is gone when they run.
    auto openMenuAt = [this](int after) {
        menuAt_ = after;
        menuOpen_ = true;
        refresh();
    };
    for (int k = 0; k < n; ++k) {
        const int c = cardRow(r, k);
        // Spans rows c + 140 to c + 156, the same rows as the drawn plus, and so overlaps the
        // frame of the next card, which begins at c + 140.
        auto zone = window.group("Add").frame({ox + w / 2 - 40, oy + c + 140, 80, 17});
        zone.onHover([this, k](SimulatedUiScene&, Element) {
            // Without this check every hover report would rebuild the scene, including the zone
            // under the pointer.
            if (plus_ != k) {
                plus_ = k;
                refresh();
            }
        });
        zone.onClick([this, k, openMenuAt](SimulatedUiScene&, Element) {
            lastClick_.clear();
            // A click opens the menu only after a hover has shown the plus on this very card.
            if (plus_ == k)
                openMenuAt(k);
        });
        built_.push_back(zone.element());
    }
    if (r.isMaster) {
        const int y = groupLast(r) - 24;
        auto append = window.group("Append").frame({ox + w / 2 - 12, oy + y - 6, 25, 13});
        // Passing the last index makes the insert land at the end: with n = 3 the position is 2 +
        // 1 = 3, and for an empty chain it is -1 + 1 = 0.
        append.onClick([n, openMenuAt](SimulatedUiScene&, Element) { openMenuAt(n - 1); });
        built_.push_back(append.element());
    }
    if (menuOpen_) {
        auto menu = window.child("AXMenu").frame({ox + w / 2, oy + 100, 200, 120});
        menu.action("AXCancel", [this](SimulatedUiScene&, Element) {
            menuOpen_ = false;
            refresh();
            return AXError::success;
        });
        // menuAt_ names the card above the gap, hence the + 1: a menu opened below card 0 inserts
        // at position 1.
        buildMenu(menu, [this](const Offer& o) { insertAt(menuAt_ + 1, o); });
        built_.push_back(menu.element());
    }
}

} // namespace qel::test::reason
