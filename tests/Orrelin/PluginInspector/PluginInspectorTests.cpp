// The inspector's draft against a real store: the autosave after the quiet period, the other
// save triggers, the merge of outside changes, the refused save, the tags and the overview.

#include "Orrelin/PluginInspector/InspectorTesting.h"

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;

namespace {

// Drives the inspector's draft and compares it with the store's document and the saved library.
// Time is virtual, so wait() meets the autosave's 650 ms and the overview request's 400 ms to the
// millisecond. A test opens a library, shows the inspector, edits through edit() or setTagText(),
// and may change the store behind its back with storeChanges(). The expected merge goes field by
// field: what the user edited stays until it is written, while the other fields follow the store.
// Counts of writes start when showComp() takes its baseline.
class PluginInspectorTest : public InspectorTest {
protected:
    PluginInspectorTest() : comp(makePlugin("Comp")) {}

    // The details go into the library before the store opens, so they are the stored state the
    // draft starts from and no write is counted for them.
    Store& openWithComp(const PluginDetails& details = {}, bool readOnly = false) {
        Library library = libraryWith({comp});
        library.details[comp.id] = details;
        return openWith(library, readOnly);
    }

    // The writes since the inspector was shown.
    int writes() const { return libraryChanges - writesBefore; }

    PluginInspector& showComp() {
        PluginInspector& shown = show(comp);
        // libraryChanges keeps growing over the whole test, also when a loop opens another store,
        // so each showing takes its own starting point.
        writesBefore = libraryChanges;
        return shown;
    }

    Plugin comp;
    int writesBefore = 0;
};

PluginImage picture(const std::string& file) {
    return PluginImage(file, "https://acme.example/" + file);
}

} // namespace

TEST_F(PluginInspectorTest, EachEditIsWrittenOnceAfterTheQuietPeriod) {
    struct Case {
        const char* what;
        std::function<void(PluginInspector&)> edit;
        std::function<void(const PluginDetails&)> check;
    } cases[] = {
        {"notes",
         [](PluginInspector& i) {
             auto d = i.draft();
             d.notes = "Bus comp";
             i.setDraft(d);
         },
         [](const PluginDetails& d) { EXPECT_EQ(d.notes, "Bus comp"); }},
        {"tags", [](PluginInspector& i) { i.setTagText("Mixbus, Vocals"); },
         [](const PluginDetails& d) {
             EXPECT_EQ(d.tags, (std::vector<std::string>{"Mixbus", "Vocals"}));
         }},
        {"categories",
         [](PluginInspector& i) {
             auto d = i.draft();
             d.categories = std::vector<std::string>{"Dynamik", "EQ"};
             // The single category is cleared along with setting the list; the check below wants
             // it absent in the store too, not left at "Dynamik".
             d.category.reset();
             i.setDraft(d);
         },
         [](const PluginDetails& d) {
             EXPECT_EQ(d.categories, (std::vector<std::string>{"Dynamik", "EQ"}));
             EXPECT_FALSE(d.category);
         }},
        {"links",
         [](PluginInspector& i) {
             auto d = i.draft();
             d.website = "https://acme.example/comp";
             d.updateURL = "https://acme.example/downloads";
             d.licenseReference = "iLok 42";
             i.setDraft(d);
         },
         [](const PluginDetails& d) {
             EXPECT_EQ(d.website, "https://acme.example/comp");
             EXPECT_EQ(d.updateURL, "https://acme.example/downloads");
             EXPECT_EQ(d.licenseReference, "iLok 42");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PluginDetails before;
        // Gives the "categories" case a single category to clear; the other cases leave it alone.
        before.category = "Dynamik";
        openWithComp(before);
        PluginInspector& i = showComp();
        c.edit(i);

        // One millisecond short of the quiet period, then the last one: 649 + 1 = 650.
        wait(649ms);
        EXPECT_EQ(writes(), 0);
        wait(1ms);
        EXPECT_EQ(writes(), 1);
        // The same check runs twice, on the store's document and on the saved library, so an edit
        // that stayed in memory would fail.
        c.check(store->document().details(comp.id));
        c.check(saved().details.at(comp.id));

        // Nothing further is written while nothing changes.
        wait(5s);
        EXPECT_EQ(writes(), 1);
        // The inspector was built on the current store, so it goes before the next round opens
        // another.
        inspector.reset();
    }
}

TEST_F(PluginInspectorTest, EditsHalfASecondApartAreWrittenOnce) {
    openWithComp();
    PluginInspector& i = showComp();
    edit([](PluginDetails& d) { d.notes = "one"; });
    wait(500ms);
    // This edit starts the 650 ms again: at 500 + 649 = 1149 ms nothing is written, although the
    // first edit is long past its own quiet period.
    edit([](PluginDetails& d) { d.notes = "one two"; });
    wait(649ms);
    EXPECT_EQ(writes(), 0);
    wait(1ms);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(store->document().details(comp.id).notes, "one two");
    wait(5s);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(i.draft().notes, "one two");
}

TEST_F(PluginInspectorTest, ShowingWithoutAnEditWritesNothing) {
    PluginDetails details;
    details.notes = "kept";
    // These tags are already in normal form. Tags that change when normalised would cause a write
    // without any typing.
    details.tags = std::vector<std::string>{"Bus", "Drums"};
    openWithComp(details);
    showComp();
    wait(5s);
    EXPECT_EQ(writes(), 0);
}

TEST_F(PluginInspectorTest, LeavingTheInspectorChangingSectionOrQuittingWritesAtOnce) {
    struct Case {
        const char* what;
        std::function<void(PluginInspector&)> trigger;
    } cases[] = {
        {"disappearance", [](PluginInspector& i) { i.disappeared(); }},
        {"section change", [](PluginInspector& i) { i.setTab(2); }},
        {"termination", [](PluginInspector& i) { i.applicationWillTerminate(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openWithComp();
        PluginInspector& i = showComp();
        edit([](PluginDetails& d) { d.notes = "typed"; });
        // Less than half of the quiet period has passed, so the write counted below can only come
        // from the trigger.
        wait(300ms);
        c.trigger(i);
        EXPECT_EQ(writes(), 1);
        EXPECT_EQ(saved().details.at(comp.id).notes, "typed");
        // The autosave that was waiting must not write the same edit a second time.
        wait(5s);
        EXPECT_EQ(writes(), 1);
        inspector.reset();
    }
}

TEST_F(PluginInspectorTest, TheNotesSaveStateFollowsTheStoredNotesOnly) {
    PluginDetails details;
    details.notes = "old";
    openWithComp(details);
    PluginInspector& i = showComp();
    EXPECT_EQ(i.notesSaveState(), (NotesSaveState{"Gespeichert", false}));

    edit([](PluginDetails& d) { d.website = "https://acme.example"; });
    // The website is unsaved at this point, but the line speaks for the notes alone and stays at
    // "Gespeichert".
    EXPECT_EQ(i.notesSaveState(), (NotesSaveState{"Gespeichert", false}));

    int announced = 0;
    // Counts the inspector's announcements. The count is set back to zero after the edit, so what
    // is left comes from the save and not from the typing.
    QObject::connect(&i, &PluginInspector::changed, [&] { ++announced; });
    edit([](PluginDetails& d) { d.notes = "new"; });
    EXPECT_EQ(i.notesSaveState(), (NotesSaveState{"Wird gespeichert …", true}));
    // The line is drawn again once the store holds the notes, though the draft stays as it is.
    announced = 0;
    wait(650ms);
    EXPECT_EQ(i.notesSaveState(), (NotesSaveState{"Gespeichert", false}));
    EXPECT_GT(announced, 0);

    // "Jetzt speichern" saves at once.
    edit([](PluginDetails& d) { d.notes = "newer"; });
    i.persist();
    EXPECT_EQ(i.notesSaveState(), (NotesSaveState{"Gespeichert", false}));
}

TEST_F(PluginInspectorTest, TheFieldsOtherControlsWriteAreNeverTakenFromTheDraft) {
    openWithComp();
    PluginInspector& i = showComp();
    edit([](PluginDetails& d) {
        d.notes = "typed";
        // The draft is given values for fields it does not own, so the test can show that a save
        // leaves them behind.
        d.rating = 1;
        d.favorite = true;
        d.manualDSP = false;
    });
    // The heading's stars, the favourite toggle and the DSP row write straight into the store.
    storeChanges(comp.id, [](PluginDetails& d) {
        d.rating = 4;
        d.manualDSP = true;
        d.manualMultichannel = true;
        d.visibility = LibraryVisibility::hidden;
    });
    // Several saves in a row, since a later one could still bring in the draft's values after the
    // first had left them out. A full second also lets a waiting autosave run.
    for (int save = 0; save < 3; ++save) {
        i.persist();
        wait(1s);
    }
    const PluginDetails stored = store->document().details(comp.id);
    EXPECT_EQ(stored.notes, "typed");
    EXPECT_EQ(stored.rating, 4);
    // Only the draft ever set the favourite, so the store must still hold false.
    EXPECT_FALSE(stored.favorite);
    EXPECT_EQ(stored.manualDSP, true);
    EXPECT_EQ(stored.manualMultichannel, true);
    EXPECT_EQ(stored.visibility, LibraryVisibility::hidden);
    EXPECT_EQ(saved().details.at(comp.id).rating, 4);
}

TEST_F(PluginInspectorTest, OutsideChangesReachTheDraftWhereTheUserHasNotEdited) {
    PluginDetails before;
    before.productSummary = "Old summary";
    before.website = "https://old.example";
    before.category = "Dynamik";
    openWithComp(before);
    PluginInspector& i = showComp();
    edit([](PluginDetails& d) { d.notes = "my notes"; });

    storeChanges(comp.id, [](PluginDetails& d) {
        d.productSummary = "Research summary";
        d.summarySource = "https://acme.example/comp";
        d.website = "https://acme.example/comp";
        d.category = "EQ";
        d.notes = "research never writes notes, but if it did the user's would win";
    });
    // No time has passed since the store changed: untouched fields reach the draft with the
    // store's announcement, not with the next save.
    EXPECT_EQ(i.draft().productSummary, "Research summary");
    EXPECT_EQ(i.draft().summarySource, "https://acme.example/comp");
    EXPECT_EQ(i.draft().website, "https://acme.example/comp");
    EXPECT_EQ(i.draft().category, "EQ");
    EXPECT_EQ(i.draft().notes, "my notes");

    wait(650ms);
    // The save must carry both sides: the typed notes and the outside values, rather than the
    // summary and category the inspector was opened with.
    const PluginDetails stored = saved().details.at(comp.id);
    EXPECT_EQ(stored.productSummary, "Research summary");
    EXPECT_EQ(stored.category, "EQ");
    EXPECT_EQ(stored.notes, "my notes");
}

TEST_F(PluginInspectorTest, TheUsersEditsWinOverOutsideChangesOfTheSameField) {
    PluginDetails before;
    before.productSummary = "Old summary";
    before.website = "https://old.example";
    before.categories = std::vector<std::string>{"Reverb"};
    before.images = std::vector<PluginImage>{picture("a.png"), picture("b.png")};
    before.imageFile = "a.png";
    openWithComp(before);
    PluginInspector& i = showComp();
    edit([](PluginDetails& d) {
        d.productSummary = "My summary";
        d.website = "https://mine.example";
        d.categories = std::vector<std::string>{"Delay"};
        // Makes the second picture the cover, which counts as the user's edit of the pictures.
        d.setCover(picture("b.png"));
    });

    // Research and a capture change the same fields meanwhile.
    storeChanges(comp.id, [](PluginDetails& d) {
        d.productSummary = "Research summary";
        d.website = "https://research.example";
        d.categories = std::vector<std::string>{"EQ"};
        // The additions go to the store's own list, which still has "a.png" as its cover; the
        // draft already has "b.png".
        d.addImage(picture("c.png"));
        d.addImage(picture("d.png"));
    });
    EXPECT_EQ(i.draft().productSummary, "My summary");
    EXPECT_EQ(i.draft().website, "https://mine.example");
    EXPECT_EQ(i.draft().categories, std::vector<std::string>{"Delay"});
    EXPECT_EQ(i.draft().imageFile, "b.png");

    wait(650ms);
    const PluginDetails stored = saved().details.at(comp.id);
    EXPECT_EQ(stored.productSummary, "My summary");
    EXPECT_EQ(stored.website, "https://mine.example");
    EXPECT_EQ(stored.categories, std::vector<std::string>{"Delay"});
    EXPECT_EQ(stored.imageFile, "b.png");
    EXPECT_EQ(stored.imageSource, "https://acme.example/b.png");
    std::vector<std::string> files;
    for (const auto& image : stored.gallery())
        files.push_back(image.file);
    // The pictures are kept or replaced as one unit. The user's list wins, so "c.png" and "d.png"
    // are not mixed in, and the chosen cover leads: a, b with cover b reads b, a.
    EXPECT_EQ(files, (std::vector<std::string>{"b.png", "a.png"}));

    // Once written, the fields follow the store again.
    storeChanges(comp.id, [](PluginDetails& d) { d.productSummary = "Later research"; });
    EXPECT_EQ(i.draft().productSummary, "Later research");
}

TEST_F(PluginInspectorTest, ACategoryChangedInTheStoreIsWrittenAndShownWhileTheDraftIsUntouched) {
    PluginDetails before;
    before.category = "Dynamik";
    openWithComp(before);
    PluginInspector& i = showComp();
    // An edit of another field, so the draft has something to save while its category is
    // untouched.
    edit([](PluginDetails& d) { d.notes = "x"; });
    storeChanges(comp.id, [](PluginDetails& d) { d.category = "EQ"; });
    // The draft was opened with "Dynamik"; a save that wrote its whole record from then would put
    // that back over "EQ".
    i.persist();
    EXPECT_EQ(saved().details.at(comp.id).category, "EQ");
    EXPECT_EQ(i.draft().category, "EQ");
    // The baseline moves along with the store. If it stayed at "Dynamik", the category taken over
    // from the store would look like an edit by the user.
    EXPECT_EQ(i.baselines().savedCategory, "EQ");
}

TEST_F(PluginInspectorTest, ARefusedSaveKeepsEveryEditInTheDraftAndShowsTheStoresProblem) {
    PluginDetails before;
    before.notes = "stored notes";
    before.website = "https://stored.example";
    before.category = "Dynamik";
    before.productSummary = "Stored summary";
    before.images = std::vector<PluginImage>{picture("a.png"), picture("b.png")};
    before.imageFile = "a.png";
    openWithComp(before, true);
    // Without a store that refuses to save, the checks below would say nothing about a refusal.
    ASSERT_FALSE(store->document().maySave());
    PluginInspector& i = showComp();
    edit([](PluginDetails& d) {
        d.notes = "my notes";
        d.website = "https://mine.example";
        d.categories = std::vector<std::string>{"EQ"};
        d.category.reset();
        d.productSummary = "My summary";
        d.setCover(picture("b.png"));
    });
    // Taken before the first attempt, so the later comparisons cover the whole record and not just
    // the edited fields.
    const PluginDetails edited = i.draft();

    wait(650ms);
    EXPECT_EQ(store->notices().problem(),
              (StoreProblem{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."}));
    // A refused save must not change the store's document in memory either.
    EXPECT_EQ(store->document().details(comp.id), before);
    EXPECT_EQ(i.draft(), edited);
    EXPECT_EQ(i.notesSaveState(), (NotesSaveState{"Wird gespeichert …", true}));

    // Later saves find the same edits and try them again, still without taking stored values.
    store->notices().setProblem(std::nullopt);
    i.setTab(1);
    i.disappeared();
    EXPECT_EQ(i.draft(), edited);
    EXPECT_TRUE(store->notices().problem());
    EXPECT_EQ(saved().details.at(comp.id), before);
}

TEST_F(PluginInspectorTest, TagsAreNormalisedWhenShownAndWrittenAfterTheQuietPeriod) {
    PluginDetails before;
    // One tag with spaces around it and one that holds two tags, to show both trimming and
    // splitting.
    before.tags = std::vector<std::string>{" Vocals ", "Bus,Drums"};
    openWithComp(before);
    PluginInspector& i = showComp();
    // The text field joins the stored tags with ", " as they are, while the draft already holds
    // the split and trimmed list: three tags out of two.
    EXPECT_EQ(i.tagText(), " Vocals , Bus,Drums");
    EXPECT_EQ(i.draft().tags, (std::vector<std::string>{"Vocals", "Bus", "Drums"}));
    wait(650ms);
    // The normalised list differs from the stored one, so showing the inspector is enough to cause
    // one write.
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(saved().details.at(comp.id).tags, (std::vector<std::string>{"Vocals", "Bus", "Drums"}));

    i.setTagText("");
    wait(650ms);
    // Clearing the text stores an empty list, which is not the same as no list.
    EXPECT_EQ(store->document().details(comp.id).tags, std::vector<std::string>{});
}

TEST_F(PluginInspectorTest, AnAbsentTagListStaysAbsentUntilTheUserTypes) {
    openWithComp();
    PluginInspector& i = showComp();
    EXPECT_EQ(i.tagText(), "");
    EXPECT_FALSE(i.draft().tags);
    wait(1s);
    // Showing an empty text field must not turn "no list" into an empty list, which would also be
    // a write nobody asked for.
    EXPECT_FALSE(store->document().details(comp.id).tags);
}

TEST_F(PluginInspectorTest, TheOverviewIsRequestedAfterTheDelayUnlessShownFromTheDeactivatedList) {
    openWithComp();
    // Hidden in the library but not deactivated: the overview is still requested, 400 ms after
    // showing.
    show(PluginInspectorInputs::fromPluginList(comp, false, true));
    wait(399ms);
    EXPECT_TRUE(overviewRequests.empty());
    wait(1ms);
    EXPECT_EQ(overviewRequests, std::vector<std::string>{comp.id});

    overviewRequests.clear();
    // Deactivated, so no request may come, however long the wait. The list is cleared first
    // because the earlier inspector has already added its entry.
    show(PluginInspectorInputs::fromPluginList(comp, true, false));
    wait(5s);
    EXPECT_TRUE(overviewRequests.empty());
}

TEST_F(PluginInspectorTest, LeavingWithinTheDelayCancelsTheOverviewAndAScanEndRequestsItAgain) {
    openWithComp();
    PluginInspector& i = showComp();
    wait(300ms);
    // At 300 ms the request is still waiting, and leaving has to take it back.
    i.disappeared();
    wait(5s);
    EXPECT_TRUE(overviewRequests.empty());

    PluginInspector& again = showComp();
    store->scans().setScanning(true);
    wait(300ms);
    // The end of the scan starts the delay afresh: the request comes at 300 + 400 = 700 ms after
    // showing, not at 400 ms.
    store->scans().setScanning(false);
    wait(399ms);
    EXPECT_TRUE(overviewRequests.empty());
    wait(1ms);
    EXPECT_EQ(overviewRequests, std::vector<std::string>{comp.id});
    // Other announcements leave the waiting request alone.
    store->scans().setScanning(false);
    wait(5s);
    EXPECT_EQ(overviewRequests.size(), 1u);
    again.disappeared();
}

TEST_F(PluginInspectorTest, TheCallersGiveTheirGeometryAndIdentity) {
    const auto list = PluginInspectorInputs::fromPluginList(comp, true, false);
    EXPECT_EQ(list.galleryHeight, 220);
    EXPECT_EQ(list.maximumGalleryHeight, 440);
    // From the list the identity is the plugin's id alone; from the browser the section is added
    // to it.
    EXPECT_EQ(list.identity, comp.id);
    EXPECT_TRUE(list.disabledInstallation);
    EXPECT_FALSE(list.hiddenInLibrary);

    struct Case {
        double available;
        double gallery;
        double maximum;
    } cases[] = {{300, 160, 120}, {700, 224, 350}, {1200, 320, 850}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        const auto browser = PluginInspectorInputs::fromDetailBrowser(comp, c.available, 3);
        EXPECT_DOUBLE_EQ(browser.galleryHeight, c.gallery);
        EXPECT_DOUBLE_EQ(browser.maximumGalleryHeight, c.maximum);
        EXPECT_EQ(browser.initialSection, 3);
        // With section 3 the identity is the id followed by "3", so the same plugin opened at
        // another section counts as a different one.
        EXPECT_EQ(browser.identity, comp.id + "3");
        EXPECT_FALSE(browser.disabledInstallation || browser.hiddenInLibrary);
    }
}

TEST_F(PluginInspectorTest, EditsSavedThroughTheStoreAreThereWhenTheStoreStartsAgain) {
    PluginDetails before;
    before.productSummary = "Summary";
    openWithComp(before);
    showComp();
    edit([](PluginDetails& d) {
        d.notes = "Parallel on drums";
        d.website = "https://acme.example/comp";
        d.categories = std::vector<std::string>{"Dynamik"};
    });
    inspector->setTagText("Drums, Bus");
    wait(650ms);
    // The inspector goes before the store it was built on, and settle() runs before the folder is
    // opened again.
    inspector.reset();
    store.reset();
    settle();

    // Opens without writing a library first, so what it reads is what the earlier store left
    // behind.
    Store& next = open();
    const PluginDetails reloaded = next.document().details(comp.id);
    EXPECT_EQ(reloaded.notes, "Parallel on drums");
    EXPECT_EQ(reloaded.website, "https://acme.example/comp");
    EXPECT_EQ(reloaded.categories, std::vector<std::string>{"Dynamik"});
    EXPECT_EQ(reloaded.tags, (std::vector<std::string>{"Drums", "Bus"}));
    EXPECT_EQ(reloaded.productSummary, "Summary");

    PluginInspector& reopened = show(comp);
    // Opening again must change nothing: the stored tags are already normalised, so the draft
    // equals the stored record as a whole.
    EXPECT_EQ(reopened.draft(), reloaded);
    EXPECT_EQ(reopened.tagText(), "Drums, Bus");
}
