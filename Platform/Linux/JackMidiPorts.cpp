#include "Platform/Linux/JackMidiPorts.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <jack/jack.h>
#include <jack/metadata.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace qel::platform::linux_impl {

namespace {

constexpr std::size_t maxPorts = 8;
constexpr std::size_t queueBytes = 512 * 1024;
// What a DAW's script sends may come in floods (status frames, catalogue pages); the receive queue
// holds a few megabytes of them while the receiving thread is held up.
constexpr std::size_t receiveQueueBytes = 4 * 1024 * 1024;
using Length = std::uint32_t;

void quiet(const char*) {}

// Messages travel through the ring buffers as a length followed by the bytes. The writer puts the
// length in first, so a reader that sees the length waits until the bytes are complete.
bool popMessage(jack_ringbuffer_t* queue, std::vector<std::uint8_t>& out) {
    Length length = 0;
    if (jack_ringbuffer_read_space(queue) < sizeof length)
        return false;
    jack_ringbuffer_peek(queue, reinterpret_cast<char*>(&length), sizeof length);
    if (jack_ringbuffer_read_space(queue) < sizeof length + length)
        return false;
    jack_ringbuffer_read_advance(queue, sizeof length);
    out.resize(length);
    jack_ringbuffer_read(queue, reinterpret_cast<char*>(out.data()), length);
    return true;
}

bool pushMessage(jack_ringbuffer_t* queue, const std::uint8_t* bytes, std::size_t size) {
    Length length = static_cast<Length>(size);
    if (jack_ringbuffer_write_space(queue) < sizeof length + size)
        return false;
    jack_ringbuffer_write(queue, reinterpret_cast<const char*>(&length), sizeof length);
    jack_ringbuffer_write(queue, reinterpret_cast<const char*>(bytes), size);
    return true;
}

struct SourceSlot {
    jack_port_t* port = nullptr;
    jack_ringbuffer_t* queue = nullptr;
    std::mutex sendMutex;                 // senders on any thread; the process callback reads
    std::atomic<std::size_t> maxEvent{0}; // the largest event an empty period takes, once known
};

struct DestinationSlot {
    jack_port_t* port = nullptr;
    jack_ringbuffer_t* queue = nullptr;
    std::counting_semaphore<> arrived{0};
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> dropped{0}; // counted by the process callback, noted by the receiver
    std::string name;
    MidiPacketHandler onPacket;
    std::thread receiver;
};

jack_ringbuffer_t* createQueue(std::size_t bytes) {
    jack_ringbuffer_t* queue = jack_ringbuffer_create(bytes);
    if (!queue)
        throw MidiError(midi_status::unknownError);
    return queue;
}

// Everything the process callback touches. Slots are published once and live until the client
// is closed, so the callback never sees a slot go away under it.
struct ClientState {
    jack_client_t* client = nullptr;
    std::array<std::atomic<SourceSlot*>, maxPorts> sources{};
    std::array<std::atomic<DestinationSlot*>, maxPorts> destinations{};
    std::vector<std::unique_ptr<SourceSlot>> ownedSources;
    std::vector<std::unique_ptr<DestinationSlot>> ownedDestinations;
    std::mutex registration;

    ~ClientState() {
        if (client)
            jack_client_close(client); // no callback runs after this
        for (auto& slot : ownedSources)
            jack_ringbuffer_free(slot->queue);
        for (auto& slot : ownedDestinations) {
            if (slot->receiver.joinable()) {
                slot->stopping = true;
                slot->arrived.release();
                slot->receiver.join();
            }
            jack_ringbuffer_free(slot->queue);
        }
    }
};

int process(jack_nframes_t frames, void* argument) {
    auto* state = static_cast<ClientState*>(argument);
    for (auto& published : state->sources) {
        SourceSlot* slot = published.load(std::memory_order_acquire);
        if (!slot)
            continue;
        void* buffer = jack_port_get_buffer(slot->port, frames);
        jack_midi_clear_buffer(buffer);
        const std::size_t capacity = jack_midi_max_event_size(buffer);
        slot->maxEvent.store(capacity, std::memory_order_relaxed);
        for (;;) {
            Length length = 0;
            if (jack_ringbuffer_read_space(slot->queue) < sizeof length)
                break;
            jack_ringbuffer_peek(slot->queue, reinterpret_cast<char*>(&length), sizeof length);
            if (jack_ringbuffer_read_space(slot->queue) < sizeof length + length)
                break;
            // Only what exceeds an empty period never fits; what exceeds the rest of this one waits.
            if (length > capacity) {
                jack_ringbuffer_read_advance(slot->queue, sizeof length + length);
                continue;
            }
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, length);
            if (!event)
                break; // the period is full: the rest goes in the next one
            jack_ringbuffer_read_advance(slot->queue, sizeof length);
            jack_ringbuffer_read(slot->queue, reinterpret_cast<char*>(event), length);
        }
    }
    for (auto& published : state->destinations) {
        DestinationSlot* slot = published.load(std::memory_order_acquire);
        if (!slot)
            continue;
        void* buffer = jack_port_get_buffer(slot->port, frames);
        std::uint32_t count = jack_midi_get_event_count(buffer);
        bool any = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0)
                continue;
            if (!pushMessage(slot->queue, event.buffer, event.size))
                slot->dropped.fetch_add(1, std::memory_order_relaxed);
            any = true;
        }
        if (any)
            slot->arrived.release();
    }
    return 0;
}

void receive(DestinationSlot* slot) {
    std::vector<std::uint8_t> packet;
    std::uint64_t noted = 0;
    for (;;) {
        slot->arrived.acquire();
        if (slot->stopping)
            return;
        while (popMessage(slot->queue, packet))
            slot->onPacket(std::span<const std::uint8_t>(packet.data(), packet.size()));
        // Off the process callback: there the drop is only counted.
        if (const auto dropped = slot->dropped.load(std::memory_order_relaxed); dropped != noted) {
            // The same line as the application's diagnostic log; this layer stands without it.
            std::fprintf(stderr,
                         "QELOrrelin: MIDI \"%s\": %llu packet(s) dropped, the receive queue was full\n",
                         slot->name.c_str(), static_cast<unsigned long long>(dropped - noted));
            noted = dropped;
        }
    }
}

std::int32_t statusOf(jack_status_t status) {
    if (status & (JackServerFailed | JackServerError))
        return midi_status::serverStartErr;
    if (status & JackNameNotUnique)
        return midi_status::idNotUnique;
    return midi_status::unknownError;
}

void setProperty(jack_client_t* client, jack_port_t* port, const char* key, const std::string& value) {
    if (jack_set_property(client, jack_port_uuid(port), key, value.c_str(), nullptr) != 0)
        throw MidiError(midi_status::unknownError);
}

jack_port_t* registerPort(jack_client_t* client, const char* shortName, unsigned long flags,
                          const std::string& name, std::optional<std::uint32_t> uniqueID) {
    jack_port_t* port = jack_port_register(client, shortName, JACK_DEFAULT_MIDI_TYPE, flags, 0);
    if (!port)
        throw MidiError(midi_status::idNotUnique); // a port of that name exists in the client
    try {
        setProperty(client, port, JACK_METADATA_PRETTY_NAME, name);
        if (uniqueID)
            setProperty(client, port, JackMidiPorts::uniqueIDProperty,
                        std::to_string(static_cast<std::int32_t>(*uniqueID)));
    } catch (...) {
        jack_port_unregister(client, port);
        throw;
    }
    return port;
}

class JackSource final : public MidiSource {
public:
    JackSource(std::shared_ptr<ClientState> state, SourceSlot* slot)
        : state_(std::move(state)), slot_(slot) {}

    void send(std::span<const std::uint8_t> bytes) override {
        std::size_t capacity = slot_->maxEvent.load(std::memory_order_relaxed);
        if (bytes.empty() || (capacity != 0 && bytes.size() > capacity))
            throw MidiError(midi_status::messageSendErr);
        std::lock_guard lock(slot_->sendMutex);
        if (!pushMessage(slot_->queue, bytes.data(), bytes.size()))
            throw MidiError(midi_status::messageSendErr);
    }

private:
    std::shared_ptr<ClientState> state_;
    SourceSlot* slot_;
};

class JackDestination final : public MidiDestination {
public:
    JackDestination(std::shared_ptr<ClientState> state, DestinationSlot* slot)
        : state_(std::move(state)), slot_(slot) {}
    std::uint64_t droppedPackets() const override { return slot_->dropped.load(std::memory_order_relaxed); }
    ~JackDestination() override {
        // The port stays until the client closes; its packets stop here.
        slot_->stopping = true;
        slot_->arrived.release();
        slot_->receiver.join();
    }

private:
    std::shared_ptr<ClientState> state_;
    DestinationSlot* slot_;
};

class JackClient final : public MidiClient {
public:
    explicit JackClient(std::shared_ptr<ClientState> state) : state_(std::move(state)) {}

    std::unique_ptr<MidiSource> createSource(const std::string& name,
                                             std::optional<std::uint32_t> uniqueID) override {
        std::lock_guard lock(state_->registration);
        std::size_t index = state_->ownedSources.size();
        if (index == maxPorts)
            throw MidiError(midi_status::unknownError);
        auto slot = std::make_unique<SourceSlot>();
        slot->port =
            registerPort(state_->client, JackMidiPorts::sourcePortName, JackPortIsOutput, name, uniqueID);
        try {
            slot->queue = createQueue(queueBytes);
        } catch (...) {
            jack_port_unregister(state_->client, slot->port);
            throw;
        }
        SourceSlot* raw = slot.get();
        state_->ownedSources.push_back(std::move(slot));
        state_->sources[index].store(raw, std::memory_order_release);
        return std::make_unique<JackSource>(state_, raw);
    }

    std::unique_ptr<MidiDestination> createDestination(const std::string& name,
                                                       std::optional<std::uint32_t> uniqueID,
                                                       MidiPacketHandler onPacket) override {
        std::lock_guard lock(state_->registration);
        std::size_t index = state_->ownedDestinations.size();
        if (index == maxPorts)
            throw MidiError(midi_status::unknownError);
        auto slot = std::make_unique<DestinationSlot>();
        slot->port =
            registerPort(state_->client, JackMidiPorts::destinationPortName, JackPortIsInput, name, uniqueID);
        try {
            slot->queue = createQueue(receiveQueueBytes);
        } catch (...) {
            jack_port_unregister(state_->client, slot->port);
            throw;
        }
        slot->name = name;
        slot->onPacket = std::move(onPacket);
        DestinationSlot* raw = slot.get();
        raw->receiver = std::thread(receive, raw);
        state_->ownedDestinations.push_back(std::move(slot));
        state_->destinations[index].store(raw, std::memory_order_release);
        return std::make_unique<JackDestination>(state_, raw);
    }

private:
    std::shared_ptr<ClientState> state_;
};

} // namespace

JackMidiPorts::JackMidiPorts(std::optional<std::string> serverName) : serverName_(std::move(serverName)) {
    // A missing server is reported through MidiError; libjack's own lines would only repeat it.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
}

std::unique_ptr<MidiClient> JackMidiPorts::createClient(const std::string& name) {
    auto state = std::make_shared<ClientState>();
    jack_status_t status{};
    auto options = static_cast<jack_options_t>(JackNoStartServer | JackUseExactName |
                                               (serverName_ ? JackServerName : JackNullOption));
    state->client = serverName_ ? jack_client_open(name.c_str(), options, &status, serverName_->c_str())
                                : jack_client_open(name.c_str(), options, &status);
    if (!state->client)
        throw MidiError(statusOf(status));
    if (jack_set_process_callback(state->client, process, state.get()) != 0 ||
        jack_activate(state->client) != 0)
        throw MidiError(midi_status::unknownError);
    return std::make_unique<JackClient>(std::move(state));
}

} // namespace qel::platform::linux_impl
