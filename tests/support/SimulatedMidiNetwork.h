#pragma once
// Virtual MIDI ports in memory with a DAW-side peer on its own thread. Sources record what the
// application sends; the peer delivers packets to destinations and can split them, put real-time
// bytes between and inside them, delay them on the clock and drop them. The service can be down
// and single calls can fail with a status.

#include "Platform/Clock.h"
#include "Platform/MidiPorts.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {

using MidiBytes = std::vector<std::uint8_t>;

class SimulatedMidiNetwork final : public platform::MidiPorts {
public:
    enum class Call { createClient, createSource, createDestination, send };

    struct Endpoint {
        std::string client;
        std::string name;
        std::uint32_t uniqueID = 0;
        bool isSource = false;
        bool operator==(const Endpoint&) const = default;
    };

    // How the peer hands one message over.
    struct Delivery {
        // Cut into packets at random places (from this seed); absent sends one packet.
        std::optional<unsigned> splitSeed;
        // Real-time bytes (clock, active sensing) between and inside the packets.
        bool interleaveRealTime = false;
        platform::Clock::Duration delay{};
        bool drop = false;
    };

    explicit SimulatedMidiNetwork(platform::Clock& clock);
    ~SimulatedMidiNetwork() override;

    std::unique_ptr<platform::MidiClient> createClient(const std::string& name) override;

    // Faults: a stopped service refuses new clients with serverStartErr; the next such call fails.
    void setServiceRunning(bool running);
    void failNext(Call call, std::int32_t status);

    // The open clients' endpoints, in creation order, and the clients' names.
    std::vector<Endpoint> endpoints() const;
    std::vector<std::string> clients() const;
    // Every packet sent from sources of that name, in order.
    std::vector<MidiBytes> sent(const std::string& sourceName) const;

    // The peer delivers to every open destination of that name, in the order asked.
    void deliver(const std::string& destinationName, MidiBytes message);
    void deliver(const std::string& destinationName, MidiBytes message, Delivery delivery);
    // Delivers these packets as they stand (one callback each).
    void deliverPackets(const std::string& destinationName, std::vector<MidiBytes> packets);
    // Waits until the peer has handed over everything asked so far.
    void waitUntilDelivered();
    std::size_t droppedCount() const;

    // The packets a delivery turns into (also used by tests to feed decoders the same way).
    static std::vector<MidiBytes> cut(const MidiBytes& message, const Delivery& delivery);

private:
    struct ClientRecord;
    struct DestinationRecord;
    class Client;
    class Source;
    class Destination;
    struct Job {
        std::string destination;
        std::vector<MidiBytes> packets;
        platform::Clock::Duration delay{};
        bool drop = false;
    };

    std::optional<std::int32_t> takeFault(Call call);
    void run(std::stop_token stop);

    platform::Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool serviceRunning_ = true;
    std::map<Call, std::int32_t> faults_;
    std::vector<std::shared_ptr<ClientRecord>> clients_;
    std::vector<Endpoint> endpoints_;
    std::vector<std::pair<std::string, MidiBytes>> sent_;
    std::vector<std::shared_ptr<DestinationRecord>> destinations_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    std::size_t dropped_ = 0;
    std::uint32_t nextID_ = 0x10000001;
    std::jthread peer_;
};

} // namespace qel::test
