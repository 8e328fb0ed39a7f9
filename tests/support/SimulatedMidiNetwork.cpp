#include "support/SimulatedMidiNetwork.h"

#include <algorithm>
#include <random>

namespace qel::test {

using platform::MidiError;

struct SimulatedMidiNetwork::ClientRecord {
    std::string name;
};

struct SimulatedMidiNetwork::DestinationRecord {
    std::string name;
    platform::MidiPacketHandler onPacket;
    std::mutex callback; // held while a packet is handed over, so closing waits for it
    bool open = true;
};

class SimulatedMidiNetwork::Source final : public platform::MidiSource {
public:
    Source(SimulatedMidiNetwork& network, Endpoint endpoint)
        : network_(network), endpoint_(std::move(endpoint)) {}
    ~Source() override {
        std::lock_guard lock(network_.mutex_);
        auto& list = network_.endpoints_;
        list.erase(std::find(list.begin(), list.end(), endpoint_));
    }
    void send(std::span<const std::uint8_t> bytes) override {
        if (auto status = network_.takeFault(Call::send))
            throw MidiError(*status);
        std::lock_guard lock(network_.mutex_);
        network_.sent_.emplace_back(endpoint_.name, MidiBytes(bytes.begin(), bytes.end()));
    }

private:
    SimulatedMidiNetwork& network_;
    Endpoint endpoint_;
};

class SimulatedMidiNetwork::Destination final : public platform::MidiDestination {
public:
    Destination(SimulatedMidiNetwork& network, Endpoint endpoint, std::shared_ptr<DestinationRecord> record)
        : network_(network), endpoint_(std::move(endpoint)), record_(std::move(record)) {}
    ~Destination() override {
        {
            std::lock_guard callback(record_->callback);
            record_->open = false;
        }
        std::lock_guard lock(network_.mutex_);
        auto& list = network_.endpoints_;
        list.erase(std::find(list.begin(), list.end(), endpoint_));
        auto& records = network_.destinations_;
        records.erase(std::find(records.begin(), records.end(), record_));
    }

private:
    SimulatedMidiNetwork& network_;
    Endpoint endpoint_;
    std::shared_ptr<DestinationRecord> record_;
};

class SimulatedMidiNetwork::Client final : public platform::MidiClient {
public:
    Client(SimulatedMidiNetwork& network, std::shared_ptr<ClientRecord> record)
        : network_(network), record_(std::move(record)) {}
    ~Client() override {
        std::lock_guard lock(network_.mutex_);
        auto& list = network_.clients_;
        list.erase(std::find(list.begin(), list.end(), record_));
    }

    std::unique_ptr<platform::MidiSource> createSource(const std::string& name,
                                                       std::optional<std::uint32_t> uniqueID) override {
        if (auto status = network_.takeFault(Call::createSource))
            throw MidiError(*status);
        return std::make_unique<Source>(network_, add(name, uniqueID, true));
    }

    std::unique_ptr<platform::MidiDestination>
    createDestination(const std::string& name, std::optional<std::uint32_t> uniqueID,
                      platform::MidiPacketHandler onPacket) override {
        if (auto status = network_.takeFault(Call::createDestination))
            throw MidiError(*status);
        auto record = std::make_shared<DestinationRecord>();
        record->name = name;
        record->onPacket = std::move(onPacket);
        Endpoint endpoint = add(name, uniqueID, false);
        std::lock_guard lock(network_.mutex_);
        network_.destinations_.push_back(record);
        return std::make_unique<Destination>(network_, std::move(endpoint), std::move(record));
    }

private:
    Endpoint add(const std::string& name, std::optional<std::uint32_t> uniqueID, bool isSource) {
        std::lock_guard lock(network_.mutex_);
        Endpoint endpoint{record_->name, name, uniqueID ? *uniqueID : network_.nextID_++, isSource};
        network_.endpoints_.push_back(endpoint);
        return endpoint;
    }

    SimulatedMidiNetwork& network_;
    std::shared_ptr<ClientRecord> record_;
};

SimulatedMidiNetwork::SimulatedMidiNetwork(platform::Clock& clock)
    : clock_(clock), peer_([this](std::stop_token stop) { run(stop); }) {}

SimulatedMidiNetwork::~SimulatedMidiNetwork() {
    peer_.request_stop();
    changed_.notify_all();
}

std::unique_ptr<platform::MidiClient> SimulatedMidiNetwork::createClient(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        if (!serviceRunning_)
            throw MidiError(platform::midi_status::serverStartErr);
    }
    if (auto status = takeFault(Call::createClient))
        throw MidiError(*status);
    auto record = std::make_shared<ClientRecord>(ClientRecord{name});
    std::lock_guard lock(mutex_);
    clients_.push_back(record);
    return std::make_unique<Client>(*this, std::move(record));
}

void SimulatedMidiNetwork::setServiceRunning(bool running) {
    std::lock_guard lock(mutex_);
    serviceRunning_ = running;
}

void SimulatedMidiNetwork::failNext(Call call, std::int32_t status) {
    std::lock_guard lock(mutex_);
    faults_[call] = status;
}

std::optional<std::int32_t> SimulatedMidiNetwork::takeFault(Call call) {
    std::lock_guard lock(mutex_);
    auto found = faults_.find(call);
    if (found == faults_.end())
        return std::nullopt;
    std::int32_t status = found->second;
    faults_.erase(found);
    return status;
}

std::vector<SimulatedMidiNetwork::Endpoint> SimulatedMidiNetwork::endpoints() const {
    std::lock_guard lock(mutex_);
    return endpoints_;
}

std::vector<std::string> SimulatedMidiNetwork::clients() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& client : clients_)
        names.push_back(client->name);
    return names;
}

std::vector<MidiBytes> SimulatedMidiNetwork::sent(const std::string& sourceName) const {
    std::lock_guard lock(mutex_);
    std::vector<MidiBytes> packets;
    for (const auto& [name, bytes] : sent_)
        if (name == sourceName)
            packets.push_back(bytes);
    return packets;
}

std::vector<MidiBytes> SimulatedMidiNetwork::cut(const MidiBytes& message, const Delivery& delivery) {
    std::vector<MidiBytes> packets;
    std::mt19937 random(delivery.splitSeed.value_or(0));
    const std::uint8_t realTime[] = {0xF8, 0xFE, 0xFA, 0xFC, 0xFF};
    auto realTimeByte = [&] { return realTime[random() % std::size(realTime)]; };
    std::size_t position = 0;
    while (position < message.size()) {
        std::size_t length = message.size() - position;
        if (delivery.splitSeed)
            length =
                std::min<std::size_t>(length, 1 + random() % std::max<std::size_t>(1, message.size() / 3));
        MidiBytes packet;
        if (delivery.interleaveRealTime)
            packet.push_back(realTimeByte());
        for (std::size_t i = 0; i < length; ++i) {
            packet.push_back(message[position + i]);
            if (delivery.interleaveRealTime && random() % 7 == 0)
                packet.push_back(realTimeByte());
        }
        position += length;
        packets.push_back(std::move(packet));
    }
    return packets;
}

void SimulatedMidiNetwork::deliver(const std::string& destinationName, MidiBytes message) {
    deliver(destinationName, std::move(message), Delivery{});
}

void SimulatedMidiNetwork::deliver(const std::string& destinationName, MidiBytes message, Delivery delivery) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{destinationName, cut(message, delivery), delivery.delay, delivery.drop});
    changed_.notify_all();
}

void SimulatedMidiNetwork::deliverPackets(const std::string& destinationName,
                                          std::vector<MidiBytes> packets) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{destinationName, std::move(packets), {}, false});
    changed_.notify_all();
}

void SimulatedMidiNetwork::waitUntilDelivered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

std::size_t SimulatedMidiNetwork::droppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void SimulatedMidiNetwork::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, stop, [&] { return !jobs_.empty(); });
        if (stop.stop_requested())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        auto targets = destinations_;
        lock.unlock();
        if (job.delay.count() > 0)
            clock_.sleep(job.delay, stop);
        if (!job.drop) {
            for (auto& target : targets) {
                if (target->name != job.destination)
                    continue;
                std::lock_guard callback(target->callback);
                for (const auto& packet : job.packets)
                    if (target->open)
                        target->onPacket(std::span<const std::uint8_t>(packet.data(), packet.size()));
            }
        }
        lock.lock();
        if (job.drop)
            ++dropped_;
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace qel::test
