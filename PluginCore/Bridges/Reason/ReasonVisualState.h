#pragma once
// Reading Reason's main mixer and its separate rack window from screenshots: the pixel buffer and its
// colour classes, text recognition on a region, the selected mixer strip, the selected rack card, the
// framed group of the selected channel with its insert header, the chain of device cards, where a card
// lies in a later screenshot, and the comparison of faceplate crops. Stateless functions over values;
// only text recognition reaches the platform, through the recogniser the caller hands in.

#include "Platform/Geometry.h"
#include "Platform/Image.h"
#include "Platform/TextRecognizer.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

struct ReasonVisualState {
    ReasonVisualState() = delete;

    using Bytes = std::vector<std::uint8_t>;
    using Rect = platform::Rect;
    using Point = platform::Point;
    using Image = platform::Image;
    // The first and the last row of a framed group.
    using Rows = std::pair<int, int>;

    static const char* const mixerMessage;
    static const char* const rackMessage;
    static DAWInsertError mixerError() { return DAWInsertError::unavailable(mixerMessage); }
    static DAWInsertError rackError() { return DAWInsertError::unavailable(rackMessage); }

    // An 8-bit RGBX buffer of one screenshot, rows top to bottom.
    struct Pixels {
        int width = 0;
        int height = 0;
        Bytes bytes;

        // None for an empty picture or one beyond 5500 × 4200.
        static std::optional<Pixels> from(const Image& image);
        const std::uint8_t* at(int x, int y) const { return &bytes[std::size_t(x + y * width) * 4]; }
        // 77 R + 150 G + 29 B.
        int weighted(int x, int y) const;
        int luminance(int x, int y) const { return weighted(x, y) >> 8; }
        bool cyan(int x, int y) const;
        bool redBand(int x, int y) const;
        bool bright(int x, int y) const { return weighted(x, y) >= 28416; }
        bool lightLetter(int x, int y) const { return weighted(x, y) >= 47360; }
        // The bytes of the pixels inside the rectangle, row after row.
        Bytes region(const Rect& rect) const;
    };

    struct Text {
        std::string value;
        // In pixels of the examined region, origin at its top-left corner.
        Rect frame;
        bool operator==(const Text&) const = default;
    };

    struct Mixer {
        std::string name;
        Rect strip;
        Point editInserts;
        bool isMaster = false;
        bool operator==(const Mixer&) const = default;
    };

    struct SelectedCard {
        int top = 0;
        int bottom = 0;
        bool operator==(const SelectedCard&) const = default;
    };

    struct CardSelection {
        enum class Kind { none, unclear, selected };
        Kind kind = Kind::none;
        SelectedCard card;
        static CardSelection none() { return {Kind::none, {}}; }
        static CardSelection unclear() { return {Kind::unclear, {}}; }
        static CardSelection selected(SelectedCard card) { return {Kind::selected, card}; }
        bool operator==(const CardSelection&) const = default;
    };

    struct Device {
        std::string name;
        std::string vendor;
        Bytes appearance;
        bool isVST3 = false;
        bool operator==(const Device&) const = default;
    };

    // The device that should stand at a card position after an insert.
    struct ExpectedDevice {
        std::string name;
        int index = 0;
    };

    struct Located {
        int index = 0;
        int offset = 0;
        bool operator==(const Located&) const = default;
    };

    // Reason shows a shortened channel name in the rack; the label may be confirmed by the caller.
    class RackNameNeedsVerification : public std::runtime_error {
    public:
        RackNameNeedsVerification(Rect labelArea, Bytes bytes);
        Rect label;
        Bytes appearance;
        bool operator==(const RackNameNeedsVerification& other) const {
            return label == other.label && appearance == other.appearance;
        }
    };

    // The platform's recogniser and the insert's stop token.
    struct Recognizer {
        platform::TextRecognizer& engine;
        std::stop_token stop;
    };

    // Screenshot text and mixer analysis.
    static Mixer mixer(const Image& image, const Recognizer& recognizer);
    static CardSelection cardSelection(const Image& image);
    static Rows selectedRackGroup(const Pixels& pixels);
    static int insertHeader(const Pixels& pixels, Rows group, bool isMaster);
    static std::optional<int> editInsertsRow(const Pixels& pixels, int left, int above);
    static std::vector<Text> recognize(const Image& image, const Rect& rect, int scale, bool lightLetters,
                                       bool accurate, const Recognizer& recognizer);
    static std::vector<Text> recognizeName(const Image& image, const Rect& rect,
                                           const Recognizer& recognizer);
    // Stable, smaller keys first.
    static void sortByMidY(std::vector<Text>& texts);
    static void sortByMinX(std::vector<Text>& texts);

    // Rack chain analysis.
    static std::vector<Device> chain(const Image& image, std::string_view trackName, bool isMaster,
                                     const std::optional<ExpectedDevice>& expectedDevice,
                                     const std::optional<RackNameNeedsVerification>& verifiedLabel,
                                     const Recognizer& recognizer);

    // Device location.
    static std::optional<SelectedCard> card(int position, const Image& image, bool isMaster);
    static std::optional<Located> locate(SelectedCard card, const Image& in, const Image& verified,
                                         const std::vector<Device>& devices, bool isMaster);
    static std::optional<Point> sourceNamePoint(const Image& image, SelectedCard card,
                                                const Recognizer& recognizer);
    static std::optional<Point> plusBelow(SelectedCard card, const Image& image);
    static Point masterAppendPoint(const Image& image, bool requireVisibleControl);
    static bool selectedGroupTouchesBottom(const Image& image);

    // Faceplate comparison and device preservation.
    static bool sameFaceplate(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
    static bool appearanceMatches(std::span<const std::uint8_t> stored, std::span<const std::uint8_t> fresh,
                                  bool isVST3);
    static bool preservesDevices(const std::vector<Device>& before, std::span<const Device> after);

    // The card geometry the chain reading and the location share.
    static constexpr int cardPitch = 138;
    static constexpr int firstUsableRow = 52;
    static Rect vst3Faceplate(double width, int cardRow);
    static Rect combinatorFaceplate(double width, int cardRow);
    // Rounded outward to whole pixels.
    static Rect integral(const Rect& rect);
};

} // namespace qel
