#pragma once
// The SysEx frame the MIDI-bridged DAWs speak: F0, 7D, "QEL", a tag byte per DAW and direction,
// one JSON object as 7-bit text, F7.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

// The raw value is the command tag (application → DAW).
enum class DAWSysExProtocol : std::uint8_t {
    flStudio = '2',
    cubase = 'C',
    nuendo = 'N',
    studioPro = 'F',
};

inline constexpr std::array<DAWSysExProtocol, 4> allDAWSysExProtocols{
    DAWSysExProtocol::flStudio, DAWSysExProtocol::cubase, DAWSysExProtocol::nuendo,
    DAWSysExProtocol::studioPro};

namespace sysex {

inline constexpr std::uint8_t start = 0xF0;
inline constexpr std::uint8_t end = 0xF7;
inline constexpr std::uint8_t manufacturer = 0x7D;
inline constexpr std::string_view makerTag = "QEL";
// The longest JSON text a command frame carries.
inline constexpr std::size_t maxBodyBytes = 4096;
// The longest frame the decoder collects.
inline constexpr std::size_t maxFrameBytes = 65536;

std::uint8_t rawValue(DAWSysExProtocol protocol);
// Exactly the four command tags.
std::optional<DAWSysExProtocol> protocolFromRaw(std::uint8_t raw);
// The tag of frames from the DAW to the application.
std::uint8_t feedbackTag(DAWSysExProtocol protocol);

// The complete command frame for a JSON object, its non-ASCII characters written as \uXXXX.
// Throws CocoaFileError: fileReadCorruptFile for more than 4096 bytes, for anything but a JSON
// object and for text that is not UTF-8; fileReadTooLarge when the escaped text passes 4096 bytes.
std::string command(DAWSysExProtocol protocol, std::string_view json);

// True when the bytes are one JSON object (a dictionary with string keys).
bool isJSONObject(std::string_view json);

} // namespace sysex

} // namespace qel
