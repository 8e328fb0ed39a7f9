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
      directory_(std::move(directory)), clock_(clock) {}

void CubaseFeedbackReceiver::receive(std::span<const std::uint8_t> bytes) {
    std::lock_guard guard(lock_);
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
            // A payload that cannot be stored is dropped; the next one still counts.
        }
        ++frames_;
    }
    if (!payloads.empty())
        handled_.notify_all();
}

void CubaseFeedbackReceiver::handle(const std::string& payload) {
    if (!jsonDepthWithin(payload, maxDepth))
        return;
    json::Value object = json::parse(payload);
    if (!object.isObject())
        return;
    if (json::optionalInteger(object.find("version")) != 1)
        return;
    const auto* kind = object.find("kind");
    if (!kind || !kind->isString())
        return;
    const auto& name = kind->asString();
    std::string file;
    if (name == "status" || name == "prepared" || name == "receipt") {
        file = name;
    } else if (name == "catalog") {
        const auto index = json::optionalInteger(object.find("index"));
        if (!index || *index < 0 || *index >= maxPages)
            return;
        file = "catalog-" + std::to_string(*index);
    } else {
        return;
    }
    object.set("received_at", std::chrono::duration<double>(clock_.wallNow().time_since_epoch()).count());
    files::writeAtomically(directory_ / (file + ".json"), json::write(object, json::Style::compact));
    if (steinberg_ && name == "receipt")
        if (const auto* id = object.find("id"); id && id->isString())
            for (const auto& [token, observer] : observers_)
                observer(id->asString());
}

std::uint64_t CubaseFeedbackReceiver::observe(Observer observer) {
    std::lock_guard guard(lock_);
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void CubaseFeedbackReceiver::removeObserver(std::uint64_t token) {
    std::lock_guard guard(lock_);
    std::erase_if(observers_, [&](const auto& item) { return item.first == token; });
}

std::uint64_t CubaseFeedbackReceiver::framesHandled() const {
    std::lock_guard guard(lock_);
    return frames_;
}

bool CubaseFeedbackReceiver::waitForFrames(std::uint64_t count, std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    return handled_.wait_for(guard, limit, [&] { return frames_ >= count; });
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
