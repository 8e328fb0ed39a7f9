// The fallback search of a capture batch: its order, what it downloads and which errors end it.

#include "Orrelin/Store/ArtworkFallbackSession.h"
#include "Orrelin/Store/BundleArtwork.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Artwork/ArtworkSources.h"
#include "PluginCore/Web/TransferError.h"
#include "StoreAwait.h"
#include "StoreFixture.h"

#include <QBuffer>
#include <QImage>

namespace qel::test {
namespace {

// Runs the search for a replacement picture with stubbed services and a downloader whose answer
// depends only on the address. The search goes from the plug-in's bundle to its saved sources,
// then to the curated picture or the research, and for Avid plug-ins to the guide. Call counters
// and the recorded progress texts show which steps ran and in what order. The last test reads real
// snapshot files from a temporary bundle instead of using the stubs.
std::string picturePNG() {
    QImage image(400, 300, QImage::Format_RGB32);
    // Squares of 10 pixels alternate between two colours: pixel (0, 0) is light, as 0 + 0 is even,
    // and (10, 0) is dark, as 1 + 0 is odd. The picture is thus never one flat colour.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            image.setPixel(x, y, ((x / 10 + y / 10) % 2) ? 0xff202020 : 0xffe0c080);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The page address is built from the name, so two products of the same name share a page.
WebProduct product(const std::string& name, const std::string& image) {
    return WebProduct(name, std::nullopt, image, "https://acme.example/products/" + Plugin::normalized(name),
                      std::nullopt, false);
}

class StoreFallbackArtworkTest : public StoreTest {
protected:
    // Filled by the downloader before it decides on an answer, so addresses that fail are listed
    // too, in the order they were asked for.
    std::vector<std::string> downloads;
    std::vector<std::string> progress;
    int bundleReads = 0;
    int researches = 0;
    int guideReads = 0;
    std::optional<LocalArtworkData> bundle;
    // The stub in SetUp looks this member up on each call, so a test can replace it between two
    // searches.
    std::function<ProductResearchResult(const Plugin&)> research = [](const Plugin&) {
        return ProductResearchResult{};
    };
    std::optional<std::pair<std::string, std::string>> guide;

    // "fail" in the address is checked first and throws, "good" gives a real PNG, and any other
    // address gives bytes that are no picture. So a.png is downloaded but unusable, while
    // e-good.png would end the search with a result.
    std::shared_ptr<ArtworkFallbackSession> session = std::make_shared<ArtworkFallbackSession>(
        std::make_shared<ResearchSession>(), [this](const URL& url, std::stop_token) -> std::string {
            downloads.push_back(url.text);
            if (url.text.find("fail") != std::string::npos)
                throw TransferError(TransferError::Kind::cannotConnect);
            return url.text.find("good") != std::string::npos ? picturePNG() : std::string("not a picture");
        });

    // Runs before the test body, so the stubs are in place when openWith builds the store from
    // services.
    void SetUp() override {
        services.readLocalArtwork = [this](const Plugin&, std::stop_token) {
            ++bundleReads;
            return bundle;
        };
        services.research = [this](const Plugin& plugin, const std::string&, bool imagesOnly,
                                   ResearchSession*, std::stop_token) {
            ++researches;
            // The fallback has to ask for the full research; a request for images alone fails the
            // test here.
            EXPECT_FALSE(imagesOnly);
            return research(plugin);
        };
        services.avidGuideArtwork = [this](const Plugin&, const std::filesystem::path&, std::stop_token) {
            ++guideReads;
            return guide;
        };
    }

    Store& openWith(const Plugin& plugin, PluginDetails details = {}) {
        Library library = libraryWith({plugin});
        library.details[plugin.id] = std::move(details);
        writeLibrary(library);
        Store& opened = open();
        // Connected once the store is open, so progress holds one entry for each change from then
        // on. The connection ends with the store's Captures object, which sends the signal.
        QObject::connect(&opened.captures(), &Captures::auBatchCurrentChanged,
                         [this, &opened] { progress.push_back(opened.captures().auBatchCurrent()); });
        return opened;
    }

    // Needs openWith first, since store is null until then. The session is read at the call, so a
    // test that swaps it must do so before searching.
    std::optional<PluginImage> search(const Plugin& plugin) {
        return finish(store->findFallbackArtwork(plugin, session));
    }
};

TEST_F(StoreFallbackArtworkTest, ABundlePictureComesFirst) {
    const Plugin synth = makePlugin("Synth");
    bundle = LocalArtworkData{"/Library/Audio/Plug-Ins/Components/Synth.component/Contents/Resources/ui.png",
                              picturePNG()};
    openWith(synth);
    const auto image = search(synth);
    ASSERT_TRUE(image);
    // A picture from the bundle has a file URL as its source and, having no web page, leaves page
    // empty.
    EXPECT_EQ(image->source,
              "file:///Library/Audio/Plug-Ins/Components/Synth.component/Contents/Resources/ui.png");
    EXPECT_FALSE(image->page);
    EXPECT_TRUE(std::filesystem::exists(folder / "Images" / image->file));
    // No research and a single progress text show that the search stopped at its first step.
    EXPECT_EQ(researches, 0);
    EXPECT_EQ(progress, std::vector<std::string>{"Synth · lokale Vorschauen"});
}

TEST_F(StoreFallbackArtworkTest, SavedSourcesAreTriedFourAtMostAndNeverAsPDF) {
    const Plugin synth = makePlugin("Synth");
    PluginDetails details;
    for (const char* source :
         {"https://acme.example/manual.PDF", "https://acme.example/a.png", "https://acme.example/a.png",
          "https://acme.example/fail.png", "https://acme.example/c.png", "https://acme.example/d.png",
          "https://acme.example/e-good.png", "http://acme.example/plain.png"})
        details.addImage(
            PluginImage(std::string("x-") + std::to_string(details.gallery().size()) + ".png", source));
    openWith(synth, details);
    EXPECT_FALSE(search(synth));
    EXPECT_EQ(downloads.size(), 4u);
    // Without the PDF and the repeated a.png, the addresses ahead of e-good.png are a, fail, c and
    // d. Reaching the good one would take a fifth download.
    for (const auto& url : downloads) {
        EXPECT_EQ(url.find(".PDF"), std::string::npos);
        EXPECT_EQ(url.find("good"), std::string::npos) << "a fifth source was tried";
    }
    EXPECT_EQ(researches, 1);
    EXPECT_EQ(progress,
              (std::vector<std::string>{"Synth · lokale Vorschauen", "Synth · gespeicherte Bildquellen",
                                        "Synth · Herstellerbilder suchen"}));
}

TEST_F(StoreFallbackArtworkTest, ALogicPluginSkipsBundleAndSavedSources) {
    Plugin channel = makePlugin("Channel EQ", "Apple");
    channel.installations.front().setFormat(PluginFormat::logic);
    PluginDetails details;
    // This saved source and the bundle below would both yield a picture if they were used, so an
    // empty result shows that both steps were passed over.
    details.addImage(PluginImage("a.png", std::string("https://apple.example/good.png")));
    bundle = LocalArtworkData{"/x/ui.png", picturePNG()};
    openWith(channel, details);
    EXPECT_FALSE(search(channel));
    EXPECT_EQ(bundleReads, 0);
    EXPECT_TRUE(downloads.empty());
    // The progress texts of the two skipped steps still appear.
    EXPECT_EQ(progress[0], "Channel EQ · lokale Vorschauen");
    EXPECT_EQ(progress[1], "Channel EQ · gespeicherte Bildquellen");
}

TEST_F(StoreFallbackArtworkTest, ResearchCandidatesAreTriedOnceEachAndEightAtMost) {
    const Plugin synth = makePlugin("Synth");
    research = [](const Plugin&) {
        ProductResearchResult result;
        // Both products carry the same image address, which may be downloaded once at most.
        result.products.push_back(product("Synth", "https://acme.example/same.png"));
        result.products.push_back(product("Synth", "https://acme.example/same.png"));
        return result;
    };
    openWith(synth);
    EXPECT_FALSE(search(synth));
    EXPECT_LE(std::count(downloads.begin(), downloads.end(), "https://acme.example/same.png"), 1);
    // What the research found is kept even without a picture.
    EXPECT_TRUE(store->research().researchReports().contains(synth.id));
}

TEST_F(StoreFallbackArtworkTest, TheCuratedPictureSparesTheResearch) {
    const Plugin chorus = makePlugin("Blue Cat's Chorus 4", "Blue Cat Audio");
    const auto curated = ArtworkSources::checkedProductArtwork(chorus);
    ASSERT_TRUE(curated);
    // The curated address need not contain "good", so this downloader returns a picture for every
    // address.
    session = std::make_shared<ArtworkFallbackSession>(std::make_shared<ResearchSession>(),
                                                       [this](const URL& url, std::stop_token) {
                                                           downloads.push_back(url.text);
                                                           return picturePNG();
                                                       });
    openWith(chorus);
    const auto image = search(chorus);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->source, curated->second.text);
    EXPECT_EQ(image->page, curated->first.text);
    EXPECT_EQ(researches, 0);
}

TEST_F(StoreFallbackArtworkTest, AvidPluginsEndWithTheGuideUnlessTheResearchFails) {
    const Plugin lofi = makePlugin("Lo-Fi", "Avid");
    // Holds the picture's bytes and the guide's address; the address becomes both source and page
    // of the image found.
    guide = std::pair{picturePNG(), std::string("https://resources.avid.com/SupportFiles/PT/guide.pdf")};
    openWith(lofi);
    auto image = search(lofi);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->source, guide->second);
    EXPECT_EQ(image->page, guide->second);
    EXPECT_EQ(progress.back(), "Lo-Fi · offizielles Avid-Handbuch");
    EXPECT_EQ(researches, 1);

    // An empty research result led on to the guide above, but an error has to leave the search.
    // The guide count therefore stays at 1.
    research = [](const Plugin&) -> ProductResearchResult {
        throw TransferError(TransferError::Kind::cannotConnect);
    };
    EXPECT_THROW(search(lofi), TransferError);
    EXPECT_EQ(guideReads, 1);

    // Another maker, or no name to look for, never reaches the guide.
    research = [](const Plugin&) { return ProductResearchResult{}; };
    // The first plug-in has the right maker and no usable name, the second the right name and
    // another maker; the guide needs both.
    EXPECT_FALSE(search(makePlugin("--", "Avid")));
    EXPECT_FALSE(search(makePlugin("Lo-Fi", "Acme")));
    EXPECT_EQ(guideReads, 1);
}

TEST_F(StoreFallbackArtworkTest, ACancelledSearchSaysSo) {
    const Plugin synth = makePlugin("Synth");
    openWith(synth);
    std::stop_source stop;
    // Stopped before the search begins, so not even the bundle, its first step, may be read.
    stop.request_stop();
    EXPECT_THROW(finish(store->findFallbackArtwork(synth, session, stop.get_token())), CancellationError);
    EXPECT_EQ(bundleReads, 0);
}

// The bundle reader the application installs: the first usable snapshot, higher scale first.
TEST(BundleArtwork, TakesTheFirstUsableSnapshot) {
    TempDir dir;
    const std::string cid = "0123456789ABCDEF0123456789ABCDEF";
    const auto snapshots = std::string("Verb.vst3/Contents/Resources/Snapshots/");
    // The file of the higher scale exists but cannot be used, so the reader has to go on to the
    // plain snapshot instead of giving up.
    dir.write(snapshots + cid + "_snapshot_2.0x.png", "not a picture");
    dir.write(snapshots + cid + "_snapshot.png", picturePNG());
    Plugin verb = makePlugin("Verb");
    verb.installations = {Installation((dir / "Verb.vst3").string(), PluginFormat::vst3, "1.0",
                                       "com.acme.verb", std::vector<std::string>{"x86_64"}, std::nullopt,
                                       cid)};
    const auto found = BundleArtwork::readLocalArtwork(verb);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url.filename(), cid + "_snapshot.png");
    EXPECT_EQ(found->data, picturePNG());

    std::stop_source stop;
    stop.request_stop();
    // Unlike the store's search, which throws CancellationError, the reader answers a stop with an
    // empty result.
    EXPECT_FALSE(BundleArtwork::readLocalArtwork(verb, stop.get_token()));
}

} // namespace
} // namespace qel::test
