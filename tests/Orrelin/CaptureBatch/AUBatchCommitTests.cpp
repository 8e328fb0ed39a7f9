// The commits of the capture batch on real picture files: a row is "saved" only once the writer
// has stored the library, pictures are committed in the order they were taken, a refused save
// leaves the library as it was, and the sharing of existing pictures within a product.

#include "Orrelin/CaptureBatch/AUBatchCommit.h"
#include "Orrelin/CaptureBatch/BatchFixture.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

class AUBatchCommitTest : public BatchTest {
protected:
    // A report with one waiting row per picture, as the run leaves them.
    void waiting(Store& s, const std::vector<std::pair<Plugin, std::string>>& photos,
                 std::optional<std::string> warning = std::nullopt) {
        // The expected total equals the number of pictures, so the report has exactly one row for
        // each.
        AUCaptureBatchReport report(static_cast<std::int64_t>(photos.size()), Date{});
        for (const auto& [plugin, file] : photos) {
            // Picture and row are added in the same pass, so before a commit the photo at index i
            // belongs to row i. Tests rely on this when they reach into buffer.photos.
            buffer.put(plugin.id, PluginImage(file, "Automatische lokale AU-Interface-Aufnahme · heute"));
            report.entries.emplace_back(plugin, AUBatchState::pending,
                                        "Interface aufgenommen; wird im nächsten Zwischenstand gespeichert.",
                                        file, warning);
        }
        s.captures().setAUBatchReport(report);
    }
    bool commit(Store& s, std::set<std::string> forced = {}, bool replacingWeb = true) {
        return AUBatchCommit::commit(s, buffer, replacingWeb, baselines, forced);
    }
    // Needs a report, so waiting() must have run first; a row beyond the end throws through at().
    AUBatchState state(Store& s, std::size_t row) {
        return s.captures().auBatchReport()->entries.at(row).state;
    }

    AUBatchBuffer buffer;
    // No test here fills this, so the commits start without a recorded earlier state for the
    // plug-ins.
    std::map<std::string, PluginDetails> baselines;
    // The two names differ only in their last word, and the tests depend on both counting as one
    // product.
    Plugin mono = named("Wide Chorus Mono");
    Plugin stereo = named("Wide Chorus Stereo");
};

TEST_F(AUBatchCommitTest, ARowIsSavedOnlyAfterTheLibraryFileWasWritten) {
    Store& s = open();
    s.document().setLibrary(libraryWith({mono}));
    waiting(s, {{mono, storedPicture("a.png")}}, "Fenster war verdeckt.");
    // True means that the commit was accepted, not that it is on disk. The picture has left the
    // buffer by then, and the pending write counter stands at 1 until settle() lets the writer
    // finish.
    ASSERT_TRUE(commit(s));
    EXPECT_EQ(state(s, 0), AUBatchState::pending); // handed to the writer, not yet on disk
    EXPECT_EQ(buffer.writesPending(), 1);
    EXPECT_TRUE(buffer.photos.empty());
    settle();
    EXPECT_EQ(state(s, 0), AUBatchState::saved);
    // The warning given to waiting() is kept and appended to the fixed text. Such a warning on the
    // row does not stop the picture from being saved.
    EXPECT_EQ(
        s.captures().auBatchReport()->entries[0].message,
        "Produktbild lokal gespeichert und dem Plugin zugeordnet. Vorschau bei Bedarf prüfen. Fenster war "
        "verdeckt.");
    EXPECT_EQ(saved().details.at(mono.id).imageFile, "a.png");
    EXPECT_EQ(buffer.writesPending(), 0);
}

TEST_F(AUBatchCommitTest, AFailedWriteMarksTheRowsFailedAndStopsTheBatch) {
    Store& s = open();
    s.document().setLibrary(libraryWith({mono}));
    TaskHandle task;
    // The test keeps its handle to the task, through which it later sees that the failed write
    // cancelled the batch.
    s.captures().setAUBatchTask(task);
    waiting(s, {{mono, storedPicture("a.png")}});
    failWrites = true;
    // The commit still returns true, because the write fails only later. The failure shows up in
    // the rows, the stop reason and the buffer once settle() has run.
    ASSERT_TRUE(commit(s));
    settle();
    const auto& report = s.captures().auBatchReport();
    EXPECT_EQ(report->entries[0].state, AUBatchState::failed);
    EXPECT_EQ(report->entries[0].message,
              "Bibliothek konnte nicht gespeichert werden; Sammelaufnahme beendet.");
    EXPECT_EQ(report->stopReason, "Bibliothek konnte nicht gespeichert werden.");
    EXPECT_TRUE(buffer.failed);
    EXPECT_TRUE(task.isCancelled());
    ASSERT_TRUE(s.notices().problem());                   // the writer's own message
    EXPECT_TRUE(fs::exists(folder / "Images" / "a.png")); // still in the library in memory
}

TEST_F(AUBatchCommitTest, PicturesOfOneProductAreCommittedInTheOrderTheyWereTaken) {
    // The library lists mono before stereo in both rounds, so a winner that changes with the
    // rounds can only come from the order of the pictures.
    for (bool stereoFirst : {false, true}) {
        Store& s = open();
        s.document().setLibrary(libraryWith({mono, stereo}));
        buffer.photos.clear();
        // Both files are stored anew in each round, since the round before removed the losing one.
        const std::string a = storedPicture("mono.png");
        const std::string b = storedPicture("stereo.png");
        if (stereoFirst)
            waiting(s, {{stereo, b}, {mono, a}});
        else
            waiting(s, {{mono, a}, {stereo, b}});
        // Both plug-ins are forced, and the later picture must still give way to the earlier one.
        ASSERT_TRUE(commit(s, {mono.id, stereo.id}));
        settle();
        // In the first round mono.png comes first, becomes the cover of both plug-ins, and
        // stereo.png is deleted; in the second round it is the other way round.
        const std::string winner = stereoFirst ? b : a;
        EXPECT_EQ(s.document().details(mono.id).imageFile, winner);
        EXPECT_EQ(s.document().details(stereo.id).imageFile, winner);
        // The second picture finds a cover that changed since the baseline: kept out, file removed.
        EXPECT_EQ(state(s, 0), AUBatchState::saved);
        EXPECT_EQ(state(s, 1), AUBatchState::skipped);
        EXPECT_EQ(s.captures().auBatchReport()->entries[1].message,
                  "Zwischenzeitlich gewähltes Bild oder geänderte Sichtbarkeit beibehalten.");
        // The row must also drop its file name, or the report would point to a deleted picture.
        EXPECT_FALSE(s.captures().auBatchReport()->entries[1].imageFile);
        EXPECT_FALSE(fs::exists(folder / "Images" / (stereoFirst ? a : b)));
    }
}

TEST_F(AUBatchCommitTest, ARefusedSaveLeavesTheLibraryAsItWas) {
    Store& s = open();
    s.document().setLibrary(libraryWith({mono}));
    // A copy taken before the commit; the encoded forms are compared afterwards, which covers the
    // whole library and not just the cover.
    const Library before = s.document().library();
    waiting(s, {{mono, storedPicture("a.png")}});
    s.document().lockSaving();
    // A locked document refuses at once, so commit returns false and the row has failed without
    // any settle().
    EXPECT_FALSE(commit(s));
    EXPECT_EQ(s.document().library().encoded(), before.encoded());
    EXPECT_EQ(state(s, 0), AUBatchState::failed);
    EXPECT_EQ(s.captures().auBatchReport()->stopReason, "Bibliothek konnte nicht gespeichert werden.");
    // Here the picture file goes, because the library never took it in. After a failed write it
    // stays, since the library in memory still refers to it.
    EXPECT_FALSE(fs::exists(folder / "Images" / "a.png"));
    EXPECT_TRUE(buffer.photos.empty());
}

TEST_F(AUBatchCommitTest, WhatIsNotCommittedAndWhatARetakeDrops) {
    Plugin user = named("User Cover");
    Plugin warned = named("Warned");
    Plugin hidden = named("Hidden", "Shy");
    Plugin retake = named("Retake");
    Store& s = open();
    Library library = libraryWith({user, warned, hidden, retake});
    // The plug-in is hidden through its manufacturer, not by a setting of its own, and that must
    // be enough to keep the picture out.
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"Shy", LibraryVisibility::hidden}};
    // Audio Unit is listed twice on purpose: the commit must drop both entries and leave only
    // VST3.
    library.pendingArtworkRetakes = std::map<std::string, std::vector<PluginFormat>>{
        {retake.id, {PluginFormat::au, PluginFormat::vst3, PluginFormat::au}}};
    s.document().setLibrary(library);
    // The user chose a cover for this one during the run.
    PluginDetails chosen;
    chosen.imageFile = storedPicture("chosen.png");
    // The cover is in place before the commit but has no entry in baselines, so it counts as a
    // choice made in the meantime.
    s.document().update(user.id, chosen);

    waiting(s, {{user, storedPicture("u.png")},
                {warned, storedPicture("w.png")},
                {hidden, storedPicture("h.png")},
                {retake, storedPicture("r.png")}});
    // Index 1 is the plug-in named "Warned", by the order above. The warning sits on the picture
    // itself, and unlike a warning on the row it keeps the picture from being committed.
    buffer.photos[1].second.reviewWarning = "Lizenzhinweis";
    ASSERT_TRUE(commit(s, {user.id}));
    settle();
    EXPECT_EQ(s.document().details(user.id).imageFile, "chosen.png"); // even though forced
    EXPECT_FALSE(s.document().details(warned.id).imageFile);
    EXPECT_FALSE(s.document().details(hidden.id).imageFile);
    EXPECT_EQ(s.document().details(retake.id).imageFile, "r.png");
    EXPECT_EQ(s.document().library().pendingArtworkRetakes->at(retake.id),
              std::vector<PluginFormat>{PluginFormat::vst3});
    // Same order as the call to waiting(): chosen cover, warning and hidden are skipped, and only
    // the retake is saved.
    const std::vector<AUBatchState> states{AUBatchState::skipped, AUBatchState::skipped,
                                           AUBatchState::skipped, AUBatchState::saved};
    for (std::size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(state(s, i), states[i]) << i;
    for (const char* gone : {"u.png", "w.png", "h.png"})
        EXPECT_FALSE(fs::exists(folder / "Images" / gone)) << gone;
}

TEST_F(AUBatchCommitTest, ExistingPicturesAreSharedWithinTheProductButNeverWebForWeb) {
    Plugin other = named("Lone Synth");
    Store& s = open();
    Library library = libraryWith({mono, stereo, other});
    // Mono gets the only picture in the library, with a web address as its source, so whatever
    // Stereo shows later must have come from here.
    library.details[mono.id].addImage(PluginImage(storedPicture("m.png"), "https://acme.example/m.png"));
    s.document().setLibrary(library);

    // Stereo has nothing: it receives Mono's web picture.
    ASSERT_TRUE(finish(AUBatchCommit::shareExistingProductArtwork(s, true, std::nullopt)));
    EXPECT_EQ(s.document().details(stereo.id).imageFile, "m.png");
    // Another product in the same library stays without a picture, so sharing stops at the
    // product's edge.
    EXPECT_FALSE(s.document().details(other.id).imageFile);

    // An empty selection selects nobody.
    PluginDetails cleared;
    s.document().update(stereo.id, cleared);
    // An empty set differs from nullopt: nullopt above sets no limit and let Stereo receive the
    // picture, while the empty set leaves it without one.
    ASSERT_TRUE(finish(AUBatchCommit::shareExistingProductArtwork(s, true, std::set<std::string>{})));
    EXPECT_FALSE(s.document().details(stereo.id).imageFile);

    // A web cover of its own is never replaced by another web picture.
    PluginDetails web;
    web.addImage(PluginImage(storedPicture("s.png"), "https://acme.example/s.png"));
    s.document().update(stereo.id, web);
    ASSERT_TRUE(finish(AUBatchCommit::shareExistingProductArtwork(s, true, std::nullopt)));
    EXPECT_EQ(s.document().details(stereo.id).imageFile, "s.png");

    // A cancelled caller changes nothing.
    std::stop_source stop;
    stop.request_stop();
    // Clears Stereo again, so that sharing would have work to do, as in the first step; an
    // unchanged result then comes from the cancellation.
    s.document().update(stereo.id, cleared);
    EXPECT_FALSE(finish(AUBatchCommit::shareExistingProductArtwork(s, true, std::nullopt, stop.get_token())));
    EXPECT_FALSE(s.document().details(stereo.id).imageFile);
}

TEST_F(AUBatchCommitTest, TheReportFileIsPrivateAndAWriteFailureIsTold) {
    Store& s = open();
    // Without a report there is nothing to store, and the call must not create a file.
    AUBatchCommit::persistReport(s);
    EXPECT_FALSE(fs::exists(folder / "last-au-capture.json"));
    s.captures().setAUBatchReport(AUCaptureBatchReport(3, Date{}));
    AUBatchCommit::persistReport(s);
    // The mask keeps the nine permission bits for owner, group and others, so the comparison
    // demands exactly 0600 and fails on one additional right.
    EXPECT_EQ(fs::status(folder / "last-au-capture.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(folder / "last-au-capture.json");
    fs::create_directory(folder / "last-au-capture.json"); // nothing can replace a folder
    AUBatchCommit::persistReport(s);
    // Only the fixed beginning is compared, as the reason after the colon is not settled by this
    // test.
    EXPECT_TRUE(
        s.notices().status().starts_with("Interface-Aufnahmebericht konnte nicht gespeichert werden: "));
}

} // namespace
} // namespace qel::test
