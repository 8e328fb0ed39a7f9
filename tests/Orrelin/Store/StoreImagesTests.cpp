// The store's pictures: real image files in the library's "Images" folder, stored, decoded at a
// size, cached by key, and previews of downloaded pictures.

#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Web/PageError.h"
#include "ScanTesting.h"
#include "StoreFixture.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <exception>
#include <regex>
#include <sys/stat.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

std::string encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes.toStdString();
}

// The JPEG with an Exif orientation entry of 6: "turn a quarter clockwise to show".
std::string turnedJPEG(const std::string& jpeg) {
    const std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8) + std::string("\0\x01", 2) +
                             std::string("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + std::string(4, '\0');
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const std::size_t length = payload.size() + 2;
    const std::string segment =
        std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

QImage filled(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(Qt::darkCyan);
    return image;
}

QSize sizeOfFile(const fs::path& file) {
    return QImage(QString::fromStdString(file.string())).size();
}

class StoreImages : public StoreTest {
protected:
    fs::path images() const { return folder / "Images"; }

    // A picture written straight into the image folder, as an older store left it.
    void place(const std::string& name, const std::string& bytes) {
        fs::create_directories(images());
        home.write((images() / name).lexically_relative(home.path()).string(), bytes);
    }
};

TEST_F(StoreImages, AReferenceIsResolvedByItsLastComponentInsideTheImageFolder) {
    Store& localStore = open();
    for (const std::string reference :
         {"abc-1.png", "/Users/someone/Music/Other Library/Images/abc-1.png", "elsewhere/abc-1.png/"})
        EXPECT_EQ(localStore.images().imageURL(reference), folder / "Images" / "abc-1.png") << reference;
    EXPECT_EQ(localStore.images().imageURL("../library.json"), folder / "Images" / "library.json");
}

TEST_F(StoreImages, PicturesAreDecodedAtTheirSizeAndCachedPerReferenceSizeAndTrimFlag) {
    place("p-1.png", encoded(filled(2000, 1000), "png"));
    Store& localStore = open();
    ImageCache& cache = localStore.images().imageCache();
    EXPECT_EQ(cache.countLimit(), 1200u);
    EXPECT_EQ(cache.totalCostLimit(), 335'544'320u);

    EXPECT_TRUE(localStore.images().image(std::nullopt, 96, false).isNull());
    EXPECT_EQ(cache.count(), 0u);

    const QImage small = localStore.images().image("p-1.png", 96, false);
    EXPECT_EQ(small.size(), QSize(96, 48));
    EXPECT_EQ(small.devicePixelRatio(), 1.0);
    EXPECT_TRUE(cache.contains("96:false:p-1.png"));
    EXPECT_EQ(cache.totalCost(), 96u * 48 * 4);

    EXPECT_EQ(localStore.images().image("p-1.png", 1600, false).size(), QSize(1600, 800));
    EXPECT_FALSE(localStore.images().image("p-1.png", 96, true).isNull());
    EXPECT_TRUE(cache.contains("96:true:p-1.png"));
    // A whole path names the same file under a key of its own.
    const std::string whole = "/Volumes/Old Mac/Images/p-1.png";
    EXPECT_EQ(localStore.images().image(whole, 96, false).size(), QSize(96, 48));
    EXPECT_TRUE(cache.contains("96:false:" + whole));
    EXPECT_EQ(cache.count(), 4u);

    // A smaller picture keeps its size.
    EXPECT_EQ(localStore.images().image("p-1.png", 4000, false).size(), QSize(2000, 1000));
}

TEST_F(StoreImages, AMissingOrBrokenFileGivesNothingAndIsTriedAgainLater) {
    Store& localStore = open();
    const PluginImage picture("late.png");
    EXPECT_TRUE(localStore.images().image(picture.file, 128, false).isNull());
    EXPECT_TRUE(finishOnNestedLoop(localStore.images().loadImage(picture, 128)).isNull());
    EXPECT_EQ(localStore.images().imageCache().count(), 0u);

    place("broken.png", encoded(filled(300, 300), "png").substr(0, 60));
    place("text.png", "not a picture at all");
    // A FIFO without a writer would hold a plain reader for ever.
    ASSERT_EQ(::mkfifo((images() / "fifo.png").c_str(), 0600), 0);
    EXPECT_TRUE(localStore.images().image("broken.png", 128, false).isNull());
    EXPECT_TRUE(localStore.images().image("text.png", 128, false).isNull());
    EXPECT_TRUE(localStore.images().image("fifo.png", 128, false).isNull());
    EXPECT_EQ(localStore.images().imageCache().count(), 0u);

    place("late.png", encoded(filled(300, 200), "png"));
    EXPECT_TRUE(localStore.images().cachedImage(picture, 128).isNull());
    EXPECT_EQ(finishOnNestedLoop(localStore.images().loadImage(picture, 128)).size(), QSize(128, 85));
    EXPECT_EQ(localStore.images().cachedImage(picture, 128).size(), QSize(128, 85));
    EXPECT_TRUE(localStore.images().cachedImage(picture, 64).isNull());
}

TEST_F(StoreImages, PicturesAreNeverReadThroughALinkNorDecodedPastTheirHeader) {
    const std::string picture = encoded(filled(300, 200), "png");
    const fs::path outside = home.write("elsewhere/secret.png", picture);
    place("real.png", picture);
    fs::create_symlink(outside, images() / "linked.png");
    // A header that claims 50,000 × 50,000 pixels: refused before anything is decoded.
    std::string huge = picture;
    const auto be = [&](std::size_t at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            huge[at + std::size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
    };
    be(16, 50'000);
    be(20, 50'000);
    // The header chunk's checksum (CRC-32 over its type and data) made to fit, so only the size refuses it.
    quint32 crc = 0xffffffffu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= quint8(huge[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    be(29, ~crc);
    place("huge.png", huge);
    QByteArray hugeBytes = QByteArray::fromStdString(huge);
    QBuffer hugeBuffer(&hugeBytes);
    EXPECT_EQ(QImageReader(&hugeBuffer).size(), QSize(50'000, 50'000)) << "the header itself reads";

    Store& localStore = open();
    EXPECT_FALSE(localStore.images().image("real.png", 128, false).isNull());
    EXPECT_TRUE(localStore.images().image("linked.png", 128, false).isNull());
    EXPECT_TRUE(finishOnNestedLoop(localStore.images().loadImage(PluginImage("linked.png"), 64)).isNull());
    EXPECT_TRUE(localStore.images().image("huge.png", 128, false).isNull());

    PluginDetails linked;
    linked.addImage(PluginImage("linked.png"));
    EXPECT_FALSE(localStore.images().hasArtwork(linked)) << "a link is no stored picture";
    PluginDetails real;
    real.addImage(PluginImage("real.png"));
    EXPECT_TRUE(localStore.images().hasArtwork(real));
}

TEST_F(StoreImages, OnlyAutomaticAAXCapturesAreTrimmed) {
    const std::string source = "Automatische lokale AAX-Interface-Aufnahme";
    const std::vector<std::pair<std::optional<std::string>, bool>> cases{
        {source, true},
        {source + " (Pro Tools, 2 Versuche)", true},
        {"Vorher: " + source, false},
        {"automatische lokale AAX-Interface-Aufnahme", false},
        {"https://example.com/p.png", false},
        {std::nullopt, false},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(Images::trimsWindowPadding(PluginImage("x.png", text)), trimmed) << text.value_or("(none)");

    // A window capture: the plug-in's view fills the top-left 60 %, the rest is transparent.
    QImage capture(200, 100, QImage::Format_ARGB32);
    capture.fill(Qt::transparent);
    QPainter(&capture).fillRect(0, 0, 120, 60, Qt::red);
    place("cap.png", encoded(capture, "png"));
    Store& localStore = open();
    EXPECT_EQ(finishOnNestedLoop(localStore.images().loadImage(PluginImage("cap.png", source), 400)).size(),
              QSize(120, 60));
    EXPECT_EQ(finishOnNestedLoop(localStore.images().loadImage(PluginImage("cap.png", "Web"), 400)).size(),
              QSize(200, 100));
    EXPECT_EQ(localStore.images().image("cap.png", 400, true).size(), QSize(120, 60));
}

TEST_F(StoreImages, TrimmingKeepsPicturesOutsideItsBounds) {
    const auto trimmedSize = [&](int width, int height, QRect opaque) {
        QImage picture(width, height, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter(&picture).fillRect(opaque, Qt::blue);
        const std::string name = std::to_string(width) + "x" + std::to_string(height) + "-" +
                                 std::to_string(opaque.x()) + "-" + std::to_string(opaque.width()) + ".png";
        place(name, encoded(picture, "png"));
        return store->images().image(name, 4000, true).size();
    };
    open();
    EXPECT_EQ(trimmedSize(100, 100, QRect(2, 2, 43, 43)), QSize(45, 45));       // 45 % is in
    EXPECT_EQ(trimmedSize(100, 100, QRect(0, 0, 80, 80)), QSize(80, 80));       // 80 % is in
    EXPECT_EQ(trimmedSize(100, 100, QRect(0, 0, 81, 81)), QSize(100, 100));     // beyond 80 %
    EXPECT_EQ(trimmedSize(100, 100, QRect(3, 0, 60, 60)), QSize(100, 100));     // starts too far right
    EXPECT_EQ(trimmedSize(100, 100, QRect(0, 0, 60, 63)), QSize(100, 100));     // fractions differ by 3 %
    EXPECT_EQ(trimmedSize(1700, 100, QRect(0, 0, 1020, 60)), QSize(1700, 100)); // too large to examine
}

TEST_F(StoreImages, StoringAPictureTwiceGivesTwoPrivateFiles) {
    const std::string bytes = encoded(filled(400, 300), "jpeg");
    const std::string first = Images::cacheImageData(bytes, "plugin", folder);
    const std::string second = Images::cacheImageData(bytes, "plugin", folder);
    static const std::regex form("plugin-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png");
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
    EXPECT_EQ(permissions(images()), 0700u);
    for (const auto& name : {first, second}) {
        EXPECT_EQ(permissions(images() / name), 0600u);
        QImageReader reader(QString::fromStdString((images() / name).string()));
        EXPECT_EQ(reader.format(), "png");
        EXPECT_EQ(reader.size(), QSize(400, 300));
    }

    // A folder that exists keeps its permissions.
    fs::permissions(images(), fs::perms(0750));
    Images::cacheImageData(bytes, "plugin", folder);
    EXPECT_EQ(permissions(images()), 0750u);
}

TEST_F(StoreImages, StoredPicturesAreAtMost1600PixelsAndTurnedUpright) {
    const std::string large = Images::cacheImageData(encoded(filled(3200, 1000), "png"), "a", folder);
    EXPECT_EQ(sizeOfFile(images() / large), QSize(1600, 500));

    // A photo whose file says "turn a quarter": stored upright, shown as stored.
    const std::string photo = turnedJPEG(encoded(filled(200, 100), "jpeg"));
    const std::string upright = Images::cacheImageData(photo, "b", folder);
    EXPECT_EQ(sizeOfFile(images() / upright), QSize(100, 200));
    place("photo.jpg", photo);
    Store& localStore = open();
    EXPECT_EQ(localStore.images().image("photo.jpg", 1600, false).size(), QSize(200, 100));
    EXPECT_EQ(localStore.images().image(upright, 1600, false).size(), QSize(100, 200));
}

TEST_F(StoreImages, UnusableBytesAreRefusedAndNothingIsWritten) {
    // A valid picture padded to the limit passes; one byte more does not.
    std::string atLimit = encoded(filled(10, 10), "png");
    atLimit.resize(5'000'000, '\0');
    EXPECT_NO_THROW(Images::cacheImageData(atLimit, "limit", folder));
    fs::remove_all(images());

    const auto refused = [&](const std::string& bytes, const std::string& what) {
        try {
            Images::cacheImageData(bytes, "x", folder);
            ADD_FAILURE() << what << " was stored";
        } catch (const PageError& error) {
            EXPECT_EQ(error.kind(), PageError::Kind::response) << what;
        }
        EXPECT_FALSE(fs::exists(images())) << what;
    };
    refused(atLimit + '\0', "5,000,001 bytes");
    refused("", "no bytes");
    refused("GIF89a but not really", "a damaged header");
    refused(encoded(filled(40, 40), "png").substr(0, 8), "a PNG signature without a size");
    refused(encoded(filled(8000, 5001, QImage::Format_Grayscale8), "png"), "8000 × 5001 pixels");
    EXPECT_THROW(Images::cacheImageData(encoded(filled(10, 10), "png"), "../escape", folder),
                 files::FileError);
    EXPECT_FALSE(fs::exists(folder / "escape"));
}

TEST_F(StoreImages, FortyMillionPixelsAreStillAccepted) {
    const std::string name =
        Images::cacheImageData(encoded(filled(8000, 5000, QImage::Format_Grayscale8), "png"), "big", folder);
    EXPECT_EQ(sizeOfFile(images() / name), QSize(1600, 1000));
}

class StorePreviews : public StoreImages {
protected:
    StorePreviews() {
        services.downloadImage = [this](const URL& url) -> QCoro::Task<std::string> {
            requested.push_back(url.text);
            if (onDownload)
                onDownload();
            std::string bytes = body; // QCoro moves from an lvalue given to co_return
            co_return bytes;
        };
    }

    std::string body = encoded(filled(1280, 640), "jpeg");
    std::function<void()> onDownload;
    std::vector<std::string> requested;
};

TEST_F(StorePreviews, APreviewIsAtMost640PixelsAndCachedUnderTheTextAsGiven) {
    Store& localStore = open();
    EXPECT_EQ(localStore.images().previewCache().totalCostLimit(), 0u);
    const std::string address = "https://example.com/shots/eq.jpg";

    const QImage preview = finishOnNestedLoop(localStore.images().imagePreview(address));
    EXPECT_EQ(preview.size(), QSize(640, 320));
    EXPECT_EQ(localStore.images().previewCache().totalCostLimit(), 33'554'432u);
    EXPECT_EQ(localStore.images().previewCache().totalCost(), 640u * 320 * 4);

    EXPECT_EQ(finishOnNestedLoop(localStore.images().imagePreview(address)).size(), QSize(640, 320));
    EXPECT_EQ(requested.size(), 1u);
    finishOnNestedLoop(localStore.images().imagePreview("  " + address + " "));
    finishOnNestedLoop(localStore.images().imagePreview("HTTPS://example.com/shots/eq.jpg"));
    EXPECT_EQ(requested.size(), 3u);
    EXPECT_EQ(localStore.images().previewCache().count(), 3u);

    body = encoded(filled(300, 200), "png");
    EXPECT_EQ(finishOnNestedLoop(localStore.images().imagePreview("https://example.com/small.png")).size(),
              QSize(300, 200));
}

TEST_F(StorePreviews, FailuresOfThePreviewAreThrownAndNothingIsCached) {
    Store& localStore = open();
    const auto failure = [&](const std::string& address) -> std::optional<PageError> {
        try {
            finishOnNestedLoop(localStore.images().imagePreview(address));
        } catch (const PageError& error) {
            return error;
        }
        return std::nullopt;
    };
    EXPECT_EQ(failure("http://example.com/a.png"), PageError(PageError::Kind::invalidURL));
    EXPECT_EQ(failure("https://user:secret@example.com/a.png"), PageError(PageError::Kind::invalidURL));
    EXPECT_TRUE(requested.empty());

    body = "<html>not a picture</html>";
    EXPECT_EQ(failure("https://example.com/page"), PageError(PageError::Kind::response));
    body = std::string(5'000'001, 'x');
    EXPECT_EQ(failure("https://example.com/huge"), PageError(PageError::Kind::response));

    onDownload = [] { throw PageError::http(404); };
    EXPECT_EQ(failure("https://example.com/gone.png"), PageError::http(404));
    EXPECT_EQ(localStore.images().previewCache().count(), 0u);
}

TEST_F(StorePreviews, ACancelledPreviewDropsTheDownload) {
    Store& localStore = open();
    std::stop_source stop;
    onDownload = [&] { stop.request_stop(); };
    EXPECT_THROW(
        finishOnNestedLoop(localStore.images().imagePreview("https://example.com/a.jpg", stop.get_token())),
        CancellationError);
    EXPECT_EQ(localStore.images().previewCache().count(), 0u);
}

TEST(PageError, MessagesNameTheCase) {
    EXPECT_STREQ(PageError(PageError::Kind::invalidURL).what(),
                 "Bitte eine öffentliche HTTPS-Produktseite ohne Zugangsdaten eingeben.");
    EXPECT_STREQ(
        PageError::http(503).what(),
        "Die Website antwortet mit HTTP 503. Öffne die Quelle im Browser oder hinterlege die Daten manuell.");
    EXPECT_EQ(PageError::http(503).status(), 503);
    EXPECT_NE(PageError::http(503), PageError::http(404));
}

} // namespace
} // namespace qel::test
