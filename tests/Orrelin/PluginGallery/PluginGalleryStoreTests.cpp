// The gallery over the real store: a PNG stored in the library's "Images" folder is loaded and
// drawn by the gallery view, its edits reach the library, and a refused save keeps the user's
// change in the draft while the store says why.

#include "GalleryStoreArtwork.h"
#include "Orrelin/PluginGallery/GalleryControlsRow.h"
#include "Orrelin/PluginGallery/GalleryPicture.h"
#include "Orrelin/PluginGallery/PluginGalleryView.h"
#include "Orrelin/Store/StoreAwait.h"
#include "Orrelin/Store/StoreFixture.h"
#include "support/SimulatedSystemAppearance.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

// Encodes a single-colour picture in memory. PNG is lossless, so the tests can compare pixels with
// the exact colour they put in.
std::string pngBytes(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

class GalleryOverStore : public StoreTest {
protected:
    // The callbacks work on the fixture's own draft, so a test has to open the store before
    // anything makes the gallery persist.
    PluginGalleryInputs inputs() {
        PluginGalleryInputs in;
        in.plugin = comp;
        in.draft = [this] { return draft; };
        in.setDraft = [this](PluginDetails details) { draft = std::move(details); };
        // The inspector's persist, reduced to the store's update.
        in.persist = [this] { saves.push_back(store->document().update(comp.id, draft)); };
        return in;
    }

    const Plugin comp = makePlugin("Comp");
    PluginDetails draft;
    std::vector<bool> saves;
    SimulatedSystemAppearance desktop;
};

TEST_F(GalleryOverStore, AStoredPNGIsLoadedAndDrawnFromTheImagesFolder) {
    writeLibrary(libraryWith({comp}));
    Store& s = open();
    // The longer edge is limited to 1600 when the picture is stored: 2000 × 1000 becomes 1600 ×
    // 800 on disk, with the proportions kept.
    const std::string red =
        Images::cacheImageData(pngBytes({2000, 1000}, QColor(220, 30, 30)), comp.id, folder);
    const std::string blue =
        Images::cacheImageData(pngBytes({300, 300}, QColor(30, 30, 220)), comp.id, folder);
    ASSERT_TRUE(fs::is_regular_file(folder / "Images" / red));
    EXPECT_EQ(QImageReader(QString::fromStdString((folder / "Images" / red).string())).size(),
              QSize(1600, 800));

    draft = s.document().details(comp.id);
    // Setting red, then blue, then red again leaves both pictures in the gallery with red in front
    // as the cover. The later step to the second picture relies on blue being there.
    draft.setCover(PluginImage(red, "https://acme.example/comp.png", "https://acme.example/comp"));
    draft.setCover(PluginImage(blue));
    draft.setCover(PluginImage(red, "https://acme.example/comp.png", "https://acme.example/comp"));
    // This update goes straight to the store and not through the persist callback, so the list of
    // saves is still empty when the button is clicked.
    ASSERT_TRUE(s.document().update(comp.id, draft));

    GalleryStoreArtwork artwork(s);
    PluginGalleryView view(artwork, settings, inputs(), desktop, {});
    view.resize(520, 420);
    view.show();
    ASSERT_TRUE(settleUntil([&] { return !view.gallery().loading(); }));

    auto& g = view.gallery();
    ASSERT_EQ(g.picture(false), PluginGallery::Picture::image);
    EXPECT_EQ(g.mainImage().size(), QSize(1600, 800));
    // The backdrop is the same picture limited to 96 pixels: 1600 × 800 shrinks to 96 × 48.
    EXPECT_EQ(g.backdropImage().size(), QSize(96, 48));
    EXPECT_TRUE(g.sourceLink());
    const QImage drawn = view.grab().toImage();
    // The widget's geometry is in logical pixels and the grabbed image in device pixels, so the
    // point has to be scaled; at a ratio of 2 it lies twice as far from the corner.
    const QPoint middle = view.picture()->geometry().center() * drawn.devicePixelRatio();
    EXPECT_EQ(drawn.pixelColor(middle), QColor(220, 30, 30));

    // "Als Titelbild" on the second picture saves the new cover into the library.
    g.step(1);
    ASSERT_FALSE(g.currentIsCover());
    view.controls()->coverButton()->click();
    EXPECT_EQ(saves, std::vector<bool>{true});
    EXPECT_EQ(s.document().details(comp.id).imageFile, blue);
    EXPECT_EQ(saved().details.at(comp.id).imageFile, blue);
    EXPECT_TRUE(view.controls()->coverMark()->isVisibleTo(&view));
}

TEST_F(GalleryOverStore, AMissingCoverFallsBackToTheFirstStoredPictureWithoutWarning) {
    writeLibrary(libraryWith({comp}));
    Store& s = open();
    // The warned picture is a real, decodable file, so it can be passed over for its warning
    // alone. Its black would show up in the pixel checks if it were chosen.
    const std::string warned = Images::cacheImageData(pngBytes({200, 100}, Qt::black), comp.id, folder);
    const std::string green =
        Images::cacheImageData(pngBytes({200, 100}, QColor(30, 180, 60)), comp.id, folder);
    PluginImage dialog(warned);
    dialog.reviewWarning = "Dialog erkannt";
    draft.images = std::vector<PluginImage>{PluginImage("gone.png"), dialog, PluginImage(green)};
    draft.imageFile = "gone.png";

    GalleryStoreArtwork artwork(s);
    // The walk gets no image for gone.png, skips the dialog because of its warning and returns the
    // green picture.
    EXPECT_EQ(artwork.displayedArtwork(draft, 1600).pixelColor(0, 0), QColor(30, 180, 60));
    // The lookup uses the same size and no trimming, as the walk did for this picture, so it finds
    // that decode.
    EXPECT_FALSE(artwork.cachedImage(green, 1600, false).isNull()) << "the decode went into the cache";

    PluginGalleryView view(artwork, settings, inputs(), desktop, {});
    view.show();
    ASSERT_TRUE(settleUntil([&] { return !view.gallery().loading(); }));
    EXPECT_EQ(view.gallery().picture(false), PluginGallery::Picture::image);
    EXPECT_EQ(view.gallery().mainImage().pixelColor(0, 0), QColor(30, 180, 60));
    // The backdrop is loaded for the cover's own file, which does not exist; the fallback supplies
    // the large picture only.
    EXPECT_TRUE(view.gallery().backdropImage().isNull());
}

TEST_F(GalleryOverStore, ARefusedSaveKeepsTheChangeInTheDraftAndTellsWhy) {
    Library library = libraryWith({comp});
    PluginDetails stored;
    stored.images = std::vector<PluginImage>{PluginImage("a.png"), PluginImage("b.png")};
    stored.imageFile = "a.png";
    library.details[comp.id] = stored;
    writeLibrary(library);
    Store& s = open(true);
    // The refusal has to be in place before the edit, otherwise the test would pass through an
    // ordinary save.
    ASSERT_FALSE(s.document().maySave());

    draft = s.document().details(comp.id);
    GalleryStoreArtwork artwork(s);
    PluginGalleryView view(artwork, settings, inputs(), desktop, {});
    // The view is never shown and the two files are not written: the edit works on the draft and
    // needs no decoded picture.
    auto& g = view.gallery();
    g.step(1);
    g.makeCover();

    // Persist ran once and the store's update returned false, so from here the draft and the
    // stored details differ on the cover.
    EXPECT_EQ(saves, std::vector<bool>{false});
    EXPECT_EQ(draft.imageFile, "b.png") << "the user's choice stays in the draft";
    EXPECT_TRUE(g.currentIsCover());
    EXPECT_EQ(s.document().details(comp.id).imageFile, "a.png");
    EXPECT_EQ(s.notices().problem(),
              (StoreProblem{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."}));
}

} // namespace
} // namespace qel::test
