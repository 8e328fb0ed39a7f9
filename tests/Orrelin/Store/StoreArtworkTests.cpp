// Which stored picture stands for a plug-in: pictures under review and missing files are passed
// over, and the artwork views reach the store's cache through the artwork source.

#include "Orrelin/Store/StoreArtworkSource.h"
#include "Orrelin/Store/StoreFixture.h"

#include <QColor>
#include <QImage>

using namespace qel;
using namespace qel::test;

namespace {

class StoreArtwork : public StoreTest {
protected:
    void picture(const std::string& file, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0x80, 0x40, 0x20));
        std::filesystem::create_directories(folder / "Images");
        ASSERT_TRUE(image.save(QString::fromStdString((folder / "Images" / file).string())));
    }
};

} // namespace

TEST_F(StoreArtwork, TheFirstPictureWithoutReviewWarningThatCanBeHadIsShown) {
    Store& s = open();
    picture("notice.png", {50, 50});
    picture("cover.png", {80, 40});
    PluginImage notice("notice.png");
    notice.reviewWarning = "Hinweisfenster erkannt";
    PluginDetails details;
    details.images = std::vector<PluginImage>{notice, PluginImage("missing.png"), PluginImage("cover.png")};

    EXPECT_TRUE(s.images().hasArtwork(details));
    const QImage shown = s.images().displayedArtwork(details, 40);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(40, 20));

    StoreArtworkSource source(s);
    EXPECT_FALSE(source.cachedImage("cover.png", 40, false).isNull()) << "the decode went into the cache";
    EXPECT_TRUE(source.cachedImage("cover.png", 40, true).isNull())
        << "trimmed pictures have keys of their own";

    PluginDetails unusable;
    unusable.images = std::vector<PluginImage>{notice, PluginImage("missing.png")};
    EXPECT_FALSE(s.images().hasArtwork(unusable));
    EXPECT_TRUE(s.images().displayedArtwork(unusable, 40).isNull());
    EXPECT_FALSE(s.images().hasArtwork(PluginDetails()));
}
