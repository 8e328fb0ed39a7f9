#pragma once
// The quick launcher's settings page as decisions: the menu-bar switch and its notes, the hot-key
// profile, the key rows with their recording, the bound slots with their release, the slot keys,
// and the Stream Deck and SoundFlow section (switches, key package, script commands, key images,
// connection state). Everything it changes goes through the Quick Deck, the menu-bar switch or the
// two stored switches of the bridge. UI thread only.

#include "Platform/Platform.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/QuickDeck/QuickDeckHotKey.h"

#include <QImage>
#include <QSettings>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class QuickDeck;
class Store;

class QuickDeckPreferences {
public:
    // The menu-bar companion's switch as the page sees it.
    struct MenuBar {
        std::function<bool()> enabled;
        std::function<void(bool)> setEnabled;
        std::function<bool()> requiresApproval = [] { return false; };
        std::function<std::string()> error = [] { return std::string(); };
        // Whether the companion application lies inside the application.
        std::function<bool()> hasCompanion = [] { return false; };
        std::function<void()> openLoginItems = [] {};
    };
    // The Stream Deck and SoundFlow server.
    struct Bridge {
        std::function<void()> applyPreferences = [] {};
        std::function<bool()> ready = [] { return false; };
        std::function<std::string()> error = [] { return std::string(); };
    };
    // The clipboard; unset, the application's.
    struct Clipboard {
        std::function<bool(const std::string&)> text;
        std::function<bool(const QByteArray& png, const QByteArray& tiff)> image;
    };
    struct Context {
        QuickDeck& deck;
        Store& store;
        // The application's own defaults (the two switches).
        QSettings& defaults;
        platform::Platform platform;
        std::filesystem::path resources;
        MenuBar menuBar;
        Bridge bridge = {};
        Clipboard clipboard = {};
    };

    struct KeyRow {
        std::string title;
        int action = 0;
    };
    struct CommandItem {
        std::string title;
        std::string action;
    };
    struct ImageTarget {
        int slot = 0;
        Plugin plugin;
        std::string title;
    };

    static constexpr const char* streamDeckKey = "vellumoStreamDeckEnabled";
    static constexpr const char* soundFlowKey = "vellumoSoundFlowEnabled";
    static constexpr const char* streamDeckApplication = "com.elgato.StreamDeck";
    static constexpr const char* keyPackageName = "ch.qelmedia.vellumo.streamDeckPlugin";

    explicit QuickDeckPreferences(Context context);

    QuickDeck& deck() const { return context_.deck; }

    // --- Section 1 ---
    bool menuBarEnabled() const;
    void setMenuBarEnabled(bool enabled);
    bool requiresApproval() const;
    std::string menuBarError() const;
    std::optional<std::string> companionNote() const;
    void openLoginItems();
    QuickDeckShortcut profile() const;
    void setProfile(QuickDeckShortcut profile);
    std::vector<KeyRow> keyRows() const;
    void resetShortcuts();
    std::string shortcutError() const;

    // --- Key buttons ---
    std::string keyTitle(int action) const;
    bool showsTaken(int action) const;
    std::string keyAccessibleLabel(const std::string& label, int action) const;
    void pressKey(int action);
    // The page left, or a window resigned key: a running recording ends and the keys come back.
    void endRecording();

    // --- Sections 2 and 3 ---
    std::vector<int> boundSlots() const;
    static std::string badge(int slot);
    static int actionOf(int slot);
    std::string bindingName(int slot) const;
    void release(int slot);
    bool showsSlotKeys() const;
    std::string slotKeyLabel(int slot) const;

    // --- Section 4 ---
    bool streamDeckEnabled() const;
    void setStreamDeckEnabled(bool enabled);
    bool soundFlowEnabled() const;
    void setSoundFlowEnabled(bool enabled);
    std::filesystem::path keyPackage() const;
    bool hasKeyPackage() const;
    void openKeyPackage();
    // The package could not be opened: the file manager shows it instead.
    void keyPackageFailed();
    const std::optional<std::string>& streamDeckSetupMessage() const { return streamDeckSetupMessage_; }
    // The template as UTF-8 text, read anew each time; none when missing or not UTF-8.
    std::optional<std::string> soundFlowTemplate() const;
    std::vector<CommandItem> commandItems() const;
    std::string commandMenuTitle() const;
    void copySoundFlowCommand(const std::string& templateText, const std::string& action);
    std::optional<ImageTarget> artworkForSlot(int slot) const;
    std::vector<ImageTarget> imageTargets() const;
    void copySoundFlowImage(const Plugin& plugin, const std::string& title);
    const std::optional<std::string>& soundFlowImageMessage() const { return soundFlowImageMessage_; }
    std::optional<std::string> connectionStatus() const;

    // Called after each change the page makes itself.
    void onChange(std::function<void()> observer) { onChange_ = std::move(observer); }

private:
    bool storedSwitch(const char* key) const;
    void storeSwitch(const char* key, bool value);
    void changed() const;

    Context context_;
    bool soundFlowCommandCopied_ = false;
    std::optional<std::string> soundFlowImageMessage_;
    std::optional<std::string> streamDeckSetupMessage_;
    std::function<void()> onChange_;
};

// A baseline TIFF of the picture: uncompressed 8-bit RGBA with unassociated alpha.
QByteArray encodeTIFF(const QImage& image);

} // namespace qel
