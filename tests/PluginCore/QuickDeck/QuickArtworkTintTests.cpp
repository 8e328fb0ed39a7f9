// The tile tint: the average of the central part of the artwork.
#include "PluginCore/QuickDeck/QuickArtworkTint.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using platform::Image;
using platform::Rgba;

Image filled(int w, int h, Rgba colour) {
    Image image(w, h);
    image.fill({0, 0, static_cast<double>(w), static_cast<double>(h)}, colour);
    return image;
}

TEST(QuickArtworkTint, TheFrameOutsideTheMeasuredPartDoesNotCount) {
    // Pure red inside a white frame of 10 %: the frame lies in the ignored 12 % border.
    Image image = filled(100, 100, {255, 255, 255, 255});
    image.fill({10, 10, 80, 80}, {255, 0, 0, 255});
    EXPECT_EQ(QuickArtworkTint::color(image), (QuickTint{1, 0, 0}));
}

TEST(QuickArtworkTint, AlphaDecidesWhetherThereIsATint) {
    struct Case {
        std::uint8_t alpha;
        bool tinted;
    };
    for (const auto& c : {Case{0, false}, Case{64, false}, Case{65, true}, Case{255, true}}) {
        // Premultiplied: a blue whose visible colour is full blue at any opacity.
        const Image image = filled(50, 50, {0, 0, c.alpha, c.alpha});
        const auto tint = QuickArtworkTint::color(image);
        EXPECT_EQ(tint.has_value(), c.tinted) << int(c.alpha);
        if (tint) {
            EXPECT_EQ(*tint, (QuickTint{0, 0, 1})) << int(c.alpha);
        }
    }
}

TEST(QuickArtworkTint, AveragesHalvesAndRefusesEmptyImages) {
    Image image = filled(100, 100, {0, 0, 0, 255});
    image.fill({50, 0, 50, 100}, {255, 255, 255, 255});
    const auto tint = QuickArtworkTint::color(image);
    ASSERT_TRUE(tint);
    EXPECT_NEAR(tint->red, 128 / 255.0, 1.0 / 255);
    EXPECT_EQ(tint->red, tint->green);
    EXPECT_FALSE(QuickArtworkTint::color(Image()));
    // A single pixel is measured by the part of it inside the area.
    EXPECT_EQ(QuickArtworkTint::color(filled(1, 1, {0, 255, 0, 255})), (QuickTint{0, 1, 0}));
}

} // namespace
} // namespace qel
