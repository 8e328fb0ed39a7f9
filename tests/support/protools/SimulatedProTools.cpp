/*
 * Simulates Pro Tools for tests: tracks_ holds the true state, and the edit window, menus and
 * scripting answers are derived from it. Tests add tracks and products, then build() lays out the
 * window; from then on strips_ runs parallel to tracks_, index by index. A press on an insert
 * selector opens the menu tree, a product press or a drag changes a slot, and refreshSlots()
 * copies the slots to the assignment buttons. Windows entered in windows_ are the ones the
 * application reports as its children. Delay settings postpone the effect of an action through the
 * scene's clock.
 */
#include "support/protools/SimulatedProTools.h"

#include "PluginCore/Model/DAWTarget.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>

namespace qel::test::protools {

namespace {

// newMenu() sizes menus with this height and addRow() places rows by it, so the two must agree:
// row 3 of a menu at y 200 lies at 260.
constexpr double rowHeight = 20;
constexpr double menuWidth = 220;
// Indexed by slot, 0 to 9; slot 5 is F, the first of the second bank.
const char* letters = "ABCDEFGHIJ";

// Lowers each byte; the cast keeps std::tolower away from negative char values, for which it is
// undefined.
std::string lowered(std::string text) {
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Registers the application and the handlers that span it. There is no edit window until build()
// runs, so tracks and settings can be put in place first.
SimulatedProTools::SimulatedProTools(SimulatedUiScene& scene, Pid pid, std::string session)
    : scene_(scene), pid_(pid), session_(std::move(session)) {
    auto app = scene_.app(pid_, daw::bundleID(DAWTarget::proTools), "Pro Tools");
    app_ = app.element();
    // Open menus are children of the application, as Pro Tools shows them.
    scene_.builder(app_).computed("AXChildren", [this]() -> platform::Expected<AXValue, AXError> {
        // Computed at each read: the scene's window order is filtered through windows_, so a
        // window that is opened without being entered there does not show up, and an entry whose
        // window left the order is skipped.
        platform::AXArray list;
        for (auto number : scene_.windowOrder())
            if (auto it = windows_.find(number); it != windows_.end())
                list.push_back(it->second);
        return AXValue(list);
    });
    scene_.onDrag([this](SimulatedUiScene&, const sim::DragEvent& drag) { dropInsert(drag); });
}

// The first track added becomes the selection, which the search needs later on. A track added
// after build() has no strip or list row until the next build().
int SimulatedProTools::addTrack(const std::string& name, const std::string& format, const std::string& kind) {
    ProToolsTrack t;
    t.name = name;
    t.format = format;
    t.kind = kind;
    tracks_.push_back(std::move(t));
    if (selected_.empty())
        selected_ = {int(tracks_.size()) - 1};
    return int(tracks_.size()) - 1;
}

// Menus and search results are made from this list when they are shown, so a product offered later
// appears the next time.
void SimulatedProTools::offer(ProToolsProduct product) {
    products_.push_back(std::move(product));
}

// Works before build() as well: the slot is stored, refreshSlots() finds no strip and returns, and
// build() shows the name later. An index outside the tracks or slots throws.
void SimulatedProTools::load(int track, int slot, const std::string& name) {
    tracks_.at(std::size_t(track)).slots.at(std::size_t(slot)) = name;
    refreshSlots(track);
}

// Stores the values only. The two check boxes are made by build(), so set the mode before it; a
// track without a mode gets neither box.
void SimulatedProTools::setDSPMode(int track, bool on, bool recordArmed) {
    tracks_.at(std::size_t(track)).dspMode = on;
    tracks_.at(std::size_t(track)).recordArmed = recordArmed;
}

void SimulatedProTools::setPlaying(bool playing) {
    playing_ = playing;
    // Before build() there is no Play button; the flag alone is kept, and build() gives the new
    // button its value from it.
    if (play_)
        scene_.setValue(*play_, "AXValue", AXValue(std::string(playing ? "Selected" : "")));
}

// Returns a transport that reads the live state on each request, so a test can change tracks or
// playback between two calls. It holds this object by pointer and must not outlive it.
ProToolsProjectImport::Transport SimulatedProTools::scriptingService() {
    using Wire = ProToolsProjectImport::Wire;
    using Command = ProToolsProjectImport::Command;
    return [this](const std::string& frame) {
        // Counted before the reachability check, so requests that fail with an exception count
        // too.
        ++scriptingRequests_;
        if (!serviceReachable)
            throw std::runtime_error("the scripting service does not answer");
        const auto message = Wire::fields(Wire::unframe(frame));
        // Field 1 of the message is the header, and field 2 of the header is the command number
        // that picks the answer.
        const auto header = Wire::fields(message.bytes.at(1));
        const auto command = header.integers.at(2);
        // A command without a case below is answered with this empty object.
        std::string body = "{}";
        switch (static_cast<Command>(command)) {
        case Command::registerConnection:
            body = R"({"session_id":"sim-session"})";
            break;
        case Command::transportState:
            // The first match wins: a text set by the test, then recording, then playing.
            // Recording has to come before playing because setRecording(true) switches playing on
            // as well.
            body = !serviceTransport.empty() ? R"({"current_setting":")" + serviceTransport + R"("})"
                   : recording_              ? R"({"current_setting":"TS_TransportRecording"})"
                   : playing_                ? R"({"current_setting":"TS_TransportPlaying"})"
                                             : R"({"current_setting":"TS_TransportStopped"})";
            break;
        case Command::transportArmed:
            body = R"({"is_transport_armed":false})";
            break;
        case Command::trackList: {
            std::string list;
            for (std::size_t i = 0; i < tracks_.size(); ++i) {
                // Selection is looked up by track index, so two tracks of the same name are still
                // told apart.
                const bool on = std::find(selected_.begin(), selected_.end(), int(i)) != selected_.end();
                list += std::string(list.empty() ? "" : ",") + R"({"name":")" + tracks_[i].name +
                        R"(","track_attributes":{"is_selected":")" + (on ? "SetExplicitly" : "None") +
                        R"("}})";
            }
            // All tracks go out in one page, and the total equals the number listed.
            body = R"({"track_list":[)" + list + R"(],"pagination_response":{"total":)" +
                   std::to_string(tracks_.size()) + "}}";
            break;
        }
        case Command::sessionName:
            body = R"({"session_name":")" + session_ + R"("})";
            break;
        default:
            break;
        }
        // Protobuf keys are the field number times 8 plus the wire type: 0x10 is field 2 as a
        // varint and echoes the command, 0x18 is field 3 as a varint. The header goes into field 1
        // of the answer and the JSON body into field 2.
        const std::string answer = "\x10" + Wire::varint(command) + "\x18" + Wire::varint(3);
        return Wire::frame(Wire::bytes(1, answer) + Wire::bytes(2, body));
    };
}

std::array<std::string, 10> SimulatedProTools::slotNames(int track) const {
    return tracks_.at(std::size_t(track)).slots;
}

// A remembered number is not enough; the window must also still be in the scene's order.
bool SimulatedProTools::menuOpen() const {
    if (!menuWindow_)
        return false;
    const auto order = scene_.windowOrder();
    return std::find(order.begin(), order.end(), *menuWindow_) != order.end();
}

// Gives an empty string when the search was not opened, when the field has no value, and when the
// value is not text.
std::string SimulatedProTools::searchText() const {
    if (!search_)
        return {};
    auto value = scene_.valueOf(*search_, "AXValue");
    const auto* text = value ? value->get<std::string>() : nullptr;
    return text ? *text : std::string();
}

// Replaces the whole selection, then rewrites the titles, since the "Selected. " prefix is how a
// row shows its state. Without the Track List there are no row buttons and only selected_ changes.
void SimulatedProTools::select(int track) {
    selected_ = {track};
    for (std::size_t i = 0; i < rowButtons_.size(); ++i) {
        const bool on = std::find(selected_.begin(), selected_.end(), int(i)) != selected_.end();
        scene_.setValue(rowButtons_[i], "AXTitle",
                        AXValue((on ? "Selected. " : "") + tracks_[i].name + " - " + tracks_[i].kind));
    }
}

// Adds to the selection by way of select(), which drops the others; they are put back in front.
// From {0}, adding 2 gives {0, 2}, so the first selected track, which the search goes by, stays
// first. Every selected track needs a row button here, because at() throws without one.
void SimulatedProTools::alsoSelect(int track) {
    const auto keep = selected_;
    select(track);
    selected_.insert(selected_.begin(), keep.begin(), keep.end());
    // select() took the prefix off the earlier tracks, so every title is written again.
    for (int index : selected_)
        scene_.setValue(rowButtons_.at(std::size_t(index)), "AXTitle",
                        AXValue("Selected. " + tracks_[std::size_t(index)].name + " - " +
                                tracks_[std::size_t(index)].kind));
}

// Opens a window and enters it in windows_, which makes it visible among the application's
// children.
sim::ElementBuilder SimulatedProTools::window(const std::string& title, const platform::Rect& frame) {
    auto built = scene_.appFor(pid_).window(title, frame);
    windows_[built.windowNumber()] = built;
    return built;
}

// Can run again at any time, as openSession() and the Window menu do: the old window goes, and
// strips and rows are made anew from tracks_ and views_. Elements fetched from the earlier window
// are of no use afterwards.
void SimulatedProTools::build() {
    // Id 0 means no window was built yet.
    if (window_.id != 0 && scene_.isAlive(window_))
        scene_.remove(window_);
    strips_.clear();
    rowButtons_.clear();
    buildMenuBar();
    auto app = scene_.appFor(pid_);
    auto window = app.window("Edit: " + session_, editFrame);
    window.attr("AXDocument", documentPath.empty()
                                  ? "/Users/test/Pro Tools/" + session_ + "/" + session_ + ".ptx"
                                  : documentPath);
    window_ = window;
    windows_[window.windowNumber()] = window_;
    // Kept for the close handler, which erases the entry after the window is gone and can no
    // longer be asked for its number.
    const std::uint32_t number = window.windowNumber();
    auto close = window.button("close").action("AXPress", [this, number](SimulatedUiScene& scene, Element) {
        scene.remove(window_);
        windows_.erase(number);
        return AXError::success;
    });
    window.attr("AXCloseButton", Element(close));
    // Scrolling adds up in scrollOffset_ and moves no strip by itself. The hook afterScroll does
    // that, for example the one set by rowsFollowScroll().
    window.onScroll([this](SimulatedUiScene& scene, Element, int dy, int) {
        scrollOffset_ += dy;
        if (afterScroll)
            afterScroll(scene);
    });
    scene_.builder(app_).onKey([this](SimulatedUiScene&, Element, const platform::KeyEvent& key) {
        if (key.virtualKey != platform::VirtualKey::escape)
            return false;
        // Escape goes to whichever lies in front: the options popup, or the insert menu, whose
        // tracking it ends, submenus and all.
        const std::optional<std::uint32_t> popup =
            heightPopupOpen() ? std::optional(scene_.builder(*popup_).windowNumber()) : std::nullopt;
        // The first window in the order that is either the popup or part of the menu decides. With
        // the popup ahead of the menu, one Escape closes the popup and a second one the menu.
        for (const auto front : scene_.windowOrder()) {
            if (front == popup) {
                closeHeightPopup();
                return true;
            }
            if (menuOpen() &&
                std::find(menuWindows_.begin(), menuWindows_.end(), front) != menuWindows_.end()) {
                // Counted even when the menu is set to ignore the key; the key is reported as
                // handled in that case too.
                ++menuEscapes_;
                if (!menuIgnoresEscape)
                    closeInsertMenu();
                return true;
            }
        }
        return false;
    });
    window.button("Audio Zoom In").frame({200, 60, 20, 20});

    if (views_["Track List"])
        addTrackList();

    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const auto& t = tracks_[i];
        // Strips are 110 high and start every 120 points, so track 2 starts at y 340. addBank(),
        // layoutRows() and openHeightPopup() repeat this formula and must change with it.
        const double y = 100 + 120.0 * double(i);
        auto strip = window.group(t.name + " - " + t.kind + " strip").frame({200, y, 1100, 110});
        strip.textField().identifier("name").value(t.name);
        StripElements elements;
        elements.group = strip;
        // The entry has to exist before addBank(), which looks up the strip by index to hang the
        // bank into it.
        strips_.push_back(elements);
        for (int bank = 0; bank < 2; ++bank)
            if (views_[bank == 0 ? "Inserts A-E" : "Inserts F-J"] && exposesInserts(t))
                addBank(int(i), bank);
        const int index = int(i);
        auto opts = strip.button("Track options");
        opts.identifier("opts").frame({200, y + 2, 16, 16});
        // The position is computed on each read, so this button follows scrollOffset_ at once, one
        // point per step, while the strip around it moves only through layoutRows().
        opts.computed("AXPosition", [this, y]() -> platform::Expected<AXValue, AXError> {
            return AXValue(platform::Point{200, y + 2 + scrollOffset_});
        });
        opts.action("AXPress", [this, index](SimulatedUiScene&, Element) {
            openHeightPopup(index);
            return AXError::success;
        });
        strip.child("AXSlider", "Pan").identifier("panl");
        // A second pan slider marks a stereo track; the output name below changes with the format
        // too.
        if (t.format == "Stereo")
            strip.child("AXSlider", "Pan right").identifier("panr");
        strip.popUpButton(std::string("Audio Output Path selector\n") +
                          (t.format == "Stereo" ? "Out 1-2 (Stereo)" : "Out 1 (Mono)"));
        if (t.dspMode) {
            strip.checkBox("DSP Mode").value(AXValue(std::int64_t(*t.dspMode ? 1 : 0)));
            strip.checkBox("Track Record Enable").value(AXValue(std::int64_t(t.recordArmed ? 1 : 0)));
        }
        // Comes after the banks, whose buttons start as "unassigned" and take the real names from
        // here.
        refreshSlots(int(i));
    }

    auto transport = window.group("Transport").identifier("TraC");
    auto normal = transport.group().identifier("Norm");
    normal.button("Stop").identifier("Stop").action("AXPress", [this](SimulatedUiScene& scene, Element) {
        // Presses are counted even when they are ignored, so a test can tell a missing press from
        // one without effect.
        ++stopPresses_;
        if (ignoresStop)
            return AXError::success;
        if (stopDelay > 0)
            scene.after(stopDelay, "Pro Tools stops", [this](SimulatedUiScene&) { setPlaying(false); });
        else
            setPlaying(false);
        return AXError::success;
    });
    // The value is taken from the flag so that a rebuilt window shows playback that is already
    // running.
    play_ = normal.button("Play").identifier("Play").value(playing_ ? "Selected" : "");
    scene_.builder(*play_).action("AXPress", [this](SimulatedUiScene&, Element) {
        setPlaying(true);
        return AXError::success;
    });
    // The blanks belong to the identifier.
    record_ = normal.button("Record").identifier(" Rec ").value(recording_ ? "Selected" : "");
    window.button("Track List Show").frame({0, 860, 20, 20});
}

// Used by build() and by setView(). The row buttons are collected afresh, so that index i means
// track i again.
void SimulatedProTools::addTrackList() {
    auto list = scene_.builder(window_).group("Track List").frame({0, 100, 180, 700});
    trackList_ = list;
    rowButtons_.clear();
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const auto& t = tracks_[i];
        auto row = list.row().frame({0, 100 + 24.0 * double(i), 180, 22});
        auto cell = row.child("AXCell");
        const bool on = std::find(selected_.begin(), selected_.end(), int(i)) != selected_.end();
        auto name = cell.button((on ? "Selected. " : "") + t.name + " - " + t.kind);
        // No handler is attached, so a press leaves selected_ as it is.
        name.identifier("TrackListName" + std::to_string(i)).action("AXPress");
        rowButtons_.push_back(name);
    }
}

// Makes five slots, each with a selector and an assignment button on the same frame. Bank 1 with k
// = 2 is slot 7, letter H, at x 420 and 42 points below the strip's top.
void SimulatedProTools::addBank(int track, int bank) {
    auto& elements = strips_.at(std::size_t(track));
    const double y = 100 + 120.0 * double(track);
    // The group titles use an en dash, while the menu items and the keys of views_ use a plain
    // hyphen; the two spellings cannot be swapped.
    auto group = scene_.builder(elements.group).group(bank == 0 ? "Inserts A\u2013E" : "Inserts F\u2013J");
    // Kept so that setView() and setHeight() can see whether the bank is there and remove it.
    elements.banks[std::size_t(bank)] = group;
    for (int k = 0; k < 5; ++k) {
        const int slot = bank * 5 + k;
        const char letter = letters[slot];
        auto selector = group.button(std::string("Insert selector ") + letter);
        selector.value("unassigned").frame({300 + 120.0 * bank, y + 10 + 16.0 * k, 100, 14});
        selector.action("AXPress", [this, track, slot](SimulatedUiScene&, Element) {
            openInsertMenu(track, slot);
            return AXError::success;
        });
        auto assignment = group.button(std::string("Insert Assignment ") + letter);
        assignment.value("unassigned").frame({300 + 120.0 * bank, y + 10 + 16.0 * k, 100, 14});
        // Decided when the bank is made: switching captureEditors on later has no effect on
        // buttons that already exist.
        if (captureEditors)
            assignment.action("AXPress", [this, track, slot](SimulatedUiScene&, Element) {
                ++assignmentPresses_;
                // An empty slot has no editor to open, but the press was counted above.
                if (!tracks_.at(std::size_t(track)).slots.at(std::size_t(slot)).empty())
                    openEditor(track, slot);
                return AXError::success;
            });
        elements.selectors[std::size_t(slot)] = selector;
        elements.assignments[std::size_t(slot)] = assignment;
    }
}

void SimulatedProTools::buildMenuBar() {
    // build() runs once per window, the menu bar lasts as long as the application, so a second
    // pass would double its items.
    if (menuBarBuilt_)
        return;
    menuBarBuilt_ = true;
    auto bar = scene_.appFor(pid_).menuBar();
    auto view = bar.child("AXMenuBarItem", "View").child("AXMenu");
    auto editViews = view.menuItem("Edit Window Views").child("AXMenu");
    auto others = view.menuItem("Other Displays").child("AXMenu");
    for (const char* name : {"Inserts A-E", "Inserts F-J", "I/O"})
        addViewItem(editViews, name);
    addViewItem(others, "Track List");
    auto windowMenu = bar.child("AXMenuBarItem", "Window").child("AXMenu");
    windowMenu.menuItem("Edit").action("AXPress", [this](SimulatedUiScene& scene, Element) {
        ++windowChoices_["Edit"];
        // With the edit window closed this entry makes a new one from the stored state; otherwise
        // it brings the existing one forward.
        if (!scene.isAlive(window_))
            build();
        else
            scene.raise(scene_.builder(window_).windowNumber());
        return AXError::success;
    });
    windowMenu.menuItem("Mix").action("AXPress", [this](SimulatedUiScene& scene, Element) {
        ++windowChoices_["Mix"];
        // The choice is counted in any case. Without a mix window, or with mixStaysBehind set,
        // nothing is raised.
        if (mix_ && !mixStaysBehind)
            scene.raise(scene_.builder(*mix_).windowNumber());
        return AXError::success;
    });
}

// Shows a view as a menu item whose check mark is its state. The press goes through setView(),
// which keeps mark, views_ and window in step.
void SimulatedProTools::addViewItem(sim::ElementBuilder menu, const std::string& name) {
    auto item = menu.menuItem(name);
    viewItems_[name] = item;
    item.attr("AXMenuItemMarkChar", views_[name] ? "\u2713" : "");
    item.action("AXPress", [this, name](SimulatedUiScene&, Element) {
        if (!ignoresViewSwitch)
            setView(name, !views_[name]);
        return AXError::success;
    });
}

// Stores the state and the mark first, even without an edit window; the next build() then goes by
// views_. With a window open the change is made in place. "I/O" has no part in the layout, so only
// its mark changes.
void SimulatedProTools::setView(const std::string& name, bool on) {
    views_[name] = on;
    if (auto item = viewItems_.find(name); item != viewItems_.end())
        scene_.setValue(item->second, "AXMenuItemMarkChar", AXValue(std::string(on ? "\u2713" : "")));
    if (window_.id == 0 || !scene_.isAlive(window_))
        return;
    if (name == "Track List") {
        if (on && !scene_.isAlive(trackList_))
            addTrackList();
        else if (!on && scene_.isAlive(trackList_))
            scene_.remove(trackList_);
    }
    for (int bank = 0; bank < 2; ++bank) {
        if (name != (bank == 0 ? "Inserts A-E" : "Inserts F-J"))
            continue;
        for (std::size_t i = 0; i < strips_.size(); ++i) {
            const Element group = strips_[i].banks[std::size_t(bank)];
            // A bank that is already there is not added twice, and a track that is too low stays
            // without one until setHeight() raises it.
            if (on && !scene_.isAlive(group) && exposesInserts(tracks_[i])) {
                addBank(int(i), bank);
                // Fresh buttons read "unassigned", so the stored names must be written again.
                refreshSlots(int(i));
            } else if (!on && scene_.isAlive(group)) {
                scene_.remove(group);
            }
        }
    }
}

// Looks up with find() because operator[] would add an entry and cannot be used in a const method.
// An unknown view counts as hidden.
bool SimulatedProTools::viewShown(const std::string& name) const {
    const auto found = views_.find(name);
    return found != views_.end() && found->second;
}

// Opens the window empty; addMixStrip() fills in the tracks one at a time.
void SimulatedProTools::showMix(const platform::Rect& frame) {
    mix_ = window("Mix: " + session_, frame);
}

void SimulatedProTools::closeEditWindow() {
    if (scene_.isAlive(window_)) {
        // The number is asked for while the window still exists, so the entry goes before the
        // element.
        windows_.erase(scene_.builder(window_).windowNumber());
        scene_.remove(window_);
    }
}

bool SimulatedProTools::editWindowOpen() const {
    return window_.id != 0 && scene_.isAlive(window_);
}

// Follows the scene's window order and keeps only edit and mix windows; menus, plug-in editors and
// the untitled height popup are left out.
std::vector<std::string> SimulatedProTools::windowTitles() const {
    std::vector<std::string> titles;
    for (auto number : scene_.windowOrder())
        if (auto it = windows_.find(number); it != windows_.end()) {
            auto title = scene_.valueOf(it->second, "AXTitle");
            const auto* text = title ? title->get<std::string>() : nullptr;
            if (text && (text->starts_with("Edit: ") || text->starts_with("Mix: ")))
                titles.push_back(*text);
        }
    return titles;
}

// The three lowest heights hide the insert banks; from "medium" up they are shown.
bool SimulatedProTools::exposesInserts(const ProToolsTrack& t) {
    return t.height != "micro" && t.height != "mini" && t.height != "small";
}

// Keeps the height even when the track has no strip yet. Otherwise each bank is added or removed
// so that it is present exactly when its view is on and the height allows it.
void SimulatedProTools::setHeight(int track, const std::string& height) {
    auto& t = tracks_.at(std::size_t(track));
    t.height = height;
    if (std::size_t(track) >= strips_.size() || !scene_.isAlive(window_))
        return;
    for (int bank = 0; bank < 2; ++bank) {
        const Element group = strips_[std::size_t(track)].banks[std::size_t(bank)];
        const bool shown = views_[bank == 0 ? "Inserts A-E" : "Inserts F-J"] && exposesInserts(t);
        if (shown && !scene_.isAlive(group)) {
            addBank(track, bank);
            refreshSlots(track);
        } else if (!shown && scene_.isAlive(group)) {
            scene_.remove(group);
        }
    }
}

bool SimulatedProTools::heightPopupOpen() const {
    return popup_ && scene_.isAlive(*popup_);
}

void SimulatedProTools::closeHeightPopup() {
    if (!heightPopupOpen())
        return;
    // The map entry goes first, as the popup's number is read from the live element.
    windows_.erase(scene_.builder(*popup_).windowNumber());
    scene_.remove(*popup_);
    popup_.reset();
}

void SimulatedProTools::openHeightPopup(int track) {
    closeHeightPopup();
    // Follows the scrolled position of the options button: for track 1 with an offset of -30 the
    // popup opens at y 190.
    const double y = 100 + 120.0 * double(track) + scrollOffset_;
    auto popup = window("", {216, y, 160, 200});
    popup_ = popup;
    // The heights' frames are unknown (at the origin) until the submenu shows.
    auto addHeights = [this, track](sim::ElementBuilder menu, std::optional<double> top) {
        // The elements are returned so that the hover handler can place them later.
        std::vector<Element> items;
        double row = top.value_or(0);
        for (const char* height : {"micro", "mini", "small", "medium", "large", "jumbo", "extreme"}) {
            auto item = menu.menuItem(height);
            item.frame({top ? 216.0 : 0.0, top ? row : 0.0, 160, 20});
            row += 20;
            // With heightMenuBroken set no row carries a check mark, although the track still has
            // its height.
            const bool current = !heightMenuBroken && tracks_.at(std::size_t(track)).height == height;
            item.value(current ? "\u2713" : "");
            const std::string name = height;
            item.action("AXPress", [this, track, name](SimulatedUiScene&, Element) {
                setHeight(track, name);
                closeHeightPopup();
                return AXError::success;
            });
            items.push_back(item);
        }
        return items;
    };
    // Without the submenu the seven heights lie directly in the popup with real frames from the
    // start.
    if (!heightSubmenu) {
        addHeights(popup, y);
        return;
    }
    for (const char* other : {"Comments", "Color"})
        popup.menuItem(other).frame({216, y, 160, 20});
    auto entry = popup.menuItem("Track Height");
    entry.frame({216, y + 40, 160, 20});
    const auto items = addHeights(entry.child("AXWindow"), std::nullopt);
    // Hovering puts the heights at x 376, the popup's right edge (216 + 160), from the entry's own
    // y downwards in steps of 20. A click aimed at a frame read before the hover would go to the
    // origin.
    entry.onHover([items, y](SimulatedUiScene& scene, Element) {
        double row = y + 40;
        for (const auto& item : items) {
            scene.builder(item).frame({376, row, 160, 20});
            row += 20;
        }
    });
}

// Recording implies playing, so switching it on sets both. Switching it off leaves playing as it
// was.
void SimulatedProTools::setRecording(bool recording) {
    recording_ = recording;
    playing_ = playing_ || recording;
    if (play_)
        scene_.setValue(*play_, "AXValue", AXValue(std::string(playing_ ? "Selected" : "")));
    if (record_)
        scene_.setValue(*record_, "AXValue", AXValue(std::string(recording ? "Selected" : "")));
}

bool SimulatedProTools::playing() const {
    return playing_;
}

// Writes all ten slots of one track to its buttons, with "unassigned" for an empty one. Whoever
// changes tracks_[..].slots has to call this, or the buttons keep the old text.
void SimulatedProTools::refreshSlots(int track) {
    if (std::size_t(track) >= strips_.size())
        return;
    const auto& t = tracks_[std::size_t(track)];
    for (std::size_t s = 0; s < 10; ++s)
        scene_.setValue(strips_[std::size_t(track)].assignments[s], "AXValue",
                        AXValue(t.slots[s].empty() ? std::string("unassigned") : t.slots[s]));
}

// Names the top rows of the insert menu: one for a mono track, two for any other format. The
// multichannel branch has to stay first, because the search takes front() as the track's own
// format.
std::vector<std::string> SimulatedProTools::branches(const ProToolsTrack& t) const {
    const bool native = branchStyle == "native";
    if (t.format == "Mono")
        return {native ? "Native plug-in" : "plug-in"};
    return {native ? "multichannel Native plug-in" : "multichannel plug-in",
            native ? "multi-mono Native plug-in" : "multi-mono plug-in"};
}

// Only "multichannel" gives a stereo row. "multi-mono" does not contain that word, so such rows
// end in "(mono)" like those of a mono track.
std::string SimulatedProTools::rowTitle(const ProToolsProduct& product, const std::string& branch) const {
    if (branch.find("multichannel") != std::string::npos)
        return product.name + " (stereo)";
    return product.name + " (mono)";
}

// Opens a menu window at least one row high and records it twice: in windows_ for the
// application's children and in menuWindows_ for Escape and for discardMenu().
SimulatedProTools::MenuWindow SimulatedProTools::newMenu(double x, double y, std::size_t rows) {
    auto menu =
        scene_.appFor(pid_).menu({x, y, menuWidth, rowHeight * double(std::max<std::size_t>(rows, 1))});
    MenuWindow m{menu.windowNumber(), menu};
    windows_[m.number] = m.root;
    menuWindows_.push_back(m.number);
    return m;
}

Element SimulatedProTools::addRow(MenuWindow& menu, std::size_t index, const std::string& title) {
    // The row's frame starts from the menu's current position: index 2 in a menu at 300, 200 gives
    // y 240. A menu without a position counts as lying at the origin.
    const auto frame = scene_.valueOf(menu.root, "AXPosition");
    const auto* origin = frame ? frame->get<platform::Point>() : nullptr;
    const double x = origin ? origin->x : 0, y = origin ? origin->y : 0;
    auto row = scene_.builder(menu.root).menuItem(title);
    row.frame({x, y + rowHeight * double(index), menuWidth, rowHeight});
    return row;
}

void SimulatedProTools::openInsertMenu(int track, int slot) {
    // Counts the press at once, even if the menu shows only after menuDelay.
    ++presses_;
    if (menuDelay > 0)
        scene_.after(menuDelay, "Pro Tools shows the insert menu",
                     [this, track, slot](SimulatedUiScene&) { showInsertMenu(track, slot); });
    else
        showInsertMenu(track, slot);
}

// Builds the complete tree at once: the top menu, one submenu per branch, one menu per folder.
// Each parent row is linked to its submenu's window number and reports that menu as its only
// child. Track and slot are bound into the press handlers, so the menu goes on meaning the slot it
// was opened for.
void SimulatedProTools::showInsertMenu(int track, int slot) {
    // The earlier menu goes first, while menuWindow_ still names it.
    closeInsertMenu();
    const auto& t = tracks_.at(std::size_t(track));
    const auto branchTitles = branches(t);
    std::vector<std::string> top{"no insert"};
    top.insert(top.end(), branchTitles.begin(), branchTitles.end());
    if (offersSearch)
        top.push_back("Search\u2026");
    // From here on the list collects the windows of this tree alone.
    menuWindows_.clear();
    MenuWindow menu = newMenu(300, 200, top.size());
    menu_ = menu.root;
    menuWindow_ = menu.number;
    // A closed menu's elements are gone, as Accessibility elements of a closed menu are.
    scene_.onMenuClosed(menu.number, [this, root = menu.number](SimulatedUiScene&) { discardMenu(root); });
    if (menuIgnoresCancel)
        scene_.setClosesOnCancel(menu.number, false);
    // The levels stand side by side: top menu at x 300, branches at 520, folders at 740.
    double subX = 300 + menuWidth;
    for (std::size_t i = 0; i < top.size(); ++i) {
        Element row = addRow(menu, i, top[i]);
        if (top[i] == "no insert") {
            scene_.builder(row).action("AXPress", [this, track, slot](SimulatedUiScene&, Element) {
                pressNoInsert(track, slot);
                return AXError::success;
            });
            continue;
        }
        if (top[i] == "Search\u2026") {
            scene_.builder(row).action("AXPress", [this](SimulatedUiScene&, Element) {
                openSearch();
                return AXError::success;
            });
            continue;
        }
        const std::string branch = top[i];
        // The folders of this branch and their products.
        std::map<std::string, std::vector<const ProToolsProduct*>> folders;
        // A product with onlyOn set appears only on tracks of that format. The pointers lead into
        // products_ and are used during this call only.
        for (const auto& p : products_)
            if (p.onlyOn.empty() || p.onlyOn == t.format)
                folders[p.folder].push_back(&p);
        std::vector<std::string> names;
        // The map sorts the folders by name; the two special folders are appended after them.
        for (const auto& [folder, list] : folders)
            names.push_back(folder);
        if (fillerRows > 0)
            names.push_back("Filler");
        if (nestedFolders > 0)
            names.push_back("Deep 1");
        // Each submenu starts level with its parent row: the branch in row 1 opens at y 220.
        MenuWindow sub = newMenu(subX, 200 + rowHeight * double(i), names.size());
        scene_.builder(row)
            .submenu(sub.number)
            .computed("AXChildren", [root = sub.root]() -> platform::Expected<AXValue, AXError> {
                return AXValue(platform::AXArray{root});
            });
        for (std::size_t f = 0; f < names.size(); ++f) {
            Element folderRow = addRow(sub, f, names[f]);
            std::vector<std::pair<std::string, const ProToolsProduct*>> rows;
            if (names[f] == "Filler") {
                // Filler rows carry no product, so they get no press handler further down.
                for (int k = 0; k < fillerRows; ++k)
                    rows.emplace_back("Filler " + std::to_string(k) + " (mono)", nullptr);
            } else if (names[f] != "Deep 1") {
                for (const auto* p : folders[names[f]]) {
                    rows.emplace_back(rowTitle(*p, branch), p);
                    // On a mono track a widening product gets two rows, "X (mono)" and "X
                    // (mono/stereo)". Both load the same product; only the recorded title tells
                    // them apart.
                    if (p->widens && t.format == "Mono")
                        rows.emplace_back(p->name + " (mono/stereo)", p);
                }
            }
            MenuWindow leaf = newMenu(subX + menuWidth, 200 + rowHeight * double(i + f), rows.size());
            scene_.builder(folderRow)
                .submenu(leaf.number)
                .computed("AXChildren", [root = leaf.root]() -> platform::Expected<AXValue, AXError> {
                    return AXValue(platform::AXArray{root});
                });
            if (names[f] == "Deep 1") {
                // Folders inside folders, each holding only the next one.
                MenuWindow current = leaf;
                // With nestedFolders at 3 the chain is Deep 1, Deep 2, Deep 3, then "Bottom
                // (mono)". At 1 the loop does not run and the bottom row lies directly in Deep 1.
                for (int depth = 2; depth <= nestedFolders; ++depth) {
                    Element inner = addRow(current, 0, "Deep " + std::to_string(depth));
                    MenuWindow next = newMenu(subX + menuWidth, 200, 1);
                    scene_.builder(inner)
                        .submenu(next.number)
                        .computed("AXChildren", [root = next.root]() -> platform::Expected<AXValue, AXError> {
                            return AXValue(platform::AXArray{root});
                        });
                    current = next;
                }
                addRow(current, 0, "Bottom (mono)");
                continue;
            }
            for (std::size_t r = 0; r < rows.size(); ++r) {
                Element productRow = addRow(leaf, r, rows[r].first);
                if (!rows[r].second)
                    continue;
                // Copied because the press comes after this call, and a later offer() may move the
                // elements of products_.
                const ProToolsProduct product = *rows[r].second;
                if (product.disabled)
                    scene_.builder(productRow).attr("AXEnabled", AXValue(false));
                const std::string title = rows[r].first;
                scene_.builder(productRow)
                    .action("AXPress", [this, track, slot, product, title](SimulatedUiScene&, Element) {
                        // Noted before the press takes effect, so the title is there even when the
                        // load is ignored.
                        pressedRows_.push_back(title);
                        pressProduct(track, slot, product);
                        return AXError::success;
                    });
            }
        }
    }
    // Opened last, once every row and submenu link is in place.
    scene_.openMenu(menu.number);
}

// Only asks the scene to close the menu. Clearing the fields is left to discardMenu(), which the
// scene calls back for the closed menu, whichever way it was closed.
void SimulatedProTools::closeInsertMenu() {
    if (menuWindow_)
        scene_.closeMenu(*menuWindow_);
}

void SimulatedProTools::discardMenu(std::uint32_t root) {
    // A callback for an earlier menu must not tear down the one that is open now.
    if (menuWindow_ != root)
        return;
    // Submenus are windows of their own, so each one is removed along with the top menu.
    for (auto number : menuWindows_) {
        if (auto it = windows_.find(number); it != windows_.end()) {
            scene_.remove(it->second);
            windows_.erase(it);
        }
    }
    menuWindows_.clear();
    menuWindow_.reset();
    menu_.reset();
}

void SimulatedProTools::pressProduct(int track, int slot, const ProToolsProduct& product) {
    // The menu closes even if the product is disabled or the press is ignored; only the slot then
    // stays unchanged.
    closeInsertMenu();
    if (product.disabled || ignoresPress)
        return;
    // The slot shows the product's assignment text if it has one, otherwise its name.
    const std::string shown = product.assignment.empty() ? product.name : product.assignment;
    // Captures by value, because with loadDelay it runs long after the press. The slot changes
    // first, since openEditor() takes its title from there.
    auto land = [this, track, slot, shown](SimulatedUiScene&) {
        tracks_.at(std::size_t(track)).slots.at(std::size_t(slot)) = shown;
        refreshSlots(track);
        // With captureEditors on, opensPluginWindow has no say: either the full editor opens or
        // nothing does.
        if (captureEditors) {
            if (editorOpensItself)
                openEditor(track, slot);
        } else if (opensPluginWindow) {
            auto window = scene_.appFor(pid_).window(
                "Plug-in: " + tracks_[std::size_t(track)].name + " - " + shown, {900, 300, 400, 300});
            windows_[window.windowNumber()] = window;
        }
    };
    // Changes only the button's text, not tracks_. The text lasts until the next refreshSlots(),
    // so without a loadDelay it is overwritten at once.
    if (!interimAssignment.empty()) {
        scene_.setValue(strips_.at(std::size_t(track)).assignments.at(std::size_t(slot)), "AXValue",
                        AXValue(interimAssignment));
    }
    if (loadDelay > 0)
        scene_.after(loadDelay, "Pro Tools loads " + shown, land);
    else
        land(scene_);
}

void SimulatedProTools::openSearch() {
    // Window, field and result group are made once; later calls only move the focus back to the
    // field.
    if (!search_) {
        auto window = scene_.appFor(pid_).window("Insert Search", {300, 150, 300, 400});
        searchWindow_ = window.windowNumber();
        windows_[*searchWindow_] = window;
        auto field = window.textField("Search");
        field.attr("AXSubrole", "AXSearchField").frame({310, 160, 280, 20});
        field.onSet("AXValue", [this](SimulatedUiScene& scene, Element element, const AXValue& value) {
            // The order matters to the hook: the text is stored and the rows are renewed before
            // afterSearchTyped sees the scene. A value that is not text is searched as an empty
            // term.
            scene.setValue(element, "AXValue", value);
            const auto* text = value.get<std::string>();
            refreshSearch(text ? *text : std::string());
            if (afterSearchTyped)
                afterSearchTyped(scene, element);
            return AXError::success;
        });
        search_ = field;
        searchResults_ = window.group("Results").frame({300, 190, 300, 360});
    }
    scene_.setFocus(*search_);
}

void SimulatedProTools::refreshSearch(const std::string& term) {
    if (!searchResults_)
        return;
    // The old rows go; Pro Tools lists the rows that contain the term.
    for (const auto& old : searchRows_)
        scene_.remove(old);
    searchRows_.clear();
    // Goes by the first selected track, so the selection must not be empty.
    const auto& t = tracks_.at(std::size_t(selected_.front()));
    std::size_t index = 0;
    auto results = scene_.builder(*searchResults_);
    // The search lists the rows of the track's own format.
    const std::string branch = branches(t).front();
    for (const auto& p : products_) {
        // The term is compared with the whole row title, ending included: on a stereo track
        // "stereo" matches every product. An empty term lists nothing.
        const std::string title = rowTitle(p, branch);
        if (term.empty() || lowered(title).find(lowered(term)) == std::string::npos)
            continue;
        auto row = results.row().frame({300, 190 + rowHeight * double(index), 300, rowHeight});
        row.staticText(title);
        searchRows_.push_back(row);
        // Counts matches only, so the rows follow each other without gaps.
        ++index;
    }
}

// --- Anchors ---

Element SimulatedProTools::selector(int track, int slot) const {
    // Valid for the bank as last built; after build(), or once a view or height change has renewed
    // the bank, fetch it again.
    return strips_.at(std::size_t(track)).selectors.at(std::size_t(slot));
}

Element SimulatedProTools::assignment(int track, int slot) const {
    return strips_.at(std::size_t(track)).assignments.at(std::size_t(slot));
}

void SimulatedProTools::focus(Element element) {
    scene_.setFocus(element);
}

Element SimulatedProTools::editorWindow(const std::string& track, const std::string& position,
                                        const std::string& effect, const platform::Rect& frame,
                                        bool floating) {
    // Opens an editor with freely chosen texts that need not match any slot. It is not entered in
    // editors_, so pluginWindow() and closeEditor() do not know it.
    auto editor = window("Plug-in: " + track + " - " + effect, frame);
    if (floating)
        scene_.setLayer(editor.windowNumber(), 3);
    editor.textField("Track").identifier("Trck").value(track);
    editor.textField("Insert").identifier("Numb").value(position);
    auto selector = editor.popUpButton("Plugin Selector").value(effect);
    // Keyed by the editor's id, so that setEditorEffect() can reach the selector from the window
    // alone.
    editorEffects_[Element(editor).id] = selector;
    return editor;
}

void SimulatedProTools::setEditorEffect(Element editor, const std::string& effect) {
    // Only editors made by editorWindow() are known here; for others at() throws.
    scene_.setValue(editorEffects_.at(editor.id), "AXValue", AXValue(effect));
}

Element SimulatedProTools::addMixStrip(int track) {
    // The strip hangs in the mix window, so without one there is nothing to build on.
    if (!mix_)
        throw std::logic_error("showMix first");
    const auto& t = tracks_.at(std::size_t(track));
    // Strips line up in the order they are added, not by track number: the third one starts at x
    // 190.
    const double x = 10 + 90.0 * double(mixStrips_.size());
    auto strip = scene_.builder(*mix_).group(t.name + " - " + t.kind + " mix strip").frame({x, 10, 80, 800});
    strip.textField().identifier("name").value(t.name);
    StripElements elements;
    elements.group = strip;
    for (int bank = 0; bank < 2; ++bank) {
        auto group = strip.group(bank == 0 ? "Inserts A\u2013E" : "Inserts F\u2013J");
        elements.banks[std::size_t(bank)] = group;
        for (int k = 0; k < 5; ++k) {
            const int slot = bank * 5 + k;
            const char letter = letters[slot];
            // The name is read once. refreshSlots() writes to the edit window's buttons only, so
            // load the slots before adding the strip.
            const auto name = t.slots[std::size_t(slot)];
            // Both banks form one column here: slot 7 lies at y 152.
            const platform::Rect box{x, 40 + 16.0 * slot, 80, 14};
            elements.selectors[std::size_t(slot)] =
                group.button(std::string("Insert selector ") + letter).value("unassigned").frame(box);
            elements.assignments[std::size_t(slot)] =
                group.button(std::string("Insert Assignment ") + letter)
                    .value(name.empty() ? std::string("unassigned") : name)
                    .frame(box);
        }
    }
    strip.child("AXSlider", "Pan").identifier("panl");
    if (t.format == "Stereo")
        strip.child("AXSlider", "Pan right").identifier("panr");
    strip.popUpButton(std::string("Audio Output Path selector\n") +
                      (t.format == "Stereo" ? "Out 1-2 (Stereo)" : "Out 1 (Mono)"));
    mixStrips_[track] = elements;
    return strip;
}

Element SimulatedProTools::mixAssignment(int track, int slot) const {
    return mixStrips_.at(track).assignments.at(std::size_t(slot));
}

// ---- Insert moves by drag and plug-in editors ----

void SimulatedProTools::dropInsert(const sim::DragEvent& drag) {
    // Every drag the scene reports is counted, including those that change nothing.
    ++drops_;
    if (ignoresDrag || drag.button != platform::MouseButton::left || !drag.target)
        return;
    // Pro Tools takes the slot under the pointer, where the button went down and where it came up,
    // when that point shows the track's strip and not a window over it.
    auto slotAt = [this](Element hit, platform::Point at) -> std::optional<std::pair<int, int>> {
        for (std::size_t t = 0; t < strips_.size(); ++t) {
            bool inStrip = false;
            // Climbs from the element that was hit through its parents until it meets the strip or
            // runs out. If a window covers the strip, the climb ends without reaching it and the
            // drop finds no slot there.
            for (auto e = std::optional(hit); e && !inStrip;) {
                inStrip = *e == strips_[t].group;
                auto parent = scene_.valueOf(*e, "AXParent");
                const auto* up = parent ? parent->get<Element>() : nullptr;
                e = up ? std::optional(*up) : std::nullopt;
            }
            if (!inStrip)
                continue;
            for (std::size_t s = 0; s < 10; ++s) {
                // Frames are read from the scene at the time of the drop, so slots moved by
                // layoutRows() are found where they are now.
                auto box = scene_.valueOf(strips_[t].assignments[s], "AXFrame");
                const auto* r = box ? box->get<platform::Rect>() : nullptr;
                if (r && r->contains(at))
                    return std::pair{int(t), int(s)};
            }
        }
        return std::nullopt;
    };
    const auto from = slotAt(drag.source, drag.from);
    const auto to = slotAt(*drag.target, drag.to);
    // Both ends must be slots of the same track, and not the same slot.
    if (!from || !to || from->first != to->first || from->second == to->second)
        return;
    auto& slots = tracks_.at(std::size_t(from->first)).slots;
    // Needs an insert at the source and a free target; dropping onto a taken slot changes nothing.
    if (slots.at(std::size_t(from->second)).empty() || !slots.at(std::size_t(to->second)).empty())
        return;
    // Option held on the drop copies the insert, as it does in Pro Tools.
    const bool copies = (drag.flags & platform::ModifierFlag::option) != 0;
    auto land = [this, copies, track = from->first, source = from->second,
                 target = to->second](SimulatedUiScene&) {
        // Looked up again because this may run after dragDelay, when the track's slots can have
        // changed. From slot 2 to an empty slot 5, a copy leaves the name in both, while the swap
        // leaves slot 2 empty.
        auto& held = tracks_.at(std::size_t(track)).slots;
        if (copies)
            held.at(std::size_t(target)) = held.at(std::size_t(source));
        else
            std::swap(held.at(std::size_t(source)), held.at(std::size_t(target)));
        refreshSlots(track);
    };
    if (dragDelay > 0)
        scene_.after(dragDelay, "Pro Tools moves the insert", land);
    else
        land(scene_);
}

// Repeats the positions of build() and addBank() with an offset added, so the three have to agree.
// Track 1 with an offset of -40 starts at y 180.
void SimulatedProTools::layoutRows(double offset) {
    for (std::size_t i = 0; i < strips_.size(); ++i) {
        const double y = 100 + 120.0 * double(i) + offset;
        scene_.builder(strips_[i].group).frame({200, y, 1100, 110});
        for (int slot = 0; slot < 10; ++slot) {
            const int bank = slot / 5, k = slot % 5;
            const platform::Rect box{300 + 120.0 * bank, y + 10 + 16.0 * k, 100, 14};
            scene_.builder(strips_[i].selectors[std::size_t(slot)]).frame(box);
            scene_.builder(strips_[i].assignments[std::size_t(slot)]).frame(box);
        }
    }
}

void SimulatedProTools::rowsFollowScroll(double pointsPerStep) {
    // The total offset is used each time, not the last step, so the rows depend only on the sum of
    // all scrolling: -3 steps at 10 points put them 30 points higher. This replaces a hook set
    // earlier.
    afterScroll = [this, pointsPerStep](SimulatedUiScene&) { layoutRows(scrollOffset_ * pointsPerStep); };
}

// --- AAX interface captures ---

namespace {

// A plug-in's interface: a diagonal gradient with a darker panel, so a capture is a real picture.
platform::Image painting(const platform::Rect& frame) {
    // Only the frame's size matters here; its position plays no part in the picture.
    platform::Image image(int(frame.width), int(frame.height));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The two shares stay below 200 and 55, so their sum fits a byte. In a 400 by 300
            // picture the point 200, 150 gives 100 + 27 = 127, and green becomes 90 + 42 = 132.
            const auto shade =
                std::uint8_t((x * 200 / std::max(1, image.width()) + y * 55 / std::max(1, image.height())));
            image.setPixel(x, y, platform::Rgba{shade, std::uint8_t(90 + shade / 3), 140, 255});
        }
    image.fill({frame.width * 0.2, frame.height * 0.3, frame.width * 0.3, frame.height * 0.4},
               platform::Rgba{30, 30, 40, 255});
    return image;
}

} // namespace

// editors_ can still hold a window that was removed by other means, so an entry counts only while
// its element is alive.
std::optional<Element> SimulatedProTools::pluginWindow(int track, int slot) const {
    const auto found = editors_.find({track, slot});
    if (found == editors_.end() || !scene_.isAlive(found->second))
        return std::nullopt;
    return found->second;
}

void SimulatedProTools::openEditor(int track, int slot) {
    // One editor per slot: if it is open already, nothing more happens.
    if (pluginWindow(track, slot))
        return;
    const auto& t = tracks_.at(std::size_t(track));
    // The slot must be filled before this call, as title and selector take the name from it.
    const std::string& shown = t.slots.at(std::size_t(slot));
    auto editor = window("Plug-in: " + t.name + " - " + shown, editorFrame);
    editor.picture(painting(editorFrame));
    editor.textField("Track").identifier("Trck").value(t.name);
    editor.textField("Insert").identifier("Numb").value(std::string(1, letters[slot]));
    editor.popUpButton("Plugin Selector\nPackage: " + editorPackage).value(shown);
    // Overwrites a leftover entry whose window is gone.
    editors_[{track, slot}] = editor;
}

void SimulatedProTools::closeEditor(int track, int slot) {
    if (auto editor = pluginWindow(track, slot)) {
        windows_.erase(scene_.builder(*editor).windowNumber());
        scene_.remove(*editor);
    }
    // The entry goes even when the window had already disappeared.
    editors_.erase({track, slot});
}

void SimulatedProTools::pressNoInsert(int track, int slot) {
    // Recorded, and the menu closed, before ignoresNoInsert is looked at; the setting keeps the
    // insert but not the menu.
    pressedRows_.push_back("no insert");
    closeInsertMenu();
    if (ignoresNoInsert)
        return;
    auto unload = [this, track, slot](SimulatedUiScene&) {
        // The data comes first, then the buttons, and last the editor of the effect that is gone.
        tracks_.at(std::size_t(track)).slots.at(std::size_t(slot)).clear();
        refreshSlots(track);
        closeEditor(track, slot);
    };
    if (unloadDelay > 0)
        scene_.after(unloadDelay, "Pro Tools empties the slot", unload);
    else
        unload(scene_);
}

void SimulatedProTools::openSession(const std::filesystem::path& file) {
    // The stem drops folder and extension: "/a/Song.ptx" gives the session name "Song". The tracks
    // stay as they are; build() then replaces the edit window under the new title.
    session_ = file.stem().string();
    documentPath = file.string();
    build();
}

void SimulatedProTools::offerAudioSuite(const std::string& name, const std::string& category, bool enabled) {
    // The AudioSuite menu appears with the first offer, so without one the menu bar has no such
    // entry.
    if (!audioSuiteMenu_)
        audioSuiteMenu_ = scene_.appFor(pid_).menuBar().child("AXMenuBarItem", "AudioSuite").child("AXMenu");
    auto found = audioSuiteCategories_.find(category);
    // Each category gets one submenu, made on first use and shared by later offers under the same
    // name.
    if (found == audioSuiteCategories_.end())
        found = audioSuiteCategories_
                    .emplace(category, scene_.builder(*audioSuiteMenu_).menuItem(category).child("AXMenu"))
                    .first;
    auto item = scene_.builder(found->second).menuItem(name);
    if (!enabled)
        item.attr("AXEnabled", AXValue(false));
    item.action("AXPress", [this, name](SimulatedUiScene&, Element) {
        // The choice is noted at the press, the window may follow only after audioSuiteDelay.
        audioSuiteChoices_.push_back(name);
        auto open = [this, name](SimulatedUiScene&) {
            openAudioSuiteWindow(name);
            if (audioSuiteOpensTwo)
                openAudioSuiteWindow(name);
        };
        if (audioSuiteDelay > 0)
            scene_.after(audioSuiteDelay, "Pro Tools opens the AudioSuite window", open);
        else
            open(scene_);
        return AXError::success;
    });
}

Element SimulatedProTools::openAudioSuiteWindow(const std::string& name) {
    auto built = window("AudioSuite: " + name, audioSuiteFrame);
    built.picture(painting(audioSuiteFrame));
    built.popUpButton("Plug-in").value(name);
    // Number and element are bound per window, because two windows can be open under the same name
    // and each close button must remove its own.
    const std::uint32_t number = built.windowNumber();
    const Element element = built;
    auto close =
        built.button("close").action("AXPress", [this, number, element](SimulatedUiScene& scene, Element) {
            // The press still reports success while the window stays open.
            if (audioSuiteIgnoresClose)
                return AXError::success;
            windows_.erase(number);
            scene.remove(element);
            return AXError::success;
        });
    built.attr("AXCloseButton", Element(close));
    // Closed windows stay in this list; audioSuiteWindowTitles() leaves them out by asking whether
    // they are alive.
    audioSuiteWindows_.push_back(element);
    return element;
}

std::vector<std::string> SimulatedProTools::audioSuiteWindowTitles() const {
    std::vector<std::string> titles;
    for (const auto& window : audioSuiteWindows_)
        if (scene_.isAlive(window))
            if (auto title = scene_.valueOf(window, "AXTitle"))
                if (const auto* text = title->get<std::string>())
                    titles.push_back(*text);
    return titles;
}

} // namespace qel::test::protools
