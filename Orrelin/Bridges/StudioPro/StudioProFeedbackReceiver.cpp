#include "Orrelin/Bridges/StudioPro/StudioProFeedbackReceiver.h"

#include "PluginCore/Support/Json.h"

#include <chrono>
#include <string>

namespace qel {

StudioProFeedbackReceiver::StudioProFeedbackReceiver(std::filesystem::path directory, platform::Clock& clock)
    : decoder_(DAWSysExProtocol::studioPro), clock_(clock), files_(std::move(directory)) {}

void StudioProFeedbackReceiver::receive(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    auto bodies =
        decoder_.receive(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    for (const auto& body : bodies) {
        try {
            auto message = json::parse(body, json::DuplicateKeys::keepLast);
            if (!message.isObject()) {
                files_.skip();
                continue;
            }
            const auto* version = message.find("version");
            const auto* kind = message.find("kind");
            if (!version || !version->isNumber() || !version->asNumber().isInteger ||
                version->asInt64() != 1 || !kind || !kind->isString()) {
                files_.skip();
                continue;
            }
            std::string name = kind->asString();
            if (name == "catalog") {
                const auto* index = message.find("index");
                if (!index || !index->isNumber() || !index->asNumber().isInteger || index->asInt64() < 0 ||
                    index->asInt64() > 819) {
                    files_.skip();
                    continue;
                }
                name += "-" + std::to_string(index->asInt64());
            } else if (name != "status" && name != "prepared" && name != "receipt") {
                files_.skip();
                continue;
            }
            double now = std::chrono::duration<double>(clock_.wallNow().time_since_epoch()).count();
            message.set("received_at", now);
            files_.put(name, std::move(message), name != "receipt");
        } catch (const std::exception&) {
            // A message that cannot be read is dropped; the probe sends the next one.
            files_.skip();
        }
    }
}

} // namespace qel
