#include "Orrelin/Bridges/Cubase/CubaseFeedbackReceiver.h"

#include "Platform/Cancelled.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/JsonInteger.h"

#include <condition_variable>

namespace qel {

namespace {

constexpr int maxDepth = 64;

} // namespace

bool jsonDepthWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

CubaseFeedbackReceiver::CubaseFeedbackReceiver(std::filesystem::path directory, DAWSysExProtocol bridge,
                                               platform::Clock& clock)
    : steinberg_(bridge == DAWSysExProtocol::cubase || bridge == DAWSysExProtocol::nuendo), decoder_(bridge),
      directory_(directory), clock_(clock),
      files_(std::move(directory),
             [this](const std::string& name, const json::Value& object) { written(name, object); }) {}

void CubaseFeedbackReceiver::receive(std::span<const std::uint8_t> bytes) {
    std::lock_guard guard(decoding_);
    std::vector<std::string> payloads;
    try {
        payloads =
            decoder_.receive(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (...) {
        return;
    }
    for (const auto& payload : payloads) {
        try {
            handle(payload);
        } catch (...) {
            // A payload that cannot be read is dropped; the next one still counts.
            files_.skip();
        }
    }
}

void CubaseFeedbackReceiver::handle(const std::string& payload) {
    if (!jsonDepthWithin(payload, maxDepth))
        return files_.skip();
    json::Value object = json::parse(payload);
    if (!object.isObject() || json::optionalInteger(object.find("version")) != 1)
        return files_.skip();
    const auto* kind = object.find("kind");
    if (!kind || !kind->isString())
        return files_.skip();
    const auto& name = kind->asString();
    std::string file;
    if (name == "status" || name == "prepared" || name == "receipt") {
        file = name;
    } else if (name == "catalog") {
        const auto index = json::optionalInteger(object.find("index"));
        if (!index || *index < 0 || *index >= maxPages)
            return files_.skip();
        file = "catalog-" + std::to_string(*index);
    } else {
        return files_.skip();
    }
    object.set("received_at", std::chrono::duration<double>(clock_.wallNow().time_since_epoch()).count());
    files_.put(file, std::move(object), name != "receipt");
}

void CubaseFeedbackReceiver::written(const std::string& name, const json::Value& object) {
    if (!steinberg_ || name != "receipt")
        return;
    const auto* id = object.find("id");
    if (!id || !id->isString())
        return;
    std::lock_guard guard(observing_);
    for (const auto& [token, observer] : observers_)
        observer(id->asString());
}

std::uint64_t CubaseFeedbackReceiver::observe(Observer observer) {
    std::lock_guard guard(observing_);
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void CubaseFeedbackReceiver::removeObserver(std::uint64_t token) {
    std::lock_guard guard(observing_);
    std::erase_if(observers_, [&](const auto& item) { return item.first == token; });
}

std::uint64_t CubaseFeedbackReceiver::framesHandled() const {
    return files_.framesHandled();
}

bool CubaseFeedbackReceiver::waitForFrames(std::uint64_t count, std::chrono::milliseconds limit) const {
    return files_.waitForFrames(count, limit);
}

std::optional<json::Value> CubaseFeedbackReceiver::awaitMoveReceipt(
    const std::string& id, platform::Clock::Duration pollInterval, const std::function<void()>& send,
    const std::function<std::optional<json::Value>()>& read, std::stop_token stop) {
    if (stop.stop_requested())
        throw platform::Cancelled();
    // An announced receipt cuts the current interval short.
    std::mutex wakeLock;
    std::stop_source wake;
    bool announced = false;
    const auto token = observe([&](const std::string& receiptID) {
        if (receiptID != id)
            return;
        std::lock_guard guard(wakeLock);
        announced = true;
        wake.request_stop();
    });
    struct Cleanup {
        CubaseFeedbackReceiver& receiver;
        std::uint64_t token;
        ~Cleanup() { receiver.removeObserver(token); }
    } cleanup{*this, token};
    send();
    int ticks = 0;
    while (ticks < 100) {
        std::stop_token interval;
        {
            std::lock_guard guard(wakeLock);
            if (announced) {
                announced = false;
                wake = std::stop_source();
            }
            interval = wake.get_token();
        }
        std::stop_callback relay(stop, [&] {
            std::lock_guard guard(wakeLock);
            wake.request_stop();
        });
        const bool slept = clock_.sleep(pollInterval, interval);
        if (stop.stop_requested())
            throw platform::Cancelled();
        if (slept)
            ++ticks;
        if (auto result = read())
            return result;
    }
    return std::nullopt;
}

} // namespace qel
