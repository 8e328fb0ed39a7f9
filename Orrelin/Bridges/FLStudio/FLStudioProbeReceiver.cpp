#include "Orrelin/Bridges/FLStudio/FLStudioProbeReceiver.h"

#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"

#include <algorithm>
#include <array>

namespace qel {

namespace {
constexpr std::array<std::uint8_t, 6> header{0xF0, 0x7D, 'Q', 'E', 'L', '1'};
}

void FLStudioProbeReceiver::receive(std::span<const std::uint8_t> bytes) {
    std::lock_guard guard(lock_);
    for (std::uint8_t v : bytes) {
        if (v >= 0xF8)
            continue;
        if (v == 0xF0) {
            buffer_.assign(1, v);
            continue;
        }
        if (buffer_.empty())
            continue;
        buffer_.push_back(v);
        if (buffer_.size() > maxFrameBytes) {
            buffer_.clear();
            continue;
        }
        if (v != 0xF7)
            continue;
        complete();
        buffer_.clear();
    }
}

void FLStudioProbeReceiver::complete() {
    if (buffer_.size() < header.size() + 1 || !std::equal(header.begin(), header.end(), buffer_.begin()))
        return;
    const std::string payload(buffer_.begin() + header.size(), buffer_.end() - 1);
    if (std::any_of(payload.begin(), payload.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return;
    try {
        const json::Value value = json::parse(payload, json::DuplicateKeys::keepLast);
        if (!value.isObject() || value.asObject().empty())
            return;
        const json::Value* version = value.find("probe_version");
        if (!version || !version->isNumber() || !version->asNumber().isInteger || version->asInt64() != 1)
            return;
        files::writeAtomically(output_, payload);
    } catch (const std::exception&) {
        // A malformed frame or a failed write leaves the previous status.
    }
}

} // namespace qel
