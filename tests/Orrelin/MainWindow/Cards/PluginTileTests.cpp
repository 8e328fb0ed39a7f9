// The card's model over a real store: badges, categories of a family, the status line, the
// find-images button and the card's look in its states.

#include "CardsFixture.h"
#include "Orrelin/MainWindow/Cards/InsertConfirmations.h"
#include "Orrelin/MainWindow/Cards/PluginTile.h"
#include "Orrelin/StyleKit/Studio.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

// Builds a family around real plugins for the card tests. allMemberIDs starts with the ids of the
// given members and is padded with made-up ids until it holds total entries, so a family can know
// of more variants than it has members at hand. A total of 0, or one no larger than the member
// count, adds nothing.
PluginFamily familyOf(const std::string& name, std::vector<Plugin> members, std::size_t total = 0) {
    PluginFamily family;
    family.id = "auto:channels:" + Plugin::normalized(name);
    family.name = name;
    for (const auto& member : members)
        family.allMemberIDs.push_back(member.id);
    // The list's size before the push is the suffix, which keeps the made-up ids distinct. With
    // two members and total 3 the loop runs once and adds "absent-2".
    while (family.allMemberIDs.size() < total)
        family.allMemberIDs.push_back("absent-" + std::to_string(family.allMemberIDs.size()));
    // The move has to come after the loop above, which still reads the ids out of members.
    family.members = std::move(members);
    family.automatic = true;
    return family;
}

// Details that carry categories and leave every other field at its default, so nothing but the
// categories can differ between the plugins of a test.
PluginDetails categorised(std::vector<std::string> categories) {
    PluginDetails details;
    details.categories = std::move(categories);
    return details;
}

class PluginTileTest : public CardsTest {};

// The representative has AAX and VST3 and the other member VST3 and AU. Joining them in member
// order without repeats would give AAX, VST3, AU, so the expected AU, VST3, AAX shows that the
// badges are sorted by format and that the shared VST3 counts once.
TEST_F(PluginTileTest, FamilyFormatsAreBadgedOnceInFormatOrder) {
    const auto mono = pluginWith("Verb Mono", {PluginFormat::vst3, PluginFormat::au});
    const auto stereo = pluginWith("Verb Stereo", {PluginFormat::aax, PluginFormat::vst3});
    auto& localStore = openWith(libraryWith({mono, stereo}));
    const PluginCardItem item{stereo, familyOf("Verb", {stereo, mono}), std::nullopt};
    EXPECT_EQ(PluginTile(localStore, item, {}).displayFormats(),
              (std::vector<PluginFormat>{PluginFormat::au, PluginFormat::vst3, PluginFormat::aax}));
}

// The representative's own categories lead and the other members' follow. Reverb comes from the
// second plugin, Distortion and Delay from the third, so the expected order Distortion, Reverb,
// Delay cannot come from walking the members one after another.
TEST_F(PluginTileTest, FamilyAddsMembersCategoriesAfterItsOwnInCategoryOrder) {
    auto lead = pluginWith("Space Lead", {PluginFormat::au});
    auto second = pluginWith("Space Wide", {PluginFormat::au});
    auto third = pluginWith("Space Dirt", {PluginFormat::au});
    Library library = libraryWith({lead, second, third});
    library.details[lead.id] = categorised({"Modulation", "EQ"});
    library.details[second.id] = categorised({"Reverb", "EQ"});
    library.details[third.id] = categorised({"Delay", "Distortion"});
    auto& localStore = openWith(library);

    const PluginCardItem single{lead, std::nullopt, std::nullopt};
    // The expected start of the list is read from a card of the representative alone. The test
    // therefore fixes what the family adds and leaves open how a single card orders its own
    // categories.
    const auto own = PluginTile(localStore, single, {}).displayCategories();
    const PluginCardItem family{lead, familyOf("Space", {lead, second, third}), std::nullopt};
    auto expected = own;
    // Member categories in category order, the representative's own never repeated.
    for (const char* name : {"Distortion", "Reverb", "Delay"})
        if (std::find(own.begin(), own.end(), name) == own.end())
            expected.push_back(name);
    EXPECT_EQ(PluginTile(localStore, family, {}).displayCategories(), expected);
    // EQ is set on both the representative and the second member. The count is taken on expected,
    // which the line above has just compared with the card's list.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), "EQ"), 1);
}

// The order of precedence is variants, activity, bundle, price, open. The rows give a card several
// sources at once where it matters, so that the winning one has something to beat.
TEST_F(PluginTileTest, StatusLineTakesTheFirstThatApplies) {
    auto bundled = pluginWith("Bundled", {PluginFormat::au});
    bundled.includedIn = "Mega Bundle";
    const auto priced = pluginWith("Priced", {PluginFormat::au});
    const auto open = pluginWith("Open", {PluginFormat::au});
    PluginDetails free;
    free.freeOffer = FreeOffer{"https://acme.example/free", Date()};
    Library library = libraryWith({bundled, priced, open});
    // The bundled plugin gets the same free offer as the priced one. Without it the first row
    // would not show that the bundle text beats a price.
    library.details[bundled.id] = free;
    library.details[priced.id] = free;
    auto& localStore = openWith(library);

    using Kind = PluginTile::Status::Kind;
    struct Case {
        const char* what;
        PluginCardItem item;
        Kind kind;
        QString text;
        bool muted;
    };
    // The family row holds two members but is padded to three ids, and its text is "3 Varianten",
    // so the count follows allMemberIDs and not members. Its representative also has a free offer
    // and the item an activity text, and both lose to the variant count.
    const std::vector<Case> cases = {
        {"bundle wins over a price",
         {bundled, std::nullopt, std::nullopt},
         Kind::bundle,
         "In Mega Bundle enthalten",
         true},
        {"activity wins over the bundle",
         {bundled, std::nullopt, "Vor 2 Tagen eingefügt"},
         Kind::activity,
         "Vor 2 Tagen eingefügt",
         false},
        {"price", {priced, std::nullopt, std::nullopt}, Kind::price, "Kostenlos", false},
        {"nothing known", {open, std::nullopt, std::nullopt}, Kind::open, "Preis noch offen", true},
        {"a family shows its variant count over activity and price",
         {priced, familyOf("Priced Family", {priced, open}, 3), "Vor 2 Tagen eingefügt"},
         Kind::variants,
         "3 Varianten",
         false},
    };
    // The row's description is streamed into every check, because a failure inside the loop would
    // otherwise not tell which row it belongs to.
    for (const auto& c : cases) {
        const auto status = PluginTile(localStore, c.item, {}).status();
        EXPECT_EQ(status.kind, c.kind) << c.what;
        EXPECT_EQ(status.text, c.text) << c.what;
        EXPECT_EQ(status.muted, c.muted) << c.what;
    }
    // The same family without an activity text. The spoken label names the family, "Priced
    // Family", and not its representative "Priced".
    const PluginCardItem family{priced, familyOf("Priced Family", {priced, open}, 3), std::nullopt};
    EXPECT_EQ(PluginTile(localStore, family, {}).status().accessibilityLabel,
              QStringLiteral("Varianten von Priced Family anzeigen"));
}

// Name, id and actions come from the family, while rating and pending dot come from the
// representative. Rating and pending entry are therefore set for lead alone.
TEST_F(PluginTileTest, FamilyCardUsesFamilyNameButTheRepresentativesDetails) {
    const auto lead = pluginWith("Comp Stereo", {PluginFormat::au}, "FabFilter");
    const auto other = pluginWith("Comp Mono", {PluginFormat::au}, "FabFilter");
    Library library = libraryWith({lead, other});
    PluginDetails rated;
    rated.rating = 4;
    library.details[lead.id] = rated;
    auto& localStore = openWith(library);
    // The entry for lead has an empty value, so having an entry is enough for the dot to show.
    localStore.research().setPendingProducts({{lead.id, {}}});

    const PluginCardItem item{lead, familyOf("Comp", {lead, other}), std::nullopt};
    // The state's fields are selected, hovered and reduceMotion in that order, so this card is
    // hovered and nothing else.
    const PluginTile tile(localStore, item, {false, true, false});
    EXPECT_EQ(tile.cardName(), "Comp");
    EXPECT_EQ(tile.cardID(), item.family->id);
    EXPECT_TRUE(tile.isFamily());
    EXPECT_EQ(tile.rating(), 4);
    EXPECT_TRUE(tile.showsPendingDot());
    EXPECT_EQ(tile.makerName(), "FabFilter");
    EXPECT_EQ(tile.artworkAccessibilityLabel(), QStringLiteral("Comp Bild"));
    EXPECT_EQ(tile.primaryActions().name(), "Comp");
    // The actions cover both members, although the card shows the details of one.
    EXPECT_EQ(tile.primaryActions().plugins().size(), 2u);

    // The second member as a card of its own has neither rating nor dot. Both values seen on the
    // family card must then come from lead.
    const PluginCardItem otherCard{other, std::nullopt, std::nullopt};
    EXPECT_FALSE(PluginTile(localStore, otherCard, {}).showsPendingDot());
    EXPECT_FALSE(PluginTile(localStore, otherCard, {}).rating());
}

// Four kinds of plugin stand for the ways a picture can be present or not: a readable file, a file
// name with no file behind it, a file with a review warning, and no picture at all. The button
// needs hovering and any of the last three.
TEST_F(PluginTileTest, FindImagesShowsOnlyWhileHoveredAndWithoutAUsablePicture) {
    const auto pictured = pluginWith("Pictured", {PluginFormat::au});
    const auto missingFile = pluginWith("Missing File", {PluginFormat::au});
    const auto warned = pluginWith("Warned", {PluginFormat::au});
    const auto bare = pluginWith("Bare", {PluginFormat::au});
    writePicture("pictured.png", QColor(40, 120, 200));
    writePicture("warned.png", QColor(200, 120, 40));
    Library library = libraryWith({pictured, missingFile, warned, bare});
    library.details[pictured.id] = withPicture("pictured.png");
    // No file of this name is written, so the details name a picture that cannot be loaded. An
    // entry in the details alone does not count as a usable picture.
    library.details[missingFile.id] = withPicture("gone.png");
    PluginDetails warning;
    PluginImage image("warned.png", "Web");
    // The file exists and is readable, so the warning is what makes this picture count as
    // unusable.
    image.reviewWarning = "Prüfen";
    warning.addImage(image);
    library.details[warned.id] = warning;
    auto& localStore = openWith(library);

    struct Case {
        Plugin plugin;
        bool hovered;
        bool shows;
    };
    // The pictured and the bare plugin appear both hovered and not hovered. That separates the two
    // conditions: hovering does not bring up the button on a good picture, and a missing picture
    // does not bring it up without hovering.
    const std::vector<Case> cases = {
        {pictured, true, false}, {pictured, false, false}, {missingFile, true, true},
        {warned, true, true},    {bare, true, true},       {bare, false, false},
    };
    for (const auto& c : cases) {
        const PluginCardItem item{c.plugin, std::nullopt, std::nullopt};
        EXPECT_EQ(PluginTile(localStore, item, {false, c.hovered, false}).showsFindImages(), c.shows)
            << c.plugin.name << (c.hovered ? " hovered" : "");
    }
}

// Selection and hovering act on different parts of the look and can add up. Hovering sets the
// background, the shadow and the lift, selection sets the border's opacity and width, and either
// of them turns the border to the accent colour.
TEST_F(PluginTileTest, LookFollowsSelectionHoverAndReduceMotion) {
    const auto plugin = pluginWith("Look", {PluginFormat::au});
    auto& localStore = openWith(libraryWith({plugin}));
    const PluginCardItem item{plugin, std::nullopt, std::nullopt};
    struct Case {
        PluginTile::State state;
        AdaptiveColor background, border;
        qreal borderOpacity, borderWidth, shadowOpacity, lift;
        bool lifted;
    };
    // The fourth row is both at once: the strong border of the selected card (opacity 1, width 2)
    // together with the raised background, shadow 0.32 and lift -3 of the hovered one. In the last
    // row the lift goes back to 0 and artworkLifted to false, while the hover colours stay.
    const std::vector<Case> cases = {
        {{false, false, false}, Studio::surface, Studio::border, 0.35, 1, 0.1, 0, false},
        {{false, true, false}, Studio::raised, Studio::accent, 0.35, 1, 0.32, -3, true},
        {{true, false, false}, Studio::surface, Studio::accent, 1, 2, 0.1, 0, false},
        {{true, true, false}, Studio::raised, Studio::accent, 1, 2, 0.32, -3, true},
        // Reduce Motion: colours and shadow change, nothing moves.
        {{false, true, true}, Studio::raised, Studio::accent, 0.35, 1, 0.32, 0, false},
    };
    for (const auto& c : cases) {
        const auto look = PluginTile(localStore, item, c.state).look();
        const auto label = ::testing::Message() << "selected " << c.state.selected << " hovered "
                                                << c.state.hovered << " reduce " << c.state.reduceMotion;
        EXPECT_EQ(look.background, c.background) << label;
        EXPECT_EQ(look.border, c.border) << label;
        EXPECT_DOUBLE_EQ(look.borderOpacity, c.borderOpacity) << label;
        EXPECT_DOUBLE_EQ(look.borderWidth, c.borderWidth) << label;
        EXPECT_DOUBLE_EQ(look.shadowOpacity, c.shadowOpacity) << label;
        EXPECT_DOUBLE_EQ(look.lift, c.lift) << label;
        EXPECT_EQ(look.artworkLifted, c.lifted) << label;
    }
}

// The help text joins the filter word and the format's display name, so the enum value vst3 reads
// "VST3" here.
TEST_F(PluginTileTest, FormatBadgeHelpUsesTheFilterWord) {
    const auto plugin = pluginWith("Help", {PluginFormat::vst3});
    auto& localStore = openWith(libraryWith({plugin}));
    const PluginCardItem item{plugin, std::nullopt, std::nullopt};
    EXPECT_EQ(PluginTile(localStore, item, {}).formatHelp(PluginFormat::vst3),
              QStringLiteral("Filtern · VST3"));
}

} // namespace
