// Covers from the plug-ins' own bundles after a scan's merge: which plug-ins get one, what is
// stored, and the hand-over of batches to the UI thread in virtual time.

#include "Orrelin/Store/ScanTesting.h"
#include "Orrelin/Store/StoreFixture.h"

#include <gmock/gmock.h>
#include <mutex>

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class StoreScanPreviewsTest : public StoreTest {
protected:
    StoreScanPreviewsTest() {
        services.scanWalker = walker;
        // Every bundle ships a picture unless the test says otherwise; reading takes virtual time.
        services.readLocalArtwork = [this](const Plugin& plugin,
                                           std::stop_token) -> std::optional<LocalArtworkData> {
            std::lock_guard lock(mutex);
            read.push_back(plugin.name);
            clock.advance(std::chrono::seconds(secondsPerRead));
            if (read.size() == jumpAfter)
                clock.advance(std::chrono::seconds(20));
            if (withoutPicture.contains(plugin.name))
                return std::nullopt;
            return LocalArtworkData{plugin.installations[0].path + "/Contents/Resources/UI Preview.png",
                                    pngBytes()};
        };
    }

    // Opens a store over the plug-ins and scans them unchanged, recording the progress texts and
    // the library assignments from the start of the previews on.
    Store& scanOver(const Library& library) {
        walker->active.plugins = library.plugins;
        writeLibrary(library);
        Store& s = open();
        QObject::connect(&s.scans(), &ScanCoordination::scanProgressChanged, [this, &s] {
            progress.push_back(s.scans().scanProgress());
            if (s.scans().scanProgress().starts_with("Lokale Interface-Vorschauen"))
                previewing = true;
        });
        QObject::connect(&s, &Store::changed, [this](Store::Property property) {
            if (property == Store::Property::library && previewing)
                ++assignments;
        });
        EXPECT_TRUE(finishOnNestedLoop(s.scan({}, 20)));
        return s;
    }

    std::shared_ptr<ScriptedWalker> walker = std::make_shared<ScriptedWalker>();
    std::mutex mutex;
    std::vector<std::string> read;
    std::set<std::string> withoutPicture;
    int secondsPerRead = 0;
    std::size_t jumpAfter = 0;
    std::vector<std::string> progress;
    bool previewing = false;
    int assignments = 0;
};

TEST_F(StoreScanPreviewsTest, OnlyActivePluginsWithoutAStoredCoverGetTheirBundlePicture) {
    const Plugin plain = makePlugin("Plain");
    const Plugin hidden = makePlugin("Hidden");
    const Plugin archived = makePlugin("Archived");
    const Plugin hiddenMaker = makePlugin("Quiet", "Shy");
    const Plugin covered = makePlugin("Covered");
    const Plugin lostCover = makePlugin("Lost");
    Library library = libraryWith({plain, hidden, archived, hiddenMaker, covered, lostCover});
    library.details[hidden.id].visibility = LibraryVisibility::hidden;
    library.details[archived.id].visibility = LibraryVisibility::archived;
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"Shy", LibraryVisibility::hidden}};
    const std::string kept = Images::cacheImageData(pngBytes(), covered.id, folder);
    library.details[covered.id].setCover(PluginImage(kept, "Web"));
    library.details[lostCover.id].setCover(PluginImage("gone.png", "Web"));

    Store& s = scanOver(library);

    EXPECT_THAT(read, ElementsAre("Lost", "Plain"));
    const PluginDetails details = s.document().details(plain.id);
    ASSERT_TRUE(details.imageFile);
    EXPECT_TRUE(fs::exists(folder / "Images" / *details.imageFile));
    EXPECT_TRUE(details.imageFile->starts_with(plain.id + "-"));
    EXPECT_EQ(details.imageSource, "file:///Library/Audio/Plug-Ins/Components/Plain.component/Contents/"
                                   "Resources/UI%20Preview.png");
    EXPECT_EQ(s.document().details(covered.id).imageFile, kept);
    // The new picture is the cover; the entry of the missing file stays in the gallery.
    const PluginDetails lost = s.document().details(lostCover.id);
    ASSERT_TRUE(lost.imageFile);
    EXPECT_TRUE(lost.imageFile->starts_with(lostCover.id + "-"));
    ASSERT_TRUE(lost.images);
    std::vector<std::string> gallery;
    for (const PluginImage& image : *lost.images)
        gallery.push_back(image.file);
    EXPECT_THAT(gallery, ElementsAre("gone.png", *lost.imageFile));
    EXPECT_FALSE(s.document().details(hidden.id).imageFile);
    EXPECT_FALSE(s.document().details(hiddenMaker.id).imageFile);
    // The covers are saved with the scan.
    EXPECT_EQ(saved().details.at(plain.id).imageFile, details.imageFile);
}

TEST_F(StoreScanPreviewsTest, ACoverNamingTheImagesFolderOrItsParentIsNoStoredCover) {
    // The folder exists, so each of these references names something that is there, but no picture.
    fs::create_directories(folder / "Images");
    std::vector<Plugin> plugins;
    Library library;
    for (const std::string reference : {"", ".", "..", "/", "Images/"}) {
        plugins.push_back(makePlugin("Ref " + std::to_string(plugins.size())));
        library.details[plugins.back().id].imageFile = reference;
    }
    const std::vector<Plugin> listed = plugins;
    library.plugins = listed;

    Store& s = scanOver(library);

    EXPECT_EQ(read.size(), listed.size());
    for (const Plugin& plugin : listed) {
        const auto file = s.document().details(plugin.id).imageFile;
        ASSERT_TRUE(file) << plugin.name;
        EXPECT_TRUE(file->starts_with(plugin.id + "-")) << plugin.name;
    }
    PluginDetails details;
    details.images = std::vector<PluginImage>{PluginImage(""), PluginImage("."), PluginImage("..")};
    EXPECT_FALSE(s.images().hasArtwork(details));
}

TEST_F(StoreScanPreviewsTest, AStepShorterThanTheIntervalAppliesEverythingOnceAtTheEnd) {
    secondsPerRead = 1;
    Library library;
    for (int i = 0; i < 5; ++i)
        library.plugins.push_back(makePlugin("Plugin " + std::to_string(i)));
    Store& s = scanOver(library);

    EXPECT_THAT(progress,
                ElementsAre("Aktive Plugin-Verzeichnisse werden geprüft …",
                            "Lokale Interface-Vorschauen prüfen · 5 Produkte", "Bibliothek speichern …", ""));
    EXPECT_EQ(assignments, 1);
    for (const Plugin& plugin : library.plugins)
        EXPECT_TRUE(s.document().details(plugin.id).imageFile) << plugin.name;
}

TEST_F(StoreScanPreviewsTest, HandOverAfterTheIntervalShowsTheCountAndAnEmptyBatchChangesOnlyTheProgress) {
    jumpAfter = 37;
    Library library;
    for (int i = 1; i <= 120; ++i) {
        Plugin plugin = makePlugin("P" + std::to_string(1000 + i));
        library.plugins.push_back(plugin);
        withoutPicture.insert(plugin.name);
    }
    scanOver(library);

    EXPECT_THAT(progress, Contains("Lokale Vorschauen · 37 / 120 geprüft"));
    EXPECT_THAT(progress, Not(Contains("Lokale Vorschauen · 38 / 120 geprüft")));
    EXPECT_EQ(assignments, 0);
}

TEST_F(StoreScanPreviewsTest, PicturesFoundBeforeAHandOverAppearWithItAndTheRestAtTheEnd) {
    jumpAfter = 37;
    Library library;
    for (int i = 1; i <= 40; ++i)
        library.plugins.push_back(makePlugin("P" + std::to_string(1000 + i)));
    Store& s = scanOver(library);
    EXPECT_EQ(assignments, 2);
    for (const Plugin& plugin : library.plugins)
        EXPECT_TRUE(s.document().details(plugin.id).imageFile) << plugin.name;
}

} // namespace
} // namespace qel::test
