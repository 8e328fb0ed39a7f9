#pragma once
// A simulated Reason on the UI-automation scene. It keeps the true song (channels and their insert
// chains) and shows it the way the bridge reads it: the song window with the main mixer and the
// separate rack window, both drawn as pictures, whose elements react like Reason's: «Edit Inserts»
// opens the strip's chain in the rack, a double click on a name field opens its inline editor, a
// click selects a card, resting the pointer on a card's bottom edge shows the plus control whose
// context menu inserts after the card, the Create menu appends to the selected channel, and the
// wheel scrolls the rack.

#include "support/reason/ReasonPictures.h"
#include "support/sim/SimulatedUiScene.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel::test::reason {

class SimulatedReason {
public:
    struct Device {
        std::string name;
        std::string vendor;
        bool isVST3 = true;
        Rgba face{90, 90, 110, 255};
    };
    struct Channel {
        std::string name;
        // What the rack's name label shows; empty: the name.
        std::string rackLabel;
        std::vector<Device> devices;
        // What the rack label's editor shows; empty: the name.
        std::string rackEditorText;
    };
    // A VST3 effect in the device menus, under its maker's submenu.
    struct Offer {
        std::string vendor;
        std::string name;
    };

    static constexpr const char* version = "14.1d100 build 20457";
    static constexpr platform::Rect mixerFrame{100, 80, 1000, 600};
    static constexpr platform::Rect rackFrame{1150, 60, 800, 1000};

    SimulatedReason(sim::SimulatedUiScene& scene, platform::Pid pid, std::string song = "Demo");

    // The song.
    int addChannel(const std::string& name, std::vector<Device> devices = {});
    void setRackLabel(int channel, const std::string& label, const std::string& editorText = {});
    void offer(const std::string& vendor, const std::string& name);
    void select(int channel);
    void selectMaster();
    std::vector<std::string> devices(int channel) const;
    const std::vector<Device>& masterDevices() const { return master_.devices; }
    void addMasterDevice(Device device);
    // A device's faceplate changes its look (a meter moving).
    void repaint(int channel, int device, Rgba face);
    int inserts() const { return inserts_; }

    // What the user does: open the rack on the selected channel, click a card, leave the rack in front.
    void showRack();
    void markCard(int card);
    void focusRack();
    void closeRack();
    void setRackHeight(int height);
    void setRackTop(int groupTop);
    // A dialog window in front.
    void showDialog(const std::string& title, const std::string& subrole = "AXDialog");

    std::string song() const { return song_; }
    platform::Pid pid() const { return pid_; }
    std::uint32_t mixerWindow() const { return mixerNumber_; }
    std::optional<std::uint32_t> rackWindow() const;
    int rackScroll() const { return scroll_; }
    // The rack's context menu is open.
    bool rackMenuOpen() const { return menuOpen_; }
    // Told "rack opened" and "inserted", so a test can change the song at that moment.
    std::function<void(SimulatedReason&, const std::string& event)> onEvent;

private:
    Channel& shown();
    const Channel& shown() const;
    bool masterShown() const { return !selected_; }
    void refresh();
    void buildMixer();
    void buildRack();
    void buildMenu(sim::ElementBuilder menu, std::function<void(const Offer&)> choose);
    void insertAt(int position, const Offer& offer);
    void openEditor(std::uint32_t window, const platform::Rect& field, const std::string& value);
    // A second click on the same field opens its editor.
    bool secondClick(const std::string& field);
    RackPicture rackPicture() const;
    MixerPicture mixerPicture() const;

    sim::SimulatedUiScene& scene_;
    platform::Pid pid_;
    std::string song_;
    std::vector<Channel> channels_;
    Channel master_{"Master Section", {}, {}, {}};
    std::vector<Offer> offers_;
    std::optional<int> selected_;
    std::optional<int> selectedCard_;
    std::optional<int> plus_;
    bool menuOpen_ = false;
    int menuAt_ = 0;
    int scroll_ = 0;
    int rackTop_ = 60;
    int rackHeight_ = 1000;
    int inserts_ = 0;
    std::string lastClick_;
    std::uint64_t mixerElement_ = 0;
    std::uint32_t mixerNumber_ = 0;
    std::optional<std::uint64_t> rackElement_;
    std::uint64_t createMenu_ = 0;
    std::vector<platform::Element> built_;
};

} // namespace qel::test::reason
