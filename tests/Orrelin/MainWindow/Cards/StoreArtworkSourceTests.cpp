// The artwork views' side of the store: the store's cache under the trim flag the views ask with,
// and the picture shown when the cover cannot be read.

#include "CardsFixture.h"
#include "Orrelin/Store/StoreArtworkSource.h"
#include "Orrelin/Store/StoreAwait.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class StoreArtworkSourceTest : public CardsTest {};

// A picture is found in the cache under its name, size and trim flag together. Loading it at 300
// with trimming must not answer for 300 untrimmed or for 200.
TEST_F(StoreArtworkSourceTest, CacheIsSharedWithTheStoreUnderTheTrimFlag) {
    writePicture("capture.png", QColor(20, 160, 90));
    auto& localStore = openWith(libraryWith({}));
    StoreArtworkSource artwork(localStore);
    // The source begins with the automatic capture marker, which is what puts the loaded picture
    // under the trimmed entry. The text after the marker does no harm.
    const PluginImage trimmed("capture.png",
                              std::string(Images::automaticAAXCaptureSource) + " in Pro Tools");
    // Asking the cache does not load: the file is there, but the answer is empty until loadImage
    // has finished.
    EXPECT_TRUE(artwork.cachedImage("capture.png", 300, true).isNull());
    ASSERT_FALSE(finish(artwork.loadImage(trimmed, 300)).isNull());
    EXPECT_FALSE(artwork.cachedImage("capture.png", 300, true).isNull());
    EXPECT_TRUE(artwork.cachedImage("capture.png", 300, false).isNull());
    EXPECT_TRUE(artwork.cachedImage("capture.png", 200, true).isNull());
}

// The details list a missing file, a warned picture and a good one in that order, so the third
// must be shown.
TEST_F(StoreArtworkSourceTest, ShownPictureSkipsWarnedAndUnreadablePictures) {
    writePicture("second.png", QColor(200, 60, 60), QSize(300, 150));
    writePicture("warned.png", QColor(60, 60, 200));
    auto& localStore = openWith(libraryWith({}));
    StoreArtworkSource artwork(localStore);
    PluginDetails details;
    details.addImage(PluginImage("missing.png", "Web"));
    PluginImage warned("warned.png", "Web");
    warned.reviewWarning = "Prüfen";
    details.addImage(warned);
    details.addImage(PluginImage("second.png", "Web"));
    const QImage shown = artwork.displayedArtwork(details, 200);
    ASSERT_FALSE(shown.isNull());
    // The 300 by 150 picture is fitted into 200 with its proportions kept: 300 becomes 200 and 150
    // becomes 100.
    EXPECT_EQ(shown.size(), QSize(200, 100));
    EXPECT_TRUE(localStore.images().hasArtwork(details));

    PluginDetails nothing;
    nothing.addImage(PluginImage("missing.png", "Web"));
    EXPECT_TRUE(artwork.displayedArtwork(nothing, 200).isNull());
    EXPECT_FALSE(localStore.images().hasArtwork(nothing));
}

} // namespace
