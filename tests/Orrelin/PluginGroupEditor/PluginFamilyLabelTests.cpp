// The family label's texts, artwork member and actions over a real store, and the insert action
// that goes through the store's insert gate and insert controller.

#include "GroupEditorFixture.h"
#include "Orrelin/PluginGroupEditor/PluginFamilyLabel.h"

#include <QColor>
#include <QImage>

using namespace qel;
using namespace qel::test;

namespace {

using Names = std::vector<std::string>;

// Keeps the lists it is given instead of passing them on. Each call to insert appends one entry,
// so the size of the record is also the number of calls.
class RecordingInsertController final : public InsertController {
public:
    using InsertController::insert;
    void setOnUse(UseCallback) override {}
    void insert(const std::vector<Plugin>& plugins) override { inserted.push_back(plugins); }
    std::vector<std::vector<Plugin>> inserted;
};

// Every label made here reports to the three counters below, so a test can tell which action ran
// and how often.
class FamilyLabel : public GroupEditorTest {
protected:
    FamilyLabel() {
        // Set in the constructor so that the factory is in place before a test opens the store.
        // Ownership goes out with the returned pointer. The fixture keeps only a raw pointer,
        // which a later call of the factory replaces.
        services.makeInsertController = [this] {
            auto made = std::make_unique<RecordingInsertController>();
            controller = made.get();
            return made;
        };
    }

    // Three channel variants in a user group, one of them of another product name.
    Library trioLibrary() const {
        // Nebula Stereo shares no product name with the Celestial pair, so only the user group can
        // bring it into their family.
        Library library = libraryWith({mono, stereo, nebula, alpha, beta, gamma, delta});
        // Gamma Delay has another maker than Delta Tone, which gives group M two makers, while
        // both members of P have the same one.
        library.pluginGroups = std::vector<PluginGroup>{
            PluginGroup("T", "Space Trio", {mono.id, stereo.id, nebula.id}),
            PluginGroup("P", "Pair", {alpha.id, beta.id}), PluginGroup("M", "Makers", {gamma.id, delta.id})};
        return library;
    }

    // The family the list shows for these listed plug-ins.
    PluginFamily familyOf(const std::vector<Plugin>& listed, const std::string& id) {
        for (const auto& family : store->queries().families(listed).families)
            if (family.id == id)
                return family;
        // Records the failure without stopping the test; the empty family only satisfies the
        // return type.
        ADD_FAILURE() << "no family " << id;
        return {};
    }

    // The actions capture the fixture, whose counters outlive a label held by a test body.
    PluginFamilyLabel label(PluginFamily family, bool compact) {
        return PluginFamilyLabel(
            *store, std::move(family), compact, [this] { ++browsed; }, [this] { ++opened; },
            [this] { ++inserted; });
    }

    void writePicture(const std::string& file) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(0x33, 0x66, 0x99));
        // Saving an image does not create folders, so the folder has to exist first.
        std::filesystem::create_directories(folder / "Images");
        // A failed assertion only leaves this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(picture.save(QString::fromStdString((folder / "Images" / file).string())));
    }

    const Plugin nebula = makePlugin("Nebula Stereo");
    const Plugin delta = makePlugin("Delta Tone");
    // Null until the factory has run.
    RecordingInsertController* controller = nullptr;
    int browsed = 0;
    int opened = 0;
    int inserted = 0;
};

} // namespace

TEST_F(FamilyLabel, CountAndChannelLineInFullAndCompactRows) {
    openWith(trioLibrary());
    // A user group's family id is "manual:" followed by the group id.
    const PluginFamily all = familyOf({nebula, mono, stereo}, "manual:T");
    const PluginFamily filtered = familyOf({stereo, mono}, "manual:T");
    const PluginFamily plain = familyOf({alpha}, "manual:P");
    struct Case {
        PluginFamily family;
        bool compact;
        std::string count;
        std::optional<std::string> channels;
        const char* what;
    };
    // The three members carry the labels Stereo, Mono and Stereo. The repeated one is dropped and
    // Mono comes first, although Nebula Stereo leads the list. With all three listed the count is
    // a plain 3; with two of them it becomes 2 / 3.
    const std::vector<Case> cases = {
        {all, false, "3 Varianten", "Mono · Stereo", "labels once each, in text order"},
        {all, true, "3 Varianten", "3 Varianten · Mono · Stereo", "compact: the count leads the line"},
        {filtered, false, "2 / 3 Varianten", "Mono · Stereo", "a filter hides one member"},
        {filtered, true, "2 / 3 Varianten", "2 / 3 Varianten · Mono · Stereo", "filtered and compact"},
        {plain, false, "1 / 2 Varianten", std::nullopt, "no channel suffixes: no line"},
        {plain, true, "1 / 2 Varianten", "1 / 2 Varianten", "compact without suffixes: the count alone"},
    };
    for (const auto& c : cases) {
        const auto l = label(c.family, c.compact);
        EXPECT_EQ(l.variantCount().toStdString(), c.count) << c.what;
        const auto line = l.channelLine();
        EXPECT_EQ(line ? std::optional<std::string>(line->toStdString()) : std::nullopt, c.channels)
            << c.what;
        // The count has one place per layout: at the edge in a full row, in the channel line in a
        // compact one.
        EXPECT_EQ(l.showsCountAtEdge(), !c.compact) << c.what;
        EXPECT_EQ(l.spacing(), c.compact ? 8 : 12);
    }
}

TEST_F(FamilyLabel, AFamilyWithoutListedMembersStillGetsALabel) {
    openWith(trioLibrary());
    // Built by hand: no listed plug-ins, but three member ids, which gives the count 0 / 3.
    PluginFamily empty{"manual:T", "Space Trio", {}, {mono.id, stereo.id, nebula.id}, false};
    const auto full = label(empty, false);
    EXPECT_EQ(full.artworkMember(), std::nullopt);
    EXPECT_EQ(full.variantCount().toStdString(), "0 / 3 Varianten");
    EXPECT_EQ(full.channelLine(), std::nullopt);
    EXPECT_EQ(full.manufacturerName().toStdString(),
              store->queries().manufacturerCatalog().name("Mehrere Hersteller", {}));
    // The compact line exists even without channel labels because the count is part of it.
    EXPECT_EQ(label(empty, true).channelLine().value().toStdString(), "0 / 3 Varianten");
}

TEST_F(FamilyLabel, TheMakerIsTheMembersOwnOrTheNameForSeveralMakers) {
    openWith(trioLibrary());
    EXPECT_EQ(label(familyOf({alpha, beta}, "manual:P"), false).manufacturerName().toStdString(), "Acme");
    const auto mixed = label(familyOf({delta, gamma}, "manual:M"), false);
    EXPECT_EQ(mixed.family().manufacturer(), "Mehrere Hersteller");
    EXPECT_EQ(mixed.manufacturerName().toStdString(),
              store->queries().manufacturerCatalog().name("Mehrere Hersteller", {}));
}

TEST_F(FamilyLabel, TheArtworkIsThatOfTheFirstMemberWithAPictureOnDisk) {
    Library library = trioLibrary();
    PluginDetails warned;
    // This picture does lie on disk, so only its review warning can rule it out.
    PluginImage notice("notice.png");
    notice.reviewWarning = "Dialogfenster erkannt";
    warned.images = std::vector<PluginImage>{notice};
    PluginDetails missing;
    // No file of this name is ever written.
    missing.images = std::vector<PluginImage>{PluginImage("missing.png")};
    PluginDetails pictured;
    pictured.imageFile = "Images/nebula.png"; // compared by file name
    library.details[mono.id] = warned;
    library.details[stereo.id] = missing;
    writePicture("notice.png");
    openWith(library);

    const auto listed = std::vector<Plugin>{mono, stereo, nebula};
    EXPECT_EQ(label(familyOf(listed, "manual:T"), false).artworkMember().value().id, mono.id)
        << "no member has artwork: the first member's placeholder";

    // The first two members stay as they were, so the choice has to pass over both and reach the
    // third.
    library.details[nebula.id] = pictured;
    writePicture("nebula.png");
    openWith(library);
    EXPECT_EQ(label(familyOf(listed, "manual:T"), false).artworkMember().value().id, nebula.id)
        << "a picture under review and a missing file count as no artwork";
}

TEST_F(FamilyLabel, ClicksRunTheActionsTheRowHandedIn) {
    openWith(trioLibrary());
    const auto l = label(familyOf({mono}, "manual:T"), false);
    // The first argument is the position of the click within its run: 1 does nothing, 2 opens, 3
    // inserts. A real triple click therefore opens on its way to inserting.
    l.nameClicked(1, Qt::NoModifier);
    EXPECT_EQ(opened + inserted, 0);
    l.nameClicked(2, Qt::NoModifier);
    EXPECT_EQ(opened, 1);
    l.nameClicked(3, Qt::NoModifier);
    EXPECT_EQ(inserted, 1);
    l.nameClicked(2, Qt::ShiftModifier);
    l.nameClicked(3, Qt::ControlModifier);
    EXPECT_EQ(opened, 1) << "clicks with a modifier are ignored";
    EXPECT_EQ(inserted, 1);
    l.browseManufacturer();
    EXPECT_EQ(browsed, 1);
}

TEST_F(FamilyLabel, InsertingGoesThroughTheInsertGateToTheController) {
    Store& s = openWith(trioLibrary());
    // The store has to ask for its controller while it opens; the checks below dereference this
    // pointer.
    ASSERT_TRUE(controller);
    // The call only builds the action; the second pair of parentheses runs it.
    PluginFamilyLabel::insertThroughController(s, {mono, stereo})();
    ASSERT_EQ(controller->inserted.size(), 1u);
    EXPECT_EQ(names(controller->inserted[0]), (Names{"Celestial Mono", "Celestial Stereo"}));

    PluginFamilyLabel::insertThroughController(s, {})();
    EXPECT_EQ(controller->inserted.size(), 1u) << "a family without listed members inserts nothing";

    // While files are being moved the gate refuses the insert and leaves a problem for the user;
    // the recorded count stays at 1.
    s.busy().setPlacementBusy(true);
    PluginFamilyLabel::insertThroughController(s, {mono})();
    EXPECT_EQ(controller->inserted.size(), 1u);
    ASSERT_TRUE(s.notices().problem());
    EXPECT_EQ(s.notices().problem()->message,
              "Plugin-Dateien werden gerade verschoben. Versuche es gleich nochmals.");
}
