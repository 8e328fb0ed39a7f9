// The gallery's logic without a screen: paging, the cover and removal edits of the draft, the
// picture height and its handle, the texts of the controls row and what the picture area shows
// while pictures load from a real image folder.

#include "GalleryTesting.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

// --- Picture height ---

struct HeightCase {
    // The height kept in the settings, where 0 or less stands for no preference. The next two are
    // the inputs the gallery is made with, its default height and its upper limit.
    double stored;
    double height;
    double maximumHeight;
    double expected;
};

class GalleryHeight : public GalleryTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(GalleryHeight, ClampsTheWantedHeightAtEveryRead) {
    const auto c = GetParam();
    // The value is written straight into the settings, past the clamping that dragging and the
    // keys apply, so the read itself has to bring it into range.
    settings.setValue(PluginGallery::heightKey, c.stored);
    EXPECT_EQ(make(c.height, c.maximumHeight).imageHeight(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GalleryHeight,
                         ::testing::Values(HeightCase{0, 220, 440, 220},   // no preference: the default
                                           HeightCase{-5, 220, 440, 220},  // negative counts as none
                                           HeightCase{0, 100, 440, 120},   // never below 120
                                           HeightCase{300, 220, 440, 300}, // the user's height wins
                                           HeightCase{600, 220, 440,
                                                      440}, // stored where the limit was larger
                                           HeightCase{300, 220, 100, 120}, // a limit below 120 means 120
                                           HeightCase{0, 220, 100, 120}));

TEST_F(GalleryTest, DraggingTheHandleStoresClampedHeightsAndNeverSaves) {
    draft = detailsWithPictures(2);
    auto& g = make(220, 440);

    // The first change of a drag fixes its start at the height then shown, 220, and 220 + 10 gives
    // 230.
    g.dragChanged(10);
    ASSERT_EQ(g.dragStart(), 220);
    EXPECT_EQ(g.preferredHeight(), 230);
    // Every change measures from where the drag began, not from the last change.
    g.dragChanged(500);
    // A start that had moved along to 230 would give 440 as well, since 720 and 730 are both cut
    // to the limit. Only the start itself tells the two apart.
    EXPECT_EQ(g.dragStart(), 220);
    EXPECT_EQ(g.preferredHeight(), 440);
    g.dragEnded();
    EXPECT_FALSE(g.dragStart());

    // A new drag begins at the 440 the last one left: 440 − 1000 is far below zero and is raised
    // to 120.
    g.dragChanged(-1000);
    EXPECT_EQ(g.preferredHeight(), 120);
    g.dragEnded();

    // Resetting stores 0, which counts as no preference, so the shown height falls back to the
    // default of 220.
    g.resetHeight();
    EXPECT_EQ(g.preferredHeight(), 0);
    EXPECT_EQ(g.imageHeight(), 220);
    // A fresh reading of the defaults sees the same value: it is the shared preference.
    EXPECT_EQ(QSettings(settings.fileName(), QSettings::IniFormat).value(PluginGallery::heightKey).toDouble(),
              0);
    // The height is a user preference and not part of the plugin's details, so none of this may
    // write the draft or persist it.
    EXPECT_TRUE(persisted.empty());
    EXPECT_EQ(draftWrites, 0);
}

TEST_F(GalleryTest, ArrowKeysAndAccessibilityStepBy32WithinTheLimits) {
    auto& g = make(220, 440);
    // The setting changes after the gallery was made, and the next key has to start from the new
    // value instead of a remembered one.
    settings.setValue(PluginGallery::heightKey, 150);
    // Up makes the picture smaller because it moves the handle below it upwards, while the
    // accessibility increment makes it larger. The steps run 150, 120, 152, 184 and back to 152.
    g.arrowUp();
    EXPECT_EQ(g.preferredHeight(), 120) << "150 − 32 is clamped, not 118";
    g.arrowDown();
    EXPECT_EQ(g.preferredHeight(), 152);
    g.accessibilityIncrement();
    EXPECT_EQ(g.preferredHeight(), 184);
    g.accessibilityDecrement();
    EXPECT_EQ(g.preferredHeight(), 152);
    settings.setValue(PluginGallery::heightKey, 430);
    // 430 + 32 would be 462, so the upper limit applies.
    g.arrowDown();
    EXPECT_EQ(g.preferredHeight(), 440);

    // The fraction is cut off and not rounded, otherwise the text would say 251.
    settings.setValue(PluginGallery::heightKey, 250.7);
    EXPECT_EQ(g.handleValueText(), "250 Punkte");
}

TEST_F(GalleryTest, ResizingFollowsThePointerNotTheDrag) {
    auto& g = make();
    g.pointerEntered();
    EXPECT_TRUE(g.resizing());
    g.dragChanged(20);
    // Hovering and dragging are separate states: leaving the handle ends the first, while the drag
    // start stays until the drag is ended.
    g.pointerLeft();
    EXPECT_FALSE(g.resizing());
    EXPECT_TRUE(g.dragStart()) << "the drag goes on outside the handle";
}

// --- Paging and the controls row ---

TEST_F(GalleryTest, PagingWrapsBothWays) {
    draft = detailsWithPictures(3);
    auto& g = make();
    EXPECT_TRUE(g.pagingEnabled());
    EXPECT_EQ(g.counterText(), "1 / 3");
    g.step(-1);
    EXPECT_EQ(g.index(), 2);
    EXPECT_EQ(g.current()->file, "c.png");
    EXPECT_EQ(g.counterText(), "3 / 3");
    g.step(1);
    EXPECT_EQ(g.index(), 0);
    // Steps larger than the gallery wrap too: from 0, 7 steps among three pictures end at 1.
    g.step(7);
    EXPECT_EQ(g.index(), 1);
    // 1 − 8 is −7, whose remainder by 3 is −1 in C++, so the index has to be brought back into
    // range, to 2.
    g.step(-8);
    EXPECT_EQ(g.index(), 2);
}

TEST_F(GalleryTest, ControlsFollowTheNumberOfPictures) {
    auto& empty = make();
    EXPECT_FALSE(empty.hasPictures());
    EXPECT_FALSE(empty.current());
    EXPECT_FALSE(empty.pagingEnabled());
    EXPECT_EQ(empty.picture(false), PluginGallery::Picture::placeholder);
    // With no pictures there is no count to wrap by, so the step has to leave the index at 0.
    empty.step(1);
    EXPECT_EQ(empty.index(), 0);
    empty.openEnlarged();
    EXPECT_FALSE(empty.enlarged()) << "no enlarged view without pictures";

    draft = detailsWithPictures(1);
    // This destroys the gallery behind the first reference, which must not be used from here on.
    auto& one = make();
    EXPECT_FALSE(one.pagingEnabled());
    EXPECT_EQ(one.counterText(), "1 / 1");
    EXPECT_TRUE(one.currentIsCover());
    one.step(1);
    EXPECT_EQ(one.index(), 0);
}

TEST_F(GalleryTest, TheCoverComesFirstAndEveryFileOnce) {
    // The list names a.png twice and has the cover in second place. The gallery puts b.png in
    // front and drops the repeated a.png, which leaves two positions.
    draft.images = std::vector<PluginImage>{PluginImage("a.png"), PluginImage("b.png"), PluginImage("a.png")};
    draft.imageFile = "b.png";
    auto& g = make();
    EXPECT_EQ(files(g.gallery()), (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_TRUE(g.currentIsCover());
    g.step(1);
    EXPECT_FALSE(g.currentIsCover());
}

// --- Edits of the draft ---

TEST_F(GalleryTest, MakingThePictureTheCoverMovesItInFrontAndSavesOnce) {
    draft = detailsWithPictures(5);
    auto& g = make();
    g.step(3);
    ASSERT_EQ(g.current()->file, "d.png");
    EXPECT_FALSE(g.currentIsCover());

    // The shown picture moves from position 3 to the front, so the index has to go to 0 with it;
    // left at 3 it would show c.png.
    g.makeCover();
    EXPECT_EQ(draft.imageFile, "d.png");
    EXPECT_EQ(files(draft.gallery()),
              (std::vector<std::string>{"d.png", "a.png", "b.png", "c.png", "e.png"}));
    EXPECT_EQ(g.index(), 0);
    EXPECT_EQ(g.current()->file, "d.png") << "the same picture stays shown";
    EXPECT_TRUE(g.currentIsCover());
    EXPECT_EQ(g.counterText(), "1 / 5");
    ASSERT_EQ(persisted.size(), 1u);
    // The persisted copy was taken inside the callback, so it equals the draft only if the new
    // cover was already written by then.
    EXPECT_EQ(persisted[0], draft) << "persist runs after the draft was written";
}

TEST_F(GalleryTest, RemovingPicturesKeepsTheGalleryConsistent) {
    draft = detailsWithPictures(5);
    auto& g = make();

    // Removing c.png at position 2 returns to the cover instead of staying on d.png, which has
    // moved into that place.
    g.step(2);
    g.removeCurrent();
    EXPECT_EQ(files(draft.gallery()), (std::vector<std::string>{"a.png", "b.png", "d.png", "e.png"}));
    EXPECT_EQ(g.index(), 0);
    EXPECT_EQ(g.counterText(), "1 / 4");
    EXPECT_EQ(persisted.size(), 1u);

    // Removing the cover makes the next picture the cover.
    g.removeCurrent();
    EXPECT_EQ(draft.imageFile, "b.png");
    EXPECT_EQ(g.current()->file, "b.png");
    EXPECT_EQ(persisted.size(), 2u);

    // b.png, d.png and e.png are left at this point. Two more removals leave e.png alone, and the
    // enlarged view is opened on it before it goes as well.
    g.removeCurrent();
    g.removeCurrent();
    g.openEnlarged();
    ASSERT_TRUE(g.enlarged());
    g.removeCurrent();
    EXPECT_FALSE(g.hasPictures());
    EXPECT_FALSE(draft.imageFile);
    EXPECT_FALSE(g.enlarged()) << "the last removal closes the enlarged view";
    // Five removals, one persist for each.
    EXPECT_EQ(persisted.size(), 5u);
}

TEST_F(GalleryTest, AnOutsideChangeKeepsTheIndexWithinTheGallery) {
    draft = detailsWithPictures(5);
    auto& g = make();
    g.step(4);

    // The inspector took a change of the stored details into the draft.
    draft = detailsWithPictures(3);
    // Index 4 is past the end of three pictures, so the refresh moves it to the last one, 2.
    g.refresh();
    EXPECT_EQ(g.index(), 2);
    EXPECT_EQ(g.current()->file, "c.png");

    draft = detailsWithPictures(6);
    g.refresh();
    EXPECT_EQ(g.index(), 2) << "a growing gallery leaves the position alone";

    // Without a refresh a stale index shows the first picture.
    draft = detailsWithPictures(2);
    // The index is still 2 while the draft holds two pictures. Reading the current picture has to
    // check the range itself and falls back to the first.
    EXPECT_EQ(g.current()->file, "a.png");
    EXPECT_TRUE(persisted.empty());
}

// --- Source link ---

struct LinkCase {
    // The page address given to the picture, and whether the gallery offers it as a link.
    const char* page;
    bool linked;
};

class GallerySourceLink : public GalleryTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(GallerySourceLink, OnlyPublicHttpsPagesAreLinked) {
    // The picture's source stays the same valid address in each case, so the page alone decides
    // the result.
    PluginImage picture("a.png", "https://acme.example/comp.png", std::string(GetParam().page));
    draft.images = std::vector<PluginImage>{picture};
    draft.imageFile = "a.png";
    EXPECT_EQ(make().sourceLink().has_value(), GetParam().linked) << GetParam().page;
}

// Surrounding blanks and an upper-case scheme do not prevent a link. The refused pages have plain
// http, a user name, a private network address, a local host name or no text.
INSTANTIATE_TEST_SUITE_P(Cases, GallerySourceLink,
                         ::testing::Values(LinkCase{"https://acme.example/comp-3", true},
                                           LinkCase{"  HTTPS://acme.example/comp-3\n", true},
                                           LinkCase{"http://acme.example/comp-3", false},
                                           LinkCase{"https://user@acme.example/comp-3", false},
                                           LinkCase{"https://192.168.1.4/comp-3", false},
                                           LinkCase{"https://studio.local/comp-3", false},
                                           LinkCase{"", false}));

TEST_F(GalleryTest, APictureWithoutPageHasNoLink) {
    draft = detailsWithPictures(1);
    EXPECT_FALSE(make().sourceLink());
}

// --- Loading ---

TEST_F(GalleryTest, APictureLoadsInTwoSizesAndShowsWithItsBackdrop) {
    // The draft has to be filled before the pictures are written, because the files are made from
    // its gallery.
    draft = detailsWithPictures(2);
    writePictures();
    auto& g = make();
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::pending);
    EXPECT_FALSE(g.loading()) << "nothing loads before the view is shown";

    g.shown();
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::pending);
    ASSERT_TRUE(loadsSettle());
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::image);
    EXPECT_EQ(g.mainImage().size(), QSize(320, 200));
    EXPECT_EQ(g.backdropImage().width(), 96);
    // Each key is the file, the size limit and whether to trim. The large picture is requested
    // before the backdrop, and 320 × 200 is not enlarged to reach 1600.
    EXPECT_EQ(store.requests,
              (std::vector<FakeArtworkStore::Key>{{"a.png", 1600, false}, {"a.png", 96, false}}));

    // Back on a picture whose sizes are cached: shown at once, and the run does no work.
    g.step(1);
    ASSERT_TRUE(loadsSettle());
    // The requests are cleared after the second picture has loaded, so whatever is recorded next
    // comes from the return to the first.
    store.requests.clear();
    g.step(1);
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::image);
    EXPECT_FALSE(g.loading());
    EXPECT_TRUE(store.requests.empty());
}

TEST_F(GalleryTest, AnAAXCaptureIsLoadedTrimmed) {
    // The source text marks the picture as an automatic capture, and this is what makes the
    // gallery ask for trimming. The written 320 × 200 then loses four pixels in each direction.
    PluginImage capture("a.png", "Automatische lokale AAX-Interface-Aufnahme (Pro Tools)");
    draft.images = std::vector<PluginImage>{capture};
    draft.imageFile = "a.png";
    draft.imageSource = capture.source;
    writePictures();
    auto& g = make();
    g.shown();
    ASSERT_TRUE(loadsSettle());
    ASSERT_FALSE(store.requests.empty());
    EXPECT_TRUE(std::get<2>(store.requests.front()));
    EXPECT_EQ(g.mainImage().size(), QSize(316, 196));
}

TEST_F(GalleryTest, PagingQuicklyNeverShowsAnEarlierPicture) {
    draft = detailsWithPictures(4);
    writePictures();
    auto& g = make();
    g.shown();
    // Each step comes while the run before it is still loading, so that run is cancelled and only
    // c.png, at position 2, may leave a result.
    g.step(1);
    g.step(1);
    ASSERT_TRUE(loadsSettle());
    ASSERT_EQ(g.current()->file, "c.png");
    ASSERT_TRUE(g.loaded());
    EXPECT_EQ(g.loaded()->file, "c.png") << "the cancelled runs left no result";
    const QImage shown = g.mainImage();
    // The files have distinct colours in gallery order, so the pixel proves which file was
    // decoded: c.png is the third, colour 2.
    EXPECT_EQ(shown.pixelColor(4, 4), colour(2));

    // Cached pictures of earlier positions are never taken for the shown one.
    g.step(1);
    // d.png has not been loaded yet, so the gallery has to wait although other pictures are in the
    // cache.
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::pending);
    ASSERT_TRUE(loadsSettle());
    EXPECT_EQ(g.mainImage().pixelColor(4, 4), colour(3));
}

TEST_F(GalleryTest, AMissingCoverShowsTheFirstPictureThatDecodes) {
    draft = detailsWithPictures(4);
    // The warned picture is still written and would decode, so the fallback can pass it over only
    // because of the warning.
    draft.images->at(1).reviewWarning = "Dialog erkannt";
    writePictures();
    std::filesystem::remove(folder / "Images" / "a.png");
    auto& g = make();
    g.shown();
    ASSERT_TRUE(loadsSettle());
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::image);
    EXPECT_EQ(g.mainImage().pixelColor(4, 4), colour(2)) << "b.png carries a review warning";
    EXPECT_TRUE(g.backdropImage().isNull()) << "the small size of the cover did not load";

    // Elsewhere a missing file is the placeholder.
    std::filesystem::remove(folder / "Images" / "d.png");
    // The fallback to another picture is for the cover alone. At position 3 the pictures before it
    // would decode, yet they must not stand in for d.png.
    g.step(3);
    ASSERT_TRUE(loadsSettle());
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::placeholder);
    EXPECT_EQ(g.placeholderCategories(), (std::vector<std::string>{"Dynamik"}));
}

TEST_F(GalleryTest, AReviewWarnedPictureShowsOnlyInTheEnlargedView) {
    draft = detailsWithPictures(1);
    draft.images->at(0).reviewWarning = "Aktivierungsfenster";
    writePictures();
    auto& g = make();
    g.shown();
    ASSERT_TRUE(loadsSettle());
    // The argument tells whether the enlarged view is asking. The inline view holds the picture
    // and its backdrop back, although the small size did load, as the check of smallImage shows.
    EXPECT_EQ(g.picture(false), PluginGallery::Picture::placeholder);
    EXPECT_TRUE(g.showsReviewNote());
    EXPECT_TRUE(g.backdropImage().isNull());
    EXPECT_FALSE(g.smallImage().isNull());
    g.openEnlarged();
    EXPECT_EQ(g.picture(true), PluginGallery::Picture::image);
}

TEST_F(GalleryTest, ALoadThatComesBackAfterTheGalleryWentIsDropped) {
    draft = detailsWithPictures(1);
    writePictures();
    make().shown();
    // The gallery goes while its first load is still under way, so the load has to finish without
    // using it.
    gallery.reset();
    // The decode still finishes and fills the cache; nothing touches the gone gallery.
    EXPECT_TRUE(waitUntil([&] { return store.cache.size() == 1; }));
}

} // namespace
} // namespace qel::test
