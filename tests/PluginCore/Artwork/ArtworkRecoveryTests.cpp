// The restore of pictures over real library folders: the two maps on disk, the previous library,
// the last capture report, and what the apply step does to the live library.

#include "PluginCore/Artwork/Recovery/ArtworkRecovery.h"
#include "PluginCore/Capture/AUCaptureBatchReport.h"
#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Support/Json.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

// The id comes from name and maker alone, so two calls with the same arguments describe the same
// product; the tests rely on that when they use the id as key into a library's details.
Plugin plugin(const std::string& name, const std::string& maker = "Acme Audio") {
    Plugin p;
    p.name = name;
    p.manufacturer = maker;
    p.id = Plugin::identity(name, maker);
    return p;
}

// Passed as an image's source, this text marks the picture as a capture that gets reviewed. A
// picture without it is left out of the review, as the last test shows with one.png.
const char* captureSource = "Automatische lokale AU-Interface-Aufnahme";

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and a
// review count of zero. State carries over only between several runs inside one test.
class ArtworkRecoveryTest : public ::testing::Test {
protected:
    test::TempDir folder;
    // Counts calls of the review made by checks(). A test that swaps in its own review function
    // does not raise it.
    int reviews = 0;

    // A picture counts as usable when its file holds "good"; a capture holding "LOGIN" shows a notice.
    ArtworkRecovery::Checks checks() {
        // Both functions capture the fixture, so the returned checks must not be used after it is
        // gone.
        ArtworkRecovery::Checks c;
        c.usable = [this](const PluginImage& image) {
            std::error_code error;
            // Only the last part of the stored file name is used, so the lookup stays within
            // Images whatever folder the name carries. The existence test comes first and reports
            // through the error code, so a missing picture is simply unusable and is not read.
            const fs::path file = folder / "Images" / fs::path(image.file).filename();
            return fs::exists(file, error) && test::readFile(file).find("good") != std::string::npos;
        };
        c.review = [this](std::string_view bytes) -> std::optional<std::string> {
            ++reviews;
            if (bytes.find("LOGIN") != std::string_view::npos)
                return std::string("Anmeldehinweis");
            // An empty optional means the review ran and found nothing. That differs from a review
            // that throws, which leaves no outcome behind.
            return std::nullopt;
        };
        return c;
    }
    void picture(const std::string& file, const std::string& content = "good") {
        folder.write("Images/" + file, content);
    }
    json::Value readMap(const char* name) { return json::parse(folder.read(name)); }
};

// Both maps are written even when there is nothing to put in them, readable and writable by the
// owner only. With no picture to give back, apply returns nothing instead of an equal copy of the
// library.
TEST_F(ArtworkRecoveryTest, AnEmptyFolderGivesEmptyMapsAndNoChange) {
    const Library empty;
    const auto result = ArtworkRecovery::run(empty, folder.path(), checks());
    EXPECT_EQ(folder.read(ArtworkRecovery::recoveryFileName), "{}");
    EXPECT_EQ(folder.read(ArtworkRecovery::reviewFileName), "{}");
    EXPECT_EQ(test::permissions(folder / ArtworkRecovery::recoveryFileName), 0600u);
    EXPECT_FALSE(ArtworkRecovery::apply(empty, empty, result));
}

// Three products go through one run: one is helped by the pool on disk, one by its own gallery,
// and one must come out untouched.
TEST_F(ArtworkRecoveryTest, GivesPooledPicturesBackAndPicksAUsableCover) {
    Library library;
    const Plugin lost = plugin("Lost"), missingCover = plugin("Missing Cover"), kept = plugin("Kept");
    library.plugins = {lost, missingCover, kept};
    // "Lost": its only picture file was deleted, the pool still knows a good one.
    library.details[lost.id].addImage(PluginImage("lost-gone.png"));
    picture("lost-pooled.png");
    // The pool file is an object from product key to an array of images. Each image carries its
    // source along, which is how the address can reappear on the restored cover further down.
    folder.write(ArtworkRecovery::recoveryFileName,
                 json::write(json::Value(json::Object{
                                 {ArtworkRecovery::productKey(lost),
                                  json::Value(json::Array{
                                      PluginImage("lost-pooled.png", "https://a.example/x.png").toJson()})}}),
                             json::Style::compact));
    // "Missing Cover": cover file gone, a later gallery picture is good.
    library.details[missingCover.id].addImage(PluginImage("mc-gone.png"));
    library.details[missingCover.id].addImage(PluginImage("mc-good.png"));
    picture("mc-good.png");
    // "Kept": a usable cover stays.
    library.details[kept.id].addImage(PluginImage("kept.png"));
    picture("kept.png");

    const auto result = ArtworkRecovery::run(library, folder.path(), checks());
    // The first argument is the live library, the second the one the run worked on. Passing the
    // same library for both stands for a restore during which the user changed nothing.
    const auto changed = ArtworkRecovery::apply(library, library, result);
    ASSERT_TRUE(changed);
    // Two pictures are expected: lost-gone.png, whose file is missing, and lost-pooled.png, added
    // from the pool and made the cover.
    const auto& lostDetails = changed->details.at(lost.id);
    EXPECT_EQ(lostDetails.imageFile, "lost-pooled.png");
    EXPECT_EQ(lostDetails.imageSource, "https://a.example/x.png");
    // Nothing is ever removed from a gallery.
    EXPECT_EQ(lostDetails.gallery().size(), 2u);
    EXPECT_EQ(changed->details.at(missingCover.id).imageFile, "mc-good.png");
    EXPECT_EQ(changed->details.at(kept.id).imageFile, "kept.png");
    // Comparing the complete details, not just the cover, shows that a product with a usable cover
    // gets no side changes at all.
    EXPECT_EQ(changed->details.at(kept.id), library.details.at(kept.id));
}

// The limit applies to the pool file only. Of 25 usable pictures the result still lists 25 for the
// product, while 20 are written to disk, so the cap cannot cost the library a picture it already
// has.
TEST_F(ArtworkRecoveryTest, AProductWithManyPicturesKeepsTwentyInThePool) {
    Library library;
    const Plugin owner = plugin("Many");
    library.plugins = {owner};
    for (int i = 0; i < 25; ++i) {
        const std::string file = "many-" + std::to_string(i) + ".png";
        picture(file);
        library.details[owner.id].addImage(PluginImage(file));
    }
    const auto result = ArtworkRecovery::run(library, folder.path(), checks());
    EXPECT_EQ(result.restored.at(owner.id).size(), 25u);
    EXPECT_EQ(
        readMap(ArtworkRecovery::recoveryFileName).at(ArtworkRecovery::productKey(owner)).asArray().size(),
        20u);
}

// With the placeholder maker or an empty one, the key is the product's own id. With a known maker
// the key differs from the id, so code that reads or writes the pool must go through productKey
// instead of using the id directly.
TEST_F(ArtworkRecoveryTest, UnknownMakersPoolOnlyUnderTheirOwnId) {
    for (const char* maker : {"Unbekannter Hersteller", ""}) {
        SCOPED_TRACE(maker);
        const Plugin p = plugin("Thing", maker);
        EXPECT_EQ(ArtworkRecovery::productKey(p), p.id);
    }
    EXPECT_NE(ArtworkRecovery::productKey(plugin("Thing")), plugin("Thing").id);
}

// The library under test has no details at all, so whatever picture turns up must have come from
// one of the two files written here.
TEST_F(ArtworkRecoveryTest, ThePreviousLibraryAndTheCaptureReportFeedThePool) {
    const Plugin fromPrevious = plugin("Previous"), empty = plugin("Bare"), captured = plugin("Captured"),
                 failed = plugin("Failed");
    Library previous;
    previous.plugins = {fromPrevious, empty};
    previous.details[fromPrevious.id].addImage(PluginImage("previous.png"));
    // The previous library is read from the same folder under its fixed name, so it has to be
    // written before the run.
    folder.write(LibraryFile::previousFileName, json::write(previous.toJson()));
    picture("previous.png");

    AUCaptureBatchReport report(3, Date());
    report.entries.push_back(AUBatchEntry(captured, AUBatchState::saved, "", "captured.png", std::nullopt));
    report.entries.push_back(AUBatchEntry(failed, AUBatchState::failed, "", "failed.png", std::nullopt));
    folder.write(ArtworkRecovery::captureReportFileName, json::write(report.toJson()));
    picture("captured.png");
    // The failed capture gets a good file on purpose: its picture is then left out because of the
    // entry's state and not because the file is unusable.
    picture("failed.png");

    Library library;
    library.plugins = {fromPrevious, empty, captured, failed};
    const auto result = ArtworkRecovery::run(library, folder.path(), checks());
    const auto changed = ArtworkRecovery::apply(library, library, result);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->details.at(fromPrevious.id).imageFile, "previous.png");
    EXPECT_EQ(changed->details.at(captured.id).imageFile, "captured.png");
    // A picture found through the capture report has no source of its own here, so it receives the
    // fixed restored source.
    EXPECT_EQ(changed->details.at(captured.id).imageSource, ArtworkRecovery::restoredSource);
    // A product without anything to restore gets no details entry, not even an empty one.
    EXPECT_FALSE(changed->details.contains(failed.id));
    const auto pool = readMap(ArtworkRecovery::recoveryFileName);
    // A library product without pictures still has its key in the pool, with an empty array. The
    // assertion on the key guards the lookup in the next line.
    ASSERT_TRUE(pool.contains(ArtworkRecovery::productKey(empty)));
    EXPECT_TRUE(pool.at(ArtworkRecovery::productKey(empty)).asArray().empty());
}

// The run rewrites the pool for the products of the library it is given. Both keys start with
// empty arrays, so membership in the library alone decides which one survives.
TEST_F(ArtworkRecoveryTest, ProductsThatLeftTheLibraryLeaveThePool) {
    const Plugin here = plugin("Here"), gone = plugin("Gone");
    folder.write(
        ArtworkRecovery::recoveryFileName,
        json::write(json::Value(json::Object{{ArtworkRecovery::productKey(here), json::Value::array()},
                                             {ArtworkRecovery::productKey(gone), json::Value::array()}}),
                    json::Style::compact));
    Library library;
    library.plugins = {here};
    ArtworkRecovery::run(library, folder.path(), checks());
    const auto pool = readMap(ArtworkRecovery::recoveryFileName);
    EXPECT_TRUE(pool.contains(ArtworkRecovery::productKey(here)));
    EXPECT_FALSE(pool.contains(ArtworkRecovery::productKey(gone)));
}

// login.png holds both "good" and "LOGIN", so it passes as usable and only the warning can cost it
// the cover. The cover then moves to fine.png, while the gallery keeps its three pictures.
TEST_F(ArtworkRecoveryTest, ACaptureWithANoticeIsWarnedAndLosesTheCover) {
    const Plugin owner = plugin("Synth");
    Library library;
    library.plugins = {owner};
    library.details[owner.id].addImage(PluginImage("login.png", std::string(captureSource)));
    library.details[owner.id].addImage(PluginImage("fine.png", std::string(captureSource)));
    picture("login.png", "good LOGIN");
    picture("fine.png");
    picture("big.png", std::string(6'000'000, 'g'));
    library.details[owner.id].addImage(PluginImage("big.png", std::string(captureSource)));

    const auto result = ArtworkRecovery::run(library, folder.path(), checks());
    EXPECT_EQ(reviews, 2); // the 6,000,000-byte capture is never read
    const auto changed = ArtworkRecovery::apply(library, library, result);
    ASSERT_TRUE(changed);
    const auto& details = changed->details.at(owner.id);
    EXPECT_EQ(details.imageFile, "fine.png");
    EXPECT_EQ(details.gallery().size(), 3u);
    for (const auto& image : details.gallery())
        EXPECT_EQ(image.reviewWarning.has_value(), image.file == "login.png") << image.file;
    const auto reviewed = readMap(ArtworkRecovery::reviewFileName);
    // Outcomes are stored under the file name: the warning text for a finding, an empty string for
    // a review without one. A picture that was not reviewed has no key, so an empty string and a
    // missing key mean different things.
    EXPECT_EQ(reviewed.at("login.png").asString(), "Anmeldehinweis");
    EXPECT_EQ(reviewed.at("fine.png").asString(), "");
    EXPECT_FALSE(reviewed.contains("big.png"));

    // A stored outcome, even an empty one, is never reviewed again.
    reviews = 0;
    // The second run gets the changed library but the same folder, so the review map written by
    // the first run is what keeps the count at zero.
    ArtworkRecovery::run(*changed, folder.path(), checks());
    EXPECT_EQ(reviews, 0);
}

// An exception from the review must not leave run, and it must not be stored as an outcome. The
// missing key makes the second run review shot.png again, which gives the count of one.
TEST_F(ArtworkRecoveryTest, AReviewThatFailsIsTriedAgainNextTime) {
    const Plugin owner = plugin("Synth");
    Library library;
    library.plugins = {owner};
    library.details[owner.id].addImage(PluginImage("shot.png", std::string(captureSource)));
    picture("shot.png");
    auto failing = checks();
    failing.review = [](std::string_view) -> std::optional<std::string> { throw std::runtime_error("time"); };
    ArtworkRecovery::run(library, folder.path(), failing);
    EXPECT_FALSE(readMap(ArtworkRecovery::reviewFileName).contains("shot.png"));
    ArtworkRecovery::run(library, folder.path(), checks());
    EXPECT_EQ(reviews, 1);
}

// Based on the snapshot alone, the cover would move from the missing old-gone.png to other.png.
// The live library has a different cover by then, so apply drops the change and returns nothing.
TEST_F(ArtworkRecoveryTest, ACoverPickedDuringTheRestoreIsLeftAlone) {
    const Plugin owner = plugin("Chosen");
    Library snapshot;
    snapshot.plugins = {owner};
    snapshot.details[owner.id].addImage(PluginImage("old-gone.png"));
    picture("other.png");
    snapshot.details[owner.id].addImage(PluginImage("other.png"));
    const auto result = ArtworkRecovery::run(snapshot, folder.path(), checks());

    Library live = snapshot;
    // No file is written for user.png. The choice is kept because it differs from the snapshot,
    // not because the picture was found usable.
    live.details[owner.id].setCover(PluginImage("user.png", std::string("https://user.example/u.png")));
    EXPECT_FALSE(ArtworkRecovery::apply(live, snapshot, result));
}

// The two files are bad in different ways: one is not JSON, the other is valid JSON but an array
// where an object is needed. Neither stops the run, and both are overwritten with proper maps.
TEST_F(ArtworkRecoveryTest, ACorruptPoolIsReadAsEmptyAndReplaced) {
    folder.write(ArtworkRecovery::recoveryFileName, "{not json");
    folder.write(ArtworkRecovery::reviewFileName, "[1,2]");
    const Plugin owner = plugin("One");
    Library library;
    library.plugins = {owner};
    library.details[owner.id].addImage(PluginImage("one.png"));
    picture("one.png");
    ArtworkRecovery::run(library, folder.path(), checks());
    EXPECT_EQ(
        readMap(ArtworkRecovery::recoveryFileName).at(ArtworkRecovery::productKey(owner)).asArray().size(),
        1u);
    EXPECT_EQ(folder.read(ArtworkRecovery::reviewFileName), "{}");
}

} // namespace
} // namespace qel
