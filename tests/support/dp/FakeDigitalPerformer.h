#pragma once
// A fake Digital Performer: its OSC control surface as a TCP server on 127.0.0.1 speaking
// length-prefixed OSC 1.0, and its Mixing Board and effects windows as a scene on the simulation core.
// Both read one model of the tracks and slots, so a drag in the board is seen over OSC and an insert
// committed over OSC shows in the board. Faults are scripted per address.

#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerOSCCodec.h"
#include "support/sim/SimulatedUiScene.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {

struct DPTrack {
    std::string name;
    bool selected = false;
    std::vector<std::string> slots;
};

class FakeDigitalPerformer {
public:
    static constexpr const char* bundleID = "com.motu.DigitalPerformer";
    // The board's geometry in screen points.
    static constexpr double boardX = 40, boardY = 40, stripX = 60, stripPitch = 90, stripWidth = 80,
                            headerTop = 60, headerHeight = 20, slotTop = 84, slotPitch = 22, slotHeight = 18;

    FakeDigitalPerformer();
    ~FakeDigitalPerformer();

    std::uint16_t port() const { return port_; }

    // The model; every change goes through `change`, which redraws the board.
    struct Model {
        std::vector<DPTrack> tracks;
        int apiVersion = 7;
        std::optional<dposc::Value> modal = dposc::Value::int32(0);
        std::optional<std::string> chunk = std::string("Seq-1");
        std::int32_t changeCount = 1;
        std::vector<std::string> entries;
        // What a committed entry shows in its slot; none: its name part.
        std::function<std::string(const std::string& entry)> shows;
        bool applySet = true;
        // Whether DP takes a drag of the track's insert from one slot to another; none: always.
        std::function<bool(int track, int from, int to)> acceptsDrag;
    };
    void change(const std::function<void(Model&)> mutate);
    Model model() const;
    std::vector<std::string> slots(int track) const;

    // Faults for the next request with this address (every one when `times` < 0).
    enum class Fault { silent, drop, oversize, foreign, torn, noReply, raw };
    void fault(const std::string& address, Fault kind, int times = 1, int foreignCount = 0);
    // The next request with this address is answered with these bytes instead.
    void rawReply(const std::string& address, std::string bytes, int times = 1);
    // Called for every received message, on the server thread, before it is answered. Set it
    // from the test thread at any time.
    class Hook {
    public:
        using Function = std::function<void(const dposc::Message&)>;
        Hook& operator=(Function f) {
            std::lock_guard lock(mutex_);
            function_ = std::move(f);
            return *this;
        }
        void operator()(const dposc::Message& m) {
            Function f;
            {
                std::lock_guard lock(mutex_);
                f = function_;
            }
            if (f)
                f(m);
        }

    private:
        std::mutex mutex_;
        Function function_;
    };
    Hook onMessage;

    // The received addresses, in order.
    std::vector<std::string> received() const;
    std::vector<dposc::Message> receivedMessages() const;
    int connections() const;
    // Waits until every connection a client made has been served to its end.
    void waitIdle();
    // Open selection lists not yet deleted.
    int openLists() const;

    // The scene: DP's app with the Mixing Board (and effects windows the test opens).
    void buildScene(sim::SimulatedUiScene& scene, platform::Pid pid);
    std::uint32_t openEffectsWindow(const std::string& title, platform::Rect frame,
                                    const std::string& header);
    // Which slot of which track lies under a screen point.
    std::optional<std::pair<int, int>> slotAt(platform::Point p) const;
    std::vector<std::string> drags() const;

private:
    void serve();
    void handle(int fd);
    bool answer(int fd, const dposc::Message& m);
    void redraw();

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    Model model_;
    struct Scripted {
        Fault kind;
        int times;
        int foreign;
        std::string raw;
    };
    std::map<std::string, Scripted> faults_;
    std::vector<dposc::Message> received_;
    int connections_ = 0;
    int finished_ = 0;
    std::condition_variable idle_;
    std::int32_t nextHandle_ = 17;
    std::map<std::int32_t, std::pair<int, int>> lists_;
    std::vector<std::string> drags_;
    sim::SimulatedUiScene* scene_ = nullptr;
    platform::Pid pid_ = 0;
    std::vector<std::vector<platform::Element>> slotElements_;
    std::vector<platform::Element> headerElements_;
    std::optional<platform::Element> boardWindow_;
};

} // namespace qel::test
