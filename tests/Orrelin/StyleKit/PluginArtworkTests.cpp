#include "FakeArtworkStore.h"
#include "Orrelin/StyleKit/ArtworkBackdrop.h"
#include "Orrelin/StyleKit/PluginArtwork.h"
#include "Orrelin/StyleKit/PluginArtworkPlaceholder.h"
#include "Orrelin/StyleKit/PluginListArtwork.h"
#include "StyleKitTesting.h"
#include "support/TempDir.h"

#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace qel;
using Content = PluginArtwork::Content;

namespace {

Plugin plugin(const std::string& id, const std::string& name = "Pro-Q 3") {
    Plugin p;
    p.id = id;
    p.name = name;
    p.manufacturer = "FabFilter";
    return p;
}

PluginImage image(const std::string& file, std::optional<std::string> warning = std::nullopt,
                  std::optional<std::string> source = std::nullopt) {
    PluginImage picture(file, std::move(source));
    picture.reviewWarning = std::move(warning);
    return picture;
}

PluginDetails gallery(std::vector<PluginImage> images) {
    PluginDetails details;
    details.images = std::move(images);
    return details;
}

class Artwork : public ::testing::Test {
protected:
    void SetUp() override { test::styleKitApplication(); }

    // Shows the view and waits for its load to come back.
    static void showAndSettle(PluginArtworkView& view) {
        view.resize(200, view.height());
        view.show();
        test::waitUntil([&] { return !view.loading(); });
    }

    test::TempDir folder;
    test::FakeArtworkStore store{folder.path()};
};

} // namespace

TEST(PluginArtworkRules, PixelSizeIsFourTimesTheHeightWithinBounds) {
    struct Case {
        qreal height;
        bool thumbnail;
        int pixels;
    };
    const Case cases[] = {{120, false, 480},
                          {50, false, 256},
                          {500, false, 1600},
                          {63.9, false, 256},
                          {399.99, false, 1599},
                          {400, false, 1600},
                          {64.1, false, 256},
                          {80.3, false, 321},
                          {500, true, 256},
                          {12, true, 256},
                          {std::numeric_limits<qreal>::quiet_NaN(), false, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(PluginArtwork::pixelSize(c.height, c.thumbnail), c.pixels) << c.height;
}

TEST(PluginArtworkRules, TheChosenPictureIsTheFirstWithoutAReviewWarning) {
    auto details = gallery({image("a.png", "Unsicher"), image("b.png"), image("c.png")});
    auto chosen = PluginArtwork::chosenImage(details);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->file, "b.png");
    EXPECT_EQ(PluginArtwork::taskKey(chosen, 480), "b.png|480");
    EXPECT_FALSE(PluginArtwork::chosenImage(gallery({image("a.png", "x"), image("b.png", "y")})).has_value());
    EXPECT_FALSE(PluginArtwork::chosenImage(PluginDetails()).has_value());
    EXPECT_EQ(PluginArtwork::taskKey(std::nullopt, 256), "|256");

    EXPECT_TRUE(PluginArtwork::trimFlag(
        image("x.png", {}, "Automatische lokale AAX-Interface-Aufnahme (Pro Tools)")));
    EXPECT_FALSE(PluginArtwork::trimFlag(image("x.png", {}, "Automatische lokale AU-Aufnahme")));
    EXPECT_FALSE(PluginArtwork::trimFlag(image("x.png")));
}

TEST_F(Artwork, ACachedPictureShowsAtTheFirstRenderWithoutALoad) {
    store.detailsByID["p"] = gallery({image("cover.png")});
    store.put("cover.png", 480, false, QImage(40, 30, QImage::Format_ARGB32));
    PluginArtwork artwork(plugin("p"), 120);
    auto r = artwork.render(store, std::nullopt);
    EXPECT_EQ(r.content, Content::picture);
    EXPECT_FALSE(artwork.needsLoad(r));
    EXPECT_EQ(r.accessibilityLabel, QStringLiteral("Pro-Q 3, Produktbild"));
    PluginArtworkView view(store, artwork);
    showAndSettle(view);
    EXPECT_TRUE(store.requests.empty());
}

TEST_F(Artwork, AnUncachedPictureIsTransparentUntilItsLoadComesBack) {
    store.detailsByID["p"] = gallery({image("cover.png")});
    store.writePicture("cover.png", QSize(800, 600), Qt::darkCyan);
    PluginArtworkView view(store, PluginArtwork(plugin("p"), 120));
    EXPECT_EQ(view.rendered().content, Content::loading);
    EXPECT_EQ(view.rendered().accessibilityLabel, QStringLiteral("Pro-Q 3, Produktbild"));
    showAndSettle(view);
    ASSERT_TRUE(view.loaded().has_value());
    EXPECT_EQ(view.loaded()->key, "cover.png|480");
    EXPECT_EQ(view.rendered().content, Content::picture);
    EXPECT_EQ(view.rendered().full.width(), 480); // decoded down to the pixel size
    EXPECT_EQ(store.requests, (std::vector<test::FakeArtworkStore::Key>{{"cover.png", 480, false}}));
    // A result for another key is ignored by the render.
    PluginArtwork other(plugin("p"), 200);
    PluginArtwork::Loaded stale{"cover.png|480", QImage(1, 1, QImage::Format_ARGB32), {}};
    EXPECT_EQ(other.render(test::FakeArtworkStore(folder.path() / "empty"), stale).content,
              Content::placeholder);
}

TEST_F(Artwork, AMissingCoverFallsBackToALaterPictureUnderTheCoversKey) {
    store.detailsByID["p"] = gallery({image("gone.png"), image("warned.png", "Prüfen"), image("later.png")});
    store.writePicture("warned.png", QSize(300, 300), Qt::red);
    store.writePicture("later.png", QSize(300, 200), Qt::darkGreen);
    PluginArtworkView view(store, PluginArtwork(plugin("p"), 120));
    showAndSettle(view);
    ASSERT_TRUE(view.loaded().has_value());
    EXPECT_EQ(view.loaded()->key, "gone.png|480");
    const auto r = view.rendered();
    EXPECT_EQ(r.content, Content::picture);
    EXPECT_EQ(r.full.size(), QSize(300, 200)); // the green one, never the warned one
    EXPECT_EQ(r.full.pixelColor(2, 2), QColor(Qt::darkGreen));
}

TEST_F(Artwork, WithoutAnyDecodablePictureThePlaceholderShows) {
    store.detailsByID["p"] = gallery({image("gone.png")});
    store.categoriesByID["p"] = {"Reverb"};
    PluginArtworkView view(store, PluginArtwork(plugin("p"), 120));
    showAndSettle(view);
    const auto r = view.rendered();
    EXPECT_EQ(r.content, Content::placeholder);
    EXPECT_EQ(r.placeholderCategories, std::vector<std::string>{"Reverb"});
    EXPECT_EQ(view.accessibleName(), QStringLiteral("Pro-Q 3, noch kein Produktbild"));

    // A gallery of warned pictures is an empty one: the placeholder at once and no load.
    store.requests.clear();
    store.detailsByID["q"] = gallery({image("a.png", "x")});
    PluginArtwork warned(plugin("q"), 120);
    EXPECT_EQ(warned.render(store, std::nullopt).content, Content::placeholder);
    PluginArtworkView quiet(store, warned);
    showAndSettle(quiet);
    EXPECT_TRUE(store.requests.empty());
}

TEST_F(Artwork, CapturedAAXPicturesAreRequestedTrimmed) {
    const std::string capture = "Automatische lokale AAX-Interface-Aufnahme aus Pro Tools";
    store.detailsByID["p"] = gallery({image("shot.png", {}, capture)});
    store.writePicture("shot.png", QSize(100, 100), Qt::gray);
    store.put("shot.png", 480, false, QImage(5, 5, QImage::Format_ARGB32)); // the untrimmed copy
    PluginArtworkView view(store, PluginArtwork(plugin("p"), 120));
    EXPECT_EQ(view.rendered().content, Content::loading);
    showAndSettle(view);
    EXPECT_EQ(store.requests, (std::vector<test::FakeArtworkStore::Key>{{"shot.png", 480, true}}));
    EXPECT_EQ(view.rendered().full.size(), QSize(96, 96));
}

TEST_F(Artwork, TheBackdropWaitsForItsSmallCopy) {
    store.detailsByID["p"] = gallery({image("cover.png")});
    store.writePicture("cover.png", QSize(600, 400), Qt::darkMagenta);
    store.put("cover.png", 800, false, QImage(60, 40, QImage::Format_ARGB32));
    PluginArtwork artwork(plugin("p"), 200, false, true);
    auto first = artwork.render(store, std::nullopt);
    EXPECT_EQ(first.content, Content::picture);
    EXPECT_FALSE(first.drawsBackdrop);
    EXPECT_TRUE(artwork.needsLoad(first));
    PluginArtworkView view(store, artwork);
    showAndSettle(view);
    EXPECT_TRUE(view.rendered().drawsBackdrop);
    EXPECT_EQ(store.requests, (std::vector<test::FakeArtworkStore::Key>{{"cover.png", 800, false},
                                                                        {"cover.png", 96, false}}));
}

TEST_F(Artwork, ANewHeightAcrossAPixelStepLoadsAgain) {
    store.detailsByID["p"] = gallery({image("cover.png")});
    store.writePicture("cover.png", QSize(900, 900), Qt::blue);
    PluginArtworkView view(store, PluginArtwork(plugin("p"), 120));
    showAndSettle(view);
    view.setArtwork(PluginArtwork(plugin("p"), 120.1)); // 480 again: no new load
    EXPECT_FALSE(view.loading());
    view.setArtwork(PluginArtwork(plugin("p"), 150));
    EXPECT_TRUE(view.loading());
    test::waitUntil([&] { return !view.loading(); });
    EXPECT_EQ(view.loaded()->key, "cover.png|600");
    EXPECT_EQ(store.requests.size(), 2u);
}

TEST_F(Artwork, PicturesAreLiftedAndShadowedOnlyAsAsked) {
    using Look = PluginArtwork::PictureLook;
    EXPECT_EQ(PluginArtwork(plugin("p"), 64, true).pictureLook(), (Look{0, 9, 4, 1.0, 1}));
    EXPECT_EQ(PluginArtwork(plugin("p"), 200, false, true).pictureLook(), (Look{0.38, 9, 4, 1.0, 12}));
    EXPECT_EQ(PluginArtwork(plugin("p"), 200, false, true, true).pictureLook(), (Look{0.5, 14, 7, 1.03, 12}));
    EXPECT_EQ(PluginArtwork(plugin("p"), 200, false, false, true).pictureLook(), (Look{0, 14, 7, 1.03, 6}));
}

TEST(ArtworkBackdropRules, OpacityAndToneFollowTheScheme) {
    EXPECT_EQ(ArtworkBackdrop::imageOpacity(ColorScheme::dark, true), 0.7);
    EXPECT_EQ(ArtworkBackdrop::imageOpacity(ColorScheme::dark, false), 0.55);
    EXPECT_EQ(ArtworkBackdrop::imageOpacity(ColorScheme::light, true), 0.42);
    EXPECT_EQ(ArtworkBackdrop::imageOpacity(ColorScheme::light, false), 0.32);
    EXPECT_EQ(ArtworkBackdrop::saturation(ColorScheme::dark), 1.35);
    EXPECT_EQ(ArtworkBackdrop::saturation(ColorScheme::light), 1.15);
    EXPECT_EQ(ArtworkBackdrop::whiteWash(ColorScheme::dark), 0.0);
    EXPECT_EQ(ArtworkBackdrop::whiteWash(ColorScheme::light), 0.3);
    EXPECT_EQ(ArtworkBackdrop::depthStops(ColorScheme::dark), (ArtworkBackdrop::Depth{0.78, 0.4}));
    EXPECT_EQ(ArtworkBackdrop::depthStops(ColorScheme::light), (ArtworkBackdrop::Depth{0.16, 0.07}));
    EXPECT_EQ(ArtworkBackdrop::bottomFade(ColorScheme::dark), 0.55);
    EXPECT_EQ(ArtworkBackdrop::bottomFade(ColorScheme::light), 0.45);

    // The blur spreads colour but keeps a uniform picture as it is, edges included.
    QImage flat(20, 20, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(10, 200, 30));
    EXPECT_EQ(ArtworkBackdrop::blurred(flat, 6).pixelColor(0, 0), QColor(10, 200, 30));
    QImage dot(21, 21, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::black);
    dot.setPixelColor(10, 10, Qt::white);
    EXPECT_GT(qRed(ArtworkBackdrop::blurred(dot, 4).pixel(12, 10)), 0);
}

TEST(PluginArtworkPlaceholderRules, RoomDecidesWhatIsShown) {
    PluginArtworkPlaceholder small({"EQ"}, 79);
    EXPECT_EQ(small.symbolSize(), 26);
    EXPECT_EQ(small.spacing(), 0);
    EXPECT_FALSE(small.showsTitle());
    PluginArtworkPlaceholder medium({"EQ"}, 80);
    EXPECT_EQ(medium.symbolSize(), 56);
    EXPECT_EQ(medium.spacing(), 12);
    EXPECT_TRUE(medium.showsTitle());
    EXPECT_FALSE(medium.showsNote());
    PluginArtworkPlaceholder large({"EQ"}, 170);
    EXPECT_TRUE(large.showsNote());
    EXPECT_EQ(PluginArtworkPlaceholder::note(), QStringLiteral("Noch kein Interface-Bild"));

    PluginArtworkPlaceholder none({}, 120);
    EXPECT_EQ(none.category(), PluginCategory::effect);
    EXPECT_EQ(none.title(), QStringLiteral("Effekt"));
    EXPECT_EQ(none.symbol(), "waveform");
    PluginArtworkPlaceholder unknown({"Granular", "EQ"}, 120);
    EXPECT_EQ(unknown.category(), PluginCategory::other);
    PluginArtworkPlaceholder first({"Dynamics", "EQ"}, 120);
    EXPECT_EQ(first.category(), PluginCategory::dynamics);
    EXPECT_EQ(first.symbol(), "dial.medium");
    EXPECT_EQ(first.palette(ColorScheme::dark), CategoryPalette::forCategory(PluginCategory::dynamics, true));
}

TEST_F(Artwork, ListRowsAreThumbnailsOfAFixedSize) {
    PluginListArtwork compact(plugin("p"), true, {}, {});
    EXPECT_EQ(compact.width(), 88);
    EXPECT_EQ(compact.height(), 52);
    EXPECT_TRUE(compact.artwork().thumbnail());
    EXPECT_FALSE(compact.artwork().backdrop());
    EXPECT_EQ(compact.artwork().pixelSize(), 256);
    EXPECT_EQ(compact.clickID(), "p");
    PluginListArtwork regular(plugin("p"), false, {}, {}, std::string("row-7"));
    EXPECT_EQ(regular.width(), 112);
    EXPECT_EQ(regular.height(), 64);
    EXPECT_EQ(regular.clickID(), "row-7");

    PluginListArtworkWidget widget(store, regular);
    EXPECT_EQ(widget.size(), QSize(112, 64));
    EXPECT_EQ(widget.toolTip(), QStringLiteral("Doppelklick für Details \u00B7 Dreifachklick zum Einfügen"));
}

TEST_F(Artwork, DoubleClicksOpenDetailsAndTripleClicksInsert) {
    int details = 0;
    int inserts = 0;
    PluginListArtwork row(
        plugin("p"), false, [&] { ++details; }, [&] { ++inserts; });
    row.click(1, Qt::NoModifier);
    EXPECT_EQ(details + inserts, 0);
    row.click(2, Qt::NoModifier);
    EXPECT_EQ(details, 1);
    row.click(3, Qt::NoModifier);
    EXPECT_EQ(inserts, 1);
    row.click(2, Qt::ShiftModifier);
    row.click(3, Qt::MetaModifier);
    row.click(2, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(details, 1);
    EXPECT_EQ(inserts, 1);

    PluginListArtworkWidget widget(store, row);
    widget.show();
    // At the event's own time in milliseconds.
    auto press = [&](QEvent::Type type, quint64 at) {
        QMouseEvent event(type, QPointF(10, 10), widget.mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(at);
        QApplication::sendEvent(&widget, &event);
    };
    // Qt reports press, double click, press for a quick run of three.
    press(QEvent::MouseButtonPress, 5'000);
    press(QEvent::MouseButtonDblClick, 5'100);
    EXPECT_EQ(details, 2);
    press(QEvent::MouseButtonPress, 5'200);
    EXPECT_EQ(inserts, 2);
    // A press after the double-click interval starts a new run, however fast it arrives.
    press(QEvent::MouseButtonPress, 9'000);
    press(QEvent::MouseButtonDblClick, 9'100);
    EXPECT_EQ(details, 3);
    EXPECT_EQ(inserts, 2);
}

namespace {

// A store whose decodes come back a turn later without touching the store again, as the real
// store's do, so a test can let the store go while a decode is under way.
class VanishingStore final : public PluginArtworkStore {
public:
    PluginDetails details(const std::string&) const override { return gallery({image("cover.png")}); }
    std::vector<std::string> categories(const Plugin&) const override { return {}; }
    QImage cachedImage(const std::string&, int, bool) const override { return {}; }
    QCoro::Task<QImage> loadImage(PluginImage, int) override {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return QImage();
    }
    QImage displayedArtwork(const PluginDetails&, int) override {
        ++*fallbacks;
        return {};
    }
    std::shared_ptr<int> fallbacks = std::make_shared<int>(0);
};

} // namespace

TEST_F(Artwork, ALoadWhoseStoreWentAwayDuringTheDecodeEndsWithoutIt) {
    auto vanishing = std::make_unique<VanishingStore>();
    const auto fallbacks = vanishing->fallbacks;
    const PluginArtwork artwork(plugin("p"), 120);
    const auto rendered = artwork.render(*vanishing, std::nullopt);
    ASSERT_EQ(rendered.content, Content::loading);
    auto load = artwork.load(*vanishing, rendered);
    vanishing.reset();
    const auto loaded = QCoro::waitFor(std::move(load));
    EXPECT_FALSE(loaded.has_value());
    EXPECT_EQ(*fallbacks, 0); // the freed store was not asked for a fallback picture
}
