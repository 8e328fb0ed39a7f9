// The image source browser over a real store with picture files in its folder: what it lists,
// what it shows, when it offers captures and what it hands to the main window.

#include "Orrelin/ArtworkSourcesView/ArtworkSourcesView.h"
#include "Orrelin/Store/Images.h"
#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/StyleKit/ScreenshotChecks.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "PluginCore/Artwork/ArtworkSources.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace qel::test {
namespace {

using Names = std::vector<std::string>;

std::string png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class ArtworkSourcesViewTest : public StoreTest {
protected:
    Plugin withPicture = makePlugin("Pictured", "Zeta");
    Plugin ab = makePlugin("C", "AB");
    Plugin a = makePlugin("BD", "A");
    Plugin two = makePlugin("Verb 2", "Mid");
    Plugin ten = makePlugin("Verb 10", "Mid");
    Plugin hidden = makePlugin("Hidden", "Mid");
    Plugin archived = makePlugin("Archived", "Mid");
    Plugin system = makePlugin("ASAF Renderer", "Apple");
    Plugin broken = makePlugin("Broken", "Zeta");
    Plugin disabled = makePlugin("Disabled", "Mid");
    std::vector<Plugin> openedPlugins;
    std::vector<std::vector<std::string>> retried;

    Store& openLibrary() {
        Store& s = open();
        Library library = libraryWith({withPicture, ten, two, a, ab, hidden, archived, system, broken});
        library.disabledPlugins = std::vector<Plugin>{disabled};
        library.details[hidden.id].visibility = LibraryVisibility::hidden;
        library.details[archived.id].visibility = LibraryVisibility::archived;
        home.write("library/Images/pictured.png", png(400, 300));
        // A file that is there but shows nothing.
        home.write("library/Images/broken.png", "not a picture");
        library.details[withPicture.id].addImage(PluginImage("pictured.png"));
        library.details[broken.id].addImage(PluginImage("broken.png"));
        s.document().setLibrary(library);
        return s;
    }

    ArtworkSourcesViewModel::Actions actions() {
        return {[this](const Plugin& p) { openedPlugins.push_back(p); },
                [this](const std::vector<std::string>& ids) { retried.push_back(ids); }};
    }

    static Names names(const ArtworkSourcesViewModel& model) {
        Names out;
        for (const Plugin& p : *model.plugins())
            out.push_back(p.manufacturer + "/" + p.name);
        return out;
    }
};

TEST_F(ArtworkSourcesViewTest, ListsActivePluginsWithoutPictureSortedByMakerAndProduct) {
    Store& s = openLibrary();
    ArtworkSourcesView view(s, actions());
    ArtworkSourcesViewModel& model = view.model();
    EXPECT_TRUE(view.onlyMissingBox()->isChecked());
    // Maker and product joined without separator: "ABC" before "ABD"; numbers by value.
    EXPECT_EQ(names(model), (Names{"AB/C", "A/BD", "Mid/Verb 2", "Mid/Verb 10"}));

    struct Case {
        bool onlyMissing;
        QString query;
        Names expected;
    };
    const Case cases[] = {
        {false, "", {"AB/C", "A/BD", "Mid/Verb 2", "Mid/Verb 10", "Zeta/Broken", "Zeta/Pictured"}},
        {true, " ", {"AB/C", "A/BD", "Mid/Verb 2", "Mid/Verb 10"}},
        {true, "verb 1", {"Mid/Verb 10"}},
        {true, "MID", {"Mid/Verb 2", "Mid/Verb 10"}},
        {false, "hidden", {}},
        {false, "asaf", {}},
        {false, "disabled", {}},
        {true, "pictured", {}},
    };
    for (const Case& c : cases) {
        view.onlyMissingBox()->setChecked(c.onlyMissing);
        view.searchField()->setText(c.query);
        EXPECT_EQ(names(model), c.expected) << c.onlyMissing << " '" << c.query.toStdString() << "'";
        EXPECT_EQ(view.pluginList()->count(), int(c.expected.size()));
    }
    // A blank is a search of its own in the memo.
    model.query = " ";
    const std::string blank = model.memoKey();
    model.query = "";
    EXPECT_NE(model.memoKey(), blank);
    EXPECT_EQ(blank, "artworkSources:true: ");
}

TEST_F(ArtworkSourcesViewTest, TheDetailShowsTheChosenPluginElseTheFirstWithoutMarkingIt) {
    Store& s = openLibrary();
    ArtworkSourcesView view(s, actions());
    EXPECT_EQ(view.model().selected()->id, ab.id);
    EXPECT_EQ(view.pluginList()->currentRow(), -1) << "nothing marked on opening";

    view.pluginList()->setCurrentRow(3);
    EXPECT_EQ(view.model().selectedID, std::optional(ten.id));
    EXPECT_EQ(view.model().selected()->id, ten.id);
    // A search that leaves the chosen one out shows the first listed instead.
    view.searchField()->setText("A");
    EXPECT_EQ(view.model().selected()->id, ab.id);
    EXPECT_EQ(view.pluginList()->currentRow(), -1);

    view.importButton()->click();
    ASSERT_EQ(openedPlugins.size(), 1u);
    EXPECT_EQ(openedPlugins[0].id, ab.id);

    view.searchField()->setText("nothing like it");
    EXPECT_FALSE(view.model().selected());
    EXPECT_EQ(view.importButton(), nullptr);
}

TEST_F(ArtworkSourcesViewTest, RetryIsOfferedByStoredPicturesAndHandsOnThoseThatShowNone) {
    Store& s = openLibrary();
    ArtworkSourcesView view(s, actions());
    view.onlyMissingBox()->setChecked(false);
    view.searchField()->setText("Zeta");
    // Both have a picture file, so the button is off; the broken one still shows nothing.
    EXPECT_FALSE(view.retryButton()->isEnabled());
    view.model().retryMissing();
    EXPECT_EQ(retried, (std::vector<Names>{{broken.id}}));

    view.searchField()->setText("Pictured");
    view.model().retryMissing();
    EXPECT_EQ(retried.back(), Names{}) << "an empty list, which the main window ignores";

    view.searchField()->setText("");
    EXPECT_TRUE(view.retryButton()->isEnabled());
    view.retryButton()->click();
    EXPECT_EQ(retried.back(), (Names{ab.id, a.id, two.id, ten.id, broken.id}));

    view.searchField()->setText("nothing like it");
    EXPECT_FALSE(view.retryButton()->isEnabled());
}

TEST(ArtworkSourceRows, IconsAndHostLinesByKind) {
    EXPECT_EQ(ArtworkSourcesViewModel::icon(ArtworkSourceKind::press), "photo.on.rectangle.angled");
    EXPECT_EQ(ArtworkSourcesViewModel::icon(ArtworkSourceKind::search), "magnifyingglass");
    EXPECT_EQ(ArtworkSourcesViewModel::icon(ArtworkSourceKind::documentation), "link");
    const ArtworkSource& press = ArtworkSources::publishers().front().source;
    EXPECT_EQ(ArtworkSourcesViewModel::hostLine(press),
              QString::fromUtf8("acondigital.com · Seite geprüft 2026-11-20"));
    ArtworkSource own = press;
    own.checkedOn.reset();
    EXPECT_EQ(ArtworkSourcesViewModel::hostLine(own),
              QString::fromUtf8("acondigital.com · Zuordnung prüfen"));
}

TEST_F(ArtworkSourcesViewTest, ThePanelShowsItsTextsWhole) {
    Store& s = openLibrary();
    ArtworkSourcesView view(s, actions());
    view.resize(1180, 900);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(saveScreenshot(
        view, screenshotFolder() + "/artwork-sources.png",
        {"Bildquellen", "Nur ohne Bild", QString::fromUtf8("Fehlende Interfaces aufnehmen …"),
         QString::fromUtf8("Bild importieren …"), "Presse & Hersteller", "Acon Digital: Logos and Artwork",
         "Pressebilder suchen", "Weitere Fundstellen gezielt suchen"}));
    // A button's "&" is doubled so that it shows as itself rather than marking a shortcut.
    bool blogs = false;
    for (const QPushButton* button : view.findChildren<QPushButton*>())
        blogs = blogs || button->text() == "In Blogs && Datenbanken suchen";
    EXPECT_TRUE(blogs);
    // With nothing listed, the empty state stands above the makers' press pages.
    view.searchField()->setText("nothing like it");
    QCoreApplication::processEvents();
    expectTextsShown(view, {"Keine Plugins in dieser Auswahl", "Presse & Hersteller"});
}

} // namespace
} // namespace qel::test
