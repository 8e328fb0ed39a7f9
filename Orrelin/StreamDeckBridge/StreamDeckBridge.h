#pragma once
// The local server through which Stream Deck keys and SoundFlow scripts drive the Quick Deck: a
// Unix-domain stream socket in the user's private runtime folder, published with its access token
// in "endpoint.json" beside it. One request line and one reply line per connection; a connection
// of another user is closed unheard. Runs on the UI thread, in the application only.

#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/Scheduler.h"
#include "PluginCore/Insert/ProToolsInsertSlot.h"
#include "PluginCore/QuickDeck/StreamDeckProtocol.h"

#include <QSettings>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qel {

// What one connection may take: its bytes, the open connections at once, its time.
struct StreamDeckLimits {
    std::size_t requestBytes = 1024;
    std::size_t connections = 32;
    Scheduler::Duration lifetime = std::chrono::seconds(45);
};

class StreamDeckBridge {
public:
    using Reply = std::function<void(const StreamDeckResponse&)>;
    // The Quick Deck's operations; each calls its reply exactly once, at once or later.
    struct Handlers {
        std::function<void(int slot, bool insert, std::optional<std::string> expectedPluginID,
                           std::optional<bool> supportsStarted, Reply reply)>
            streamDeck;
        std::function<void(int slot, bool showLauncher, std::optional<ProToolsInsertSlot> proToolsSlot,
                           std::optional<std::string> expectedPluginID, std::optional<bool> supportsStarted,
                           Reply reply)>
            soundFlow;
        std::function<StreamDeckResponse()> soundFlowKeys;
    };
    using Limits = StreamDeckLimits;

    static constexpr const char* streamDeckKey = "vellumoStreamDeckEnabled";
    static constexpr const char* soundFlowKey = "vellumoSoundFlowEnabled";
    static constexpr const char* startFailure = "Die lokale Verbindung konnte nicht gestartet werden.";

    // `runtimeFolder` empty: $XDG_RUNTIME_DIR. The folder must be the user's own with mode 0700.
    StreamDeckBridge(QSettings& defaults, Scheduler& scheduler, Handlers handlers,
                     std::filesystem::path runtimeFolder = {}, Limits limits = {});
    ~StreamDeckBridge();
    StreamDeckBridge(const StreamDeckBridge&) = delete;
    StreamDeckBridge& operator=(const StreamDeckBridge&) = delete;

    void applyPreferences();
    void start();
    void stop();

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    const std::optional<stream_deck::Endpoint>& endpoint() const { return endpoint_; }
    std::filesystem::path endpointFile() const;
    std::size_t openConnections() const { return connections_.size(); }
    // Called after each change of `ready` and `error`.
    void onChange(std::function<void()> observer) { onChange_ = std::move(observer); }

private:
    struct Connection;
    struct Listener;

    std::filesystem::path folder() const;
    void publish() const;
    void acceptPending();
    void read(int id);
    void dispatch(const stream_deck::Request& request, Reply reply);
    void send(int id, const StreamDeckResponse& response);
    void flush(int id);
    void close(int id);
    bool enabled(const char* key) const;
    void changed() const;

    QSettings& defaults_;
    Scheduler& scheduler_;
    Handlers handlers_;
    std::filesystem::path runtimeFolder_;
    Limits limits_;
    Lifetime lifetime_;

    bool ready_ = false;
    std::string error_;
    std::unique_ptr<Listener> listener_;
    std::optional<stream_deck::Endpoint> endpoint_;
    std::map<int, std::unique_ptr<Connection>> connections_;
    int nextConnection_ = 1;
    std::function<void()> onChange_;
};

} // namespace qel
