// A lookup run that stores pictures: researched pictures from the local HTTPS server, bundle
// pictures, the reuse of a picture already stored, the report file and the recovery afterwards.

#include "Orrelin/Store/BundleArtwork.h"
#include "Orrelin/Store/StoreArtworkRecovery.h"
#include "PluginCore/Artwork/ImageLookupReport.h"
#include "PluginCore/Capture/BatchArtworkRules.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Web/ProductPage.h"
#include "StoreAwait.h"
#include "StoreFixture.h"
#include "support/LocalPageServer.h"

#include <QBuffer>
#include <QImage>
#include <fstream>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

std::string picturePNG(unsigned colour = 0xffe0c080) {
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            image.setPixel(x, y, ((x / 10 + y / 10) % 2) ? 0xff202020 : colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

const std::string cid = "0123456789ABCDEF0123456789ABCDEF";

class StoreLookupArtworkTest : public StoreTest {
protected:
    LocalPageServer server;
    TempDir plugins;
    std::map<std::string, std::vector<WebProduct>> found; // by plug-in name
    int researches = 0;

    void SetUp() override {
        services.research = [this](const Plugin& plugin, const std::string&, bool, ResearchSession*,
                                   std::stop_token) {
            ++researches;
            ProductResearchResult result;
            result.products = found[plugin.name];
            result.checkedPages = {server.address("/products")};
            return result;
        };
        services.lookupDownload = [this](const URL& url, std::stop_token stop) {
            return ProductPage::download(url, true, server.access(), stop).first;
        };
        services.readLocalArtwork = [](const Plugin& plugin, std::stop_token stop) {
            return BundleArtwork::readLocalArtwork(plugin, stop);
        };
    }

    // A plug-in whose VST 3 bundle ships a usable snapshot.
    Plugin withBundlePicture(const std::string& name) {
        Plugin plugin = makePlugin(name);
        const std::string bundle = name + ".vst3";
        plugins.write(bundle + "/Contents/Resources/Snapshots/" + cid + "_snapshot.png",
                      picturePNG(0xff40a0e0));
        plugin.installations = {Installation((plugins / bundle).string(), PluginFormat::vst3, "1.0",
                                             "com.acme." + Plugin::normalized(name),
                                             std::vector<std::string>{"x86_64"}, std::nullopt, cid)};
        return plugin;
    }

    WebProduct product(const std::string& name, const std::string& picturePath) {
        return WebProduct(name, std::nullopt, server.address(picturePath),
                          server.address("/products/" + name), std::nullopt, false);
    }

    void lookUp(std::vector<Plugin> list, bool imagesOnly = true) {
        LookupRequest request;
        request.plugins = std::move(list);
        request.automatic = true;
        request.imagesOnly = imagesOnly;
        bool done = false;
        [](Store& s, LookupRequest r, bool& flag) -> QCoro::Task<> {
            co_await s.performLookup(std::move(r));
            flag = true;
        }(*store, std::move(request), done);
        ASSERT_TRUE(settleUntil([&] { return done; }));
    }
};

TEST_F(StoreLookupArtworkTest, StoresCoversAndWritesTheReport) {
    server.put(LocalPageServer::shop, "/img/synth.png", picturePNG());
    server.put(LocalPageServer::shop, "/img/tiny.png", "not a picture");
    const Plugin synth = makePlugin("Synth"), synthMono = makePlugin("Pad"), tiny = makePlugin("Tiny");
    const Plugin bundled = withBundlePicture("Bundled");
    // A cover whose review found a sign-in screen: the bundle picture takes its place.
    const Plugin warned = withBundlePicture("Warned");
    found["Synth"] = {product("Synth", "/img/synth.png")};
    found["Pad"] = {product("Pad", "/img/synth.png")};
    found["Tiny"] = {product("Tiny", "/img/tiny.png")};

    Library library = libraryWith({synth, synthMono, tiny, bundled, warned});
    PluginImage login("login.png", std::string("Automatische lokale AU-Interface-Aufnahme"));
    login.reviewWarning = "Anmeldehinweis";
    library.details[warned.id].addImage(login);
    writeLibrary(library);
    fs::create_directories(folder / "Images");
    std::ofstream(folder / "Images/login.png", std::ios::binary) << picturePNG(0xff808080);
    open();

    lookUp({synth, synthMono, tiny, bundled, warned});
    settle(); // the looked-up library is on disk, so emptying it leaves it as the backup

    const Library after = store->document().library();
    EXPECT_EQ(after.details.at(synth.id).imageSource, server.address("/img/synth.png"));
    EXPECT_EQ(after.details.at(synth.id).imagePageSource, server.address("/products/Synth"));
    // The second plug-in with the same picture address reuses the stored file.
    EXPECT_EQ(after.details.at(synthMono.id).imageFile, after.details.at(synth.id).imageFile);
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/img/synth.png"), 1);
    EXPECT_FALSE(after.details.contains(tiny.id) && after.details.at(tiny.id).imageFile);
    EXPECT_TRUE(after.details.at(bundled.id).imageSource->starts_with("file://"));
    EXPECT_TRUE(after.details.at(warned.id).imageSource->starts_with("file://"));
    EXPECT_EQ(researches, 3); // the bundle pictures spare an images-only research

    const auto report = ImageLookupReport::fromJson(json::parse(readFile(folder / "last-image-lookup.json")));
    EXPECT_EQ(test::permissions(folder / "last-image-lookup.json"), 0600u);
    ASSERT_EQ(report.entries.size(), 5u);
    std::map<std::string, ImageLookupEntry> byName;
    for (const auto& entry : report.entries)
        byName[entry.name] = entry;
    EXPECT_EQ(byName["Synth"].state, ImageLookupState::saved);
    EXPECT_EQ(byName["Synth"].message, "Produktbild automatisch lokal gespeichert.");
    EXPECT_EQ(byName["Tiny"].state, ImageLookupState::failed);
    EXPECT_EQ(byName["Tiny"].message,
              "Bild nicht gespeichert: Bild ist zu klein, leer oder kein brauchbares Produktbild.");
    EXPECT_EQ(byName["Bundled"].state, ImageLookupState::saved);
    EXPECT_EQ(byName["Warned"].state, ImageLookupState::saved);
    EXPECT_EQ(byName["Warned"].message,
              "Lokale VST3-Interface-Vorschau gespeichert · für alle Formate dieses Produkts.");
    EXPECT_FALSE(report.cancelled.value_or(true));

    // The library loses its picture references; the restore gives them back from the pool.
    Library emptied = after;
    for (auto& [id, details] : emptied.details)
        details = PluginDetails();
    store->document().commit(emptied, after);
    bool restored = false;
    [](Store& s, bool& flag) -> QCoro::Task<> {
        co_await StoreArtworkRecovery::restoreAvailableArtwork(s, nullptr);
        flag = true;
    }(*store, restored);
    ASSERT_TRUE(settleUntil([&] { return restored; }));
    EXPECT_EQ(store->document().details(synth.id).imageFile, after.details.at(synth.id).imageFile);
    EXPECT_EQ(store->document().details(bundled.id).imageFile, after.details.at(bundled.id).imageFile);
}

TEST_F(StoreLookupArtworkTest, AUsableCoverIsKept) {
    server.put(LocalPageServer::shop, "/img/synth.png", picturePNG());
    const Plugin synth = makePlugin("Synth");
    found["Synth"] = {product("Synth", "/img/synth.png")};
    Library library = libraryWith({synth});
    library.details[synth.id].addImage(PluginImage("mine.png", std::string("https://user.example/mine.png")));
    writeLibrary(library);
    fs::create_directories(folder / "Images");
    std::ofstream(folder / "Images/mine.png", std::ios::binary) << picturePNG(0xff30c030);
    open();
    lookUp({synth}, false);
    EXPECT_EQ(store->document().details(synth.id).imageFile, "mine.png");
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/img/synth.png"), 0);
    ASSERT_TRUE(store->research().imageLookupReport());
    EXPECT_EQ(store->research().imageLookupReport()->entries.at(0).message, "Vorhandenes Bild beibehalten.");
}

// The folder of pictures is deleted while the program is closed. The recovery pool names files
// only, so the restore has nothing to give back and keeps every reference; the pictures return
// from their sources, the maker's page and the bundle, at the next lookup, which no longer counts
// the lost covers.
TEST_F(StoreLookupArtworkTest, AfterTheImagesFolderIsDeletedTheNextLookupBringsThePicturesBack) {
    server.put(LocalPageServer::shop, "/img/synth.png", picturePNG());
    const Plugin synth = makePlugin("Synth");
    const Plugin bundled = withBundlePicture("Bundled");
    found["Synth"] = {product("Synth", "/img/synth.png")};
    writeLibrary(libraryWith({synth, bundled}));
    open();
    lookUp({synth, bundled});
    const Library first = store->document().library();
    ASSERT_TRUE(first.details.at(synth.id).imageFile && first.details.at(bundled.id).imageFile);

    // Deleted while the program is closed.
    store.reset();
    fs::remove_all(folder / "Images");
    open();
    bool restored = false;
    [](Store& s, bool& flag) -> QCoro::Task<> {
        co_await StoreArtworkRecovery::restoreAvailableArtwork(s, nullptr);
        flag = true;
    }(*store, restored);
    ASSERT_TRUE(settleUntil([&] { return restored; }));
    EXPECT_EQ(store->document().library().details, first.details);
    const json::Value pool = json::parse(readFile(folder / "artwork-recovery.json"));
    EXPECT_TRUE(pool.find(batchartwork::artworkProductKey(synth)));

    lookUp({synth, bundled});
    for (const Plugin& plugin : {synth, bundled}) {
        const PluginDetails details = store->document().details(plugin.id);
        ASSERT_TRUE(details.imageFile) << plugin.name;
        EXPECT_TRUE(StoreArtworkRecovery::usableCachedArtwork(PluginImage(*details.imageFile), folder))
            << plugin.name;
        EXPECT_EQ(saved().details.at(plugin.id).imageFile, details.imageFile) << plugin.name;
    }
    EXPECT_EQ(server.hits(LocalPageServer::shop, "/img/synth.png"), 2);
    EXPECT_EQ(store->document().details(synth.id).imageSource, server.address("/img/synth.png"));
    EXPECT_TRUE(store->document().details(bundled.id).imageSource->starts_with("file://"));
}

} // namespace
} // namespace qel::test
