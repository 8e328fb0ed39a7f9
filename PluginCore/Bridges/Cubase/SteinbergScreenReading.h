#pragma once
// What the MixConsole drag gesture reads off the screen, as pure rules: recognised words in window
// space, the insert rack's grid fitted to them and the channel snapshot, a row's label, the fader
// side a context menu offers, and the pixel comparisons that prove a window image is what the
// display shows. Every failed fit throws DAWInsertError.

#include "Platform/Geometry.h"
#include "Platform/Image.h"
#include "Platform/TextRecognizer.h"
#include "PluginCore/Bridges/Cubase/CubaseSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel {

// One recognised piece of text; bounds in the pixel space of its image (window space).
struct SteinbergWord {
    std::string text;
    platform::Rect bounds;
    bool operator==(const SteinbergWord&) const = default;
};

// The measured insert rack, window space.
struct SteinbergGrid {
    double left = 0;
    double first = 0;
    double pitch = 0;
    double rackEnd = 0;
    platform::Rect sourceCaption;
    platform::Rect trackCaption;

    // The row of slot position k.
    platform::Rect rowRect(int k) const;
    // Where the source insert is grabbed: right of its name, on its row.
    platform::Point dragAnchor() const;
    // Inside the row of the hole, 1.5 pitches right of the rack's left edge.
    platform::Point holeAnchor(int hole) const;
    bool operator==(const SteinbergGrid&) const = default;
};

enum class SteinbergSide { pre, post };

struct SteinbergScreenReading {
    static const std::string readingMessage;
    static const std::string positionMessage;
    static const std::string permissionMessage;

    // Observations (normalised, bottom-left origin) as words of a width × height image; readings
    // below 0.45 confidence are dropped.
    static std::vector<SteinbergWord> words(const std::vector<platform::TextObservation>& observations,
                                            int width, int height);
    // The one grid the words and the snapshot allow for moving `source` into `hole`; throws
    // DAWInsertError::unavailable(positionMessage) otherwise.
    static SteinbergGrid measure(const std::vector<SteinbergWord>& words, const CubaseSnapshot& snapshot,
                                 int source, int hole);
    // The words of one row read left to right as one lower-case label: "3-post".
    static std::string rowLabel(std::vector<SteinbergWord> words);
    // The side an insert lies on, from the lines of its context menu; none when the menu is not
    // this plug-in's or does not settle it.
    static std::optional<SteinbergSide> menuSide(const std::vector<std::string>& lines,
                                                 const std::string& name);

    // The rectangle made integral, outward to whole points.
    static platform::Rect integral(const platform::Rect& rect);
    // The bytes of the image as 8-bit RGBX (the fourth byte zero).
    static std::vector<std::uint8_t> pixels(const platform::Image& image);
    // Window pixels and display pixels agree: no colour byte differs by more than 3, and at most
    // a thousandth of the bytes by exactly 3.
    static bool sameOnDisplay(const std::vector<std::uint8_t>& window,
                              const std::vector<std::uint8_t>& display);
    // Both images have one size and the rectangle's pixels are byte-for-byte equal.
    static bool sameTrackCaption(const platform::Image& reference, const platform::Image& current,
                                 const platform::Rect& rect);
};

} // namespace qel
