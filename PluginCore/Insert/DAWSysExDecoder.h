#pragma once
// Reassembles the DAW's feedback frames from a stream of MIDI bytes that may arrive in any pieces,
// with real-time bytes anywhere. A plain value: its owner locks it against the MIDI thread.

#include "PluginCore/Insert/DAWSysExProtocol.h"

#include <string>
#include <string_view>
#include <vector>

namespace qel {

class DAWSysExDecoder {
public:
    explicit DAWSysExDecoder(DAWSysExProtocol protocol);

    // The JSON bodies of the feedback frames these bytes complete, in arrival order. A partial
    // frame is kept for the next call; malformed, foreign and oversized frames are dropped.
    std::vector<std::string> receive(std::string_view bytes);

    // The frame being collected (empty when none is open), and the six bytes a feedback frame of
    // this protocol starts with.
    const std::string& buffer() const { return buffer_; }
    const std::string& header() const { return header_; }

private:
    void append(char byte);
    void finishFrame(std::vector<std::string>& bodies);

    std::string buffer_;
    std::string header_;
};

} // namespace qel
