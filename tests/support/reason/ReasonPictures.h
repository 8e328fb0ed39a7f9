#pragma once
// Pictures of Reason's main mixer and separate rack window as the bridge reads them: the selection
// colours, the red band and "Edit Inserts" label of a strip, the cyan frame of the selected channel's
// group with its insert header, device cards every 138 rows, and each text annotated for the
// simulated recogniser. The table tests and the simulated Reason draw with the same code.

#include "Platform/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace qel::test::reason {

using platform::Image;
using platform::Rect;
using platform::Rgba;

inline constexpr Rgba cyan{40, 180, 230, 255};
inline constexpr Rgba red{200, 40, 40, 255};
inline constexpr Rgba bright{220, 220, 220, 255};
inline constexpr Rgba mixerGround{40, 40, 40, 255};
inline constexpr Rgba rackGround{50, 50, 50, 255};
inline constexpr Rgba nameField{200, 200, 200, 255};
inline constexpr Rgba ink{20, 20, 20, 255};
inline constexpr Rgba lightInk{235, 235, 235, 255};

// Ink bars across the rectangle and the text's annotation, clipped to the picture.
void drawText(Image& image, const std::string& text, const Rect& rect, Rgba colour = ink,
              float confidence = 1.0f);
// The "Edit Inserts" label, its first row at `row`, its bitmap from column left + 8.
void drawEditInserts(Image& image, int left, int row);

struct MixerPicture {
    int width = 1000;
    int height = 600;
    std::vector<std::string> channels;
    // The selected channel; none with `masterSelected` false: nothing selected.
    std::optional<int> selected;
    bool masterSelected = false;
    int bandTop = 330;
    int bandRows = 4;
    int editInsertsRow = 300;
    // Columns between the master outline's right edge and the picture's right edge.
    int masterMargin = 28;
};

// The left edge of a channel strip's selection outline, and of the master section's.
int stripLeft(int channel);
int masterLeft(const MixerPicture& mixer);
// The last row of the red band.
inline int bandLast(const MixerPicture& m) {
    return m.bandTop + m.bandRows - 1;
}
Image drawMixer(const MixerPicture& mixer);

struct CardPicture {
    std::string name;
    std::string vendor;
    bool isVST3 = true;
    Rgba face{90, 90, 110, 255};
    // Without its "VST3" or "Combinator" label.
    bool unlabelled = false;
};

struct RackPicture {
    int width = 800;
    int height = 1000;
    // The first row of the selected channel's framed group.
    int groupTop = 60;
    bool isMaster = false;
    // The channel name shown in the group's name label (Reason may shorten it).
    std::string label;
    std::string deviceLabel = "Track";
    std::vector<CardPicture> cards;
    std::optional<int> selectedCard;
    // The plus control shown below this card (the pointer rests on its bottom edge).
    std::optional<int> plusBelow;
    // The master's append control at the bottom of its group.
    bool appendControl = false;
    // The group's last row below the header; none: 38 below the last card's row.
    std::optional<int> lastBelowHeader;
    double masterLabelX = 70;
};

int headerRow(const RackPicture& rack);
int groupLast(const RackPicture& rack);
// The top row of card k (the card row of the chain analysis).
inline int cardRow(const RackPicture& rack, int k) {
    return headerRow(rack) + 138 * k;
}
Image drawRack(const RackPicture& rack);

} // namespace qel::test::reason
