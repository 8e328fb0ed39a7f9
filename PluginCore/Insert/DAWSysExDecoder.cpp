#include "PluginCore/Insert/DAWSysExDecoder.h"

#include <algorithm>

namespace qel {

DAWSysExDecoder::DAWSysExDecoder(DAWSysExProtocol protocol) {
    header_ += static_cast<char>(sysex::start);
    header_ += static_cast<char>(sysex::manufacturer);
    header_ += sysex::makerTag;
    header_ += static_cast<char>(sysex::feedbackTag(protocol));
}

std::vector<std::string> DAWSysExDecoder::receive(std::string_view bytes) {
    std::vector<std::string> bodies;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xF8)
            continue; // real-time messages may sit anywhere, even inside a frame
        if (byte == sysex::start) {
            buffer_.assign(1, c);
            continue;
        }
        if (buffer_.empty())
            continue;
        if (buffer_.size() >= sysex::maxFrameBytes) {
            buffer_.clear(); // one more byte would pass the limit: the frame is dropped
            continue;
        }
        if (byte >= 0x80 && byte != sysex::end) {
            buffer_.clear(); // another status byte aborts the frame
            continue;
        }
        append(c);
        if (byte == sysex::end)
            finishFrame(bodies);
    }
    return bodies;
}

void DAWSysExDecoder::append(char byte) {
    // Grow in steps that never pass the limit, so a flood of bytes cannot claim more memory.
    if (buffer_.size() == buffer_.capacity())
        buffer_.reserve(std::min(std::max<std::size_t>(buffer_.capacity() * 2, 64), sysex::maxFrameBytes));
    buffer_ += byte;
}

void DAWSysExDecoder::finishFrame(std::vector<std::string>& bodies) {
    if (buffer_.size() > header_.size() && buffer_.compare(0, header_.size(), header_) == 0) {
        std::string_view body(buffer_.data() + header_.size(), buffer_.size() - header_.size() - 1);
        bool sevenBit = std::all_of(body.begin(), body.end(),
                                    [](char b) { return static_cast<unsigned char>(b) < 0x80; });
        if (sevenBit && sysex::isJSONObject(body))
            bodies.emplace_back(body);
    }
    buffer_.clear();
}

} // namespace qel
