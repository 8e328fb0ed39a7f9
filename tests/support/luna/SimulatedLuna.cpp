/*
 * Simulates LUNA's user interface for tests: tracks, insert slots, browser and editors are kept as
 * plain data, and the project window is drawn from them. A change to what that window shows goes
 * into the data first; refresh() then drops the drawn children and builds them anew, so elements
 * fetched before a change are gone after it. A click on a slot leads to its menu, from there to
 * the browser, whose typed keys filter the catalogue until Return loads the first hit. Menu and
 * editor windows stay outside that redraw and are opened and removed one by one.
 */
#include "support/luna/SimulatedLuna.h"

#include <algorithm>
#include <cctype>

namespace qel::test::luna {

using platform::AXError;
using platform::AXValue;

namespace {

constexpr double columnX = 60, columnWidth = 120;
constexpr double slotTop = 142, slotHeight = 44;
// Both marks go only into the key log keys_, not into the browser's query.
constexpr const char* deleteMark = "\u232B";
constexpr const char* returnMark = "\u23CE";

// Lowers byte by byte. The cast is needed because std::tolower is undefined for a negative char,
// which bytes above 0x7F can be.
std::string lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Creates what outlasts a redraw: the application, its window, the key handler and the Focus
// Channel command. None of them enters children_, so refresh() leaves them standing. The Focus
// Channel itself first appears with addTrack().
SimulatedLuna::SimulatedLuna(SimulatedUiScene& scene, Pid pid) : scene_(scene), pid_(pid) {
    auto app = scene.app(pid, "com.uaudio.luna", "LUNA");
    app_ = app.element();
    window_ = app.window("LUNA", {0, 0, 1400, 900}).element();
    scene.builder(app_).onKey(
        [this](SimulatedUiScene&, Element, const platform::KeyEvent& event) { return key(event); });
    auto section = app.menuBar().child("AXMenuBarItem", "View").child("AXMenu").menuItem("Section");
    focusCommand_ = section.child("AXMenu")
                        .menuItem("Focus Channel")
                        .action("AXPress",
                                [this](SimulatedUiScene&, Element) {
                                    focusShown_ = !focusShown_;
                                    refresh();
                                    return AXError::success;
                                })
                        .element();
}

int SimulatedLuna::addTrack(const std::string& name, int capacity) {
    // Every slot starts as an empty string. The vector keeps this length: loading and removing
    // change a slot in place, and move() puts back the one it takes out.
    tracks_.push_back({name, std::vector<std::string>(std::size_t(capacity))});
    refresh();
    return int(tracks_.size()) - 1;
}

void SimulatedLuna::offer(const std::string& shown, const std::string& loads) {
    // The order of offers counts: hits() lists entries in this order and Return loads the first.
    catalogue_.emplace_back(shown, loads.empty() ? shown : loads);
}

void SimulatedLuna::load(int track, int slot, const std::string& name) {
    tracks_.at(std::size_t(track)).inserts.at(std::size_t(slot)) = name;
    refresh();
}

void SimulatedLuna::select(int track) {
    selected_ = track;
    refresh();
}

// Slots count from 0 in the data and from 1 in titles, so slot 2 of a track "Bass" gives "Bass,
// Insert 3".
std::string SimulatedLuna::editorTitle(int track, int slot) const {
    return tracks_.at(std::size_t(track)).name + ", Insert " + std::to_string(slot + 1);
}

void SimulatedLuna::openEditor(int track, int slot) {
    auto window = scene_.appFor(pid_).window(editorTitle(track, slot), {700, 100, 500, 400});
    window.group("Plug-In").frame({710, 130, 480, 360});
    // Track and slot are stored instead of the title, so that move() can renumber an editor and
    // derive its title again.
    editors_.push_back({window.element(), track, slot});
}

void SimulatedLuna::clickTimeline() {
    scene_.raise(scene_.builder(window_).windowNumber());
}

void SimulatedLuna::showFocusChannel(bool shown) {
    focusShown_ = shown;
    refresh();
}

void SimulatedLuna::showDialog() {
    dialog_ = scene_.appFor(pid_)
                  .window("Session speichern?", {500, 300, 400, 160})
                  .attr("AXSubrole", "AXDialog")
                  .element();
}

void SimulatedLuna::openBrowser(int track, int slot) {
    browser_ = Browser{track, slot, {}};
    refresh();
}

std::vector<std::string> SimulatedLuna::inserts(int track) const {
    return tracks_.at(std::size_t(track)).inserts;
}

// Finds the last taken slot and adds the free one after it. With slots 0 and 2 taken of 8, last is
// 2 and 4 slots show; with none taken, last stays -1 and 1 shows; with slot 7 taken, the cap turns
// 9 into 8.
int SimulatedLuna::shownSlots(int track) const {
    const auto& all = tracks_.at(std::size_t(track)).inserts;
    int last = -1;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].empty())
            last = int(i);
    return std::min(int(all.size()), last + 2);
}

std::vector<std::string> SimulatedLuna::editorTitles() const {
    std::vector<std::string> titles;
    for (const auto& editor : editors_)
        titles.push_back(editorTitle(editor.track, editor.slot));
    return titles;
}

Rect SimulatedLuna::slotFrame(int slot) const {
    return {columnX, slotTop + slotHeight * slot, columnWidth, slotHeight};
}

// ---- The project window ----

void SimulatedLuna::refresh() {
    // The whole content is rebuilt from the data instead of patched, so each public change only
    // has to store its value and call this.
    for (auto child : children_)
        scene_.remove(child);
    children_.clear();
    if (focusShown_ && !tracks_.empty())
        buildFocusChannel();
    if (browser_)
        buildBrowser();
}

void SimulatedLuna::buildFocusChannel() {
    const int track = selected_;
    const auto& strip = tracks_.at(std::size_t(track));
    const int shown = shownSlots(track);
    // The lower sections slide down with the slots: with 1 slot shown SENDS sits at 142 + 44 + 4 =
    // 190 and FADER at 270, with 8 shown at 498 and 578.
    const double sends = slotTop + slotHeight * shown + 4;
    auto window = scene_.builder(window_);
    auto header = [&](const std::string& title, double y) {
        children_.push_back(window.group(title).frame({columnX, y, columnWidth, 22}).element());
    };
    header("I/O", 60);
    header("INSERTS", 120);
    for (std::size_t i = 0; i < std::size_t(shown); ++i) {
        const int slot = int(i);
        auto button = window.button(strip.inserts[i]);
        button.description("Insert " + std::to_string(slot + 1))
            .frame(slotFrame(slot))
            .onClick([this, slot](SimulatedUiScene&, Element) { openMenu(slot); })
            .onDrag([this, track, slot](SimulatedUiScene&, const sim::DragEvent& drag) {
                // A button acts only for the track it was drawn for. The drop must land inside
                // another slot that is shown; elsewhere nothing moves. The loop ends right after
                // move(), which redraws the buttons.
                if (!takesDrags || track != selected_)
                    return;
                for (int j = 0; j < shownSlots(track); ++j)
                    if (slotFrame(j).contains(drag.to) && j != slot) {
                        move(slot, j);
                        return;
                    }
            });
        children_.push_back(button.element());
    }
    header("SENDS", sends);
    header("FADER", sends + 80);
    children_.push_back(window.button(strip.name)
                            .description("Track Name & Selection")
                            .frame({columnX, 760, columnWidth, 24})
                            .element());
}

void SimulatedLuna::buildBrowser() {
    auto window = scene_.builder(window_);
    // The browser remembers its own track, which can differ from the selected one.
    const auto& track = tracks_.at(std::size_t(browser_->track));
    children_.push_back(window.button(track.name + ": INSERT " + std::to_string(browser_->slot + 1))
                            .frame({200, 20, 300, 24})
                            .element());
    children_.push_back(window.button("CLOSE")
                            .frame({510, 20, 60, 24})
                            .action("AXPress",
                                    [this](SimulatedUiScene&, Element) {
                                        if (closeWorks)
                                            closeBrowser();
                                        return AXError::success;
                                    })
                            .element());
    auto field = window.child("AXTextField").value(browser_->query).frame({200, 50, 300, 24});
    children_.push_back(field.element());
    // Only the list enters children_; the result rows hang below it.
    auto list = window.child("AXOutline").frame({10, 100, 600, 600});
    children_.push_back(list.element());
    double y = 104;
    for (const auto& hit : hits()) {
        list.group().frame({30, y, 560, 48}).staticText(hit).frame({40, y + 12, 400, 24});
        y += 52;
    }
    // Each redraw makes a new search field, so the focus has to be given again after every typed
    // key.
    field.focus();
}

// Matches the query anywhere in the shown name, ignoring case. An empty query must be caught
// first, because find("") succeeds on every name and would list the whole catalogue.
std::vector<std::string> SimulatedLuna::hits() const {
    std::vector<std::string> found;
    if (!browser_ || browser_->query.empty())
        return found;
    for (const auto& [shown, loads] : catalogue_)
        if (lower(shown).find(lower(browser_->query)) != std::string::npos)
            found.push_back(shown);
    return found;
}

void SimulatedLuna::closeBrowser() {
    browser_.reset();
    refresh();
}

bool SimulatedLuna::key(const platform::KeyEvent& event) {
    // An open menu takes Escape before the browser does. Without a menu, Escape falls through to
    // the browser like other keys.
    if (event.virtualKey == platform::VirtualKey::escape && menu_) {
        closeMenu();
        return true;
    }
    // With the browser closed the key is reported as not handled and is not logged. With it open
    // every key counts as handled, even one without text.
    if (!browser_)
        return false;
    if (event.virtualKey == platform::VirtualKey::returnKey) {
        keys_ += returnMark;
        loadSelectedHit();
    } else if (event.virtualKey == platform::VirtualKey::deleteKey) {
        keys_ += deleteMark;
        auto& query = browser_->query;
        // Deletes one UTF-8 character, not one byte: continuation bytes (10xxxxxx) go first, then
        // the lead byte. For "é", stored as C3 A9, the loop drops A9 and the next step C3.
        while (!query.empty() && (static_cast<unsigned char>(query.back()) & 0xC0) == 0x80)
            query.pop_back();
        if (!query.empty())
            query.pop_back();
        refresh();
    } else if (!event.text.empty()) {
        keys_ += sim::utf8(event.text);
        browser_->query += sim::utf8(event.text);
        refresh();
    }
    return true;
}

void SimulatedLuna::loadSelectedHit() {
    auto found = hits();
    if (found.empty())
        return;
    // The hit is a shown name and must be mapped back to what it loads. Hits come from this
    // catalogue, so the search finds an entry; of two with the same shown name the earlier one
    // wins.
    auto entry = std::find_if(catalogue_.begin(), catalogue_.end(),
                              [&](const auto& e) { return e.first == found[0]; });
    // Copied out because browser_ is reset before the editor opens.
    const int track = browser_->track, slot = browser_->slot;
    tracks_.at(std::size_t(track)).inserts.at(std::size_t(slot)) = entry->second;
    browser_.reset();
    refresh();
    if (editorOpens)
        openEditor(track, slot);
}

// ---- The slot's context menu ----

void SimulatedLuna::openMenu(int slot) {
    // One menu at a time: the old window goes before menu_ is overwritten, or nothing would
    // remember it for removal.
    closeMenu();
    const int track = selected_;
    const std::string effect = tracks_.at(std::size_t(track)).inserts.at(std::size_t(slot));
    const std::string header = effect.empty() ? "INSERT " + std::to_string(slot + 1) + " (EMPTY)" : effect;
    const Rect at = slotFrame(slot);
    auto window = scene_.appFor(pid_).window(menuTitle, {at.x + 40, at.y + 22, 180, 72});
    menu_ = window.element();
    auto menu = window.child("AXMenu").frame({at.x + 40, at.y + 22, 180, 72});
    double y = at.y + 22;
    auto entry = [&](const std::string& title, sim::ActionHandler handler) {
        auto item = menu.menuItem(title).frame({at.x + 40, y, 180, 24});
        if (handler)
            item.action("AXPress", std::move(handler));
        y += 24;
    };
    // The header row gets an empty handler and therefore no AXPress action.
    entry(header, {});
    if (effect.empty()) {
        entry("Assign Plug-In", [this, track, slot](SimulatedUiScene&, Element) {
            closeMenu();
            if (browserOpens)
                openBrowser(track, slot);
            return AXError::success;
        });
    } else {
        entry("Bypass", [this](SimulatedUiScene&, Element) {
            closeMenu();
            return AXError::success;
        });
        entry("Remove", [this, track, slot](SimulatedUiScene&, Element) {
            tracks_.at(std::size_t(track)).inserts.at(std::size_t(slot)).clear();
            ++removals_;
            // Editors of the emptied slot close with it; erase() hands back the next iterator, so
            // the loop advances only when nothing was erased.
            for (auto it = editors_.begin(); it != editors_.end();)
                if (it->track == track && it->slot == slot) {
                    scene_.remove(it->window);
                    it = editors_.erase(it);
                } else {
                    ++it;
                }
            closeMenu();
            refresh();
            return AXError::success;
        });
    }
    // Runs last, when the menu and its rows already exist.
    if (onContextMenu)
        onContextMenu(track, slot, header);
}

void SimulatedLuna::closeMenu() {
    if (menu_)
        scene_.remove(*menu_);
    menu_.reset();
}

// ---- Moving an insert ----

void SimulatedLuna::move(int from, int to) {
    auto& strip = tracks_.at(std::size_t(selected_)).inserts;
    std::string effect = strip.at(std::size_t(from));
    // After the erase the vector is one shorter, yet inserting at `to` gives the right final place
    // in both directions: A, B, C with 0 to 2 becomes B, C and then B, C, A.
    strip.erase(strip.begin() + from);
    strip.insert(strip.begin() + to, effect);
    ++moves_;
    // Open editors follow their effects. Moving 0 to 2 sends slot 0 to 2, while 1 and 2 step back
    // to 0 and 1; moving 2 to 0 pushes 0 and 1 forward instead.
    for (auto& editor : editors_) {
        if (editor.track != selected_)
            continue;
        if (editor.slot == from)
            editor.slot = to;
        else if (to < from && editor.slot >= to && editor.slot < from)
            ++editor.slot;
        else if (from < to && editor.slot > from && editor.slot <= to)
            --editor.slot;
    }
    retitleEditors();
    refresh();
}

void SimulatedLuna::retitleEditors() {
    for (const auto& editor : editors_)
        scene_.setValue(editor.window, "AXTitle", AXValue(editorTitle(editor.track, editor.slot)));
}

} // namespace qel::test::luna
