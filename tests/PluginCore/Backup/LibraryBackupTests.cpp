// Folding a backup into the running library: what is added, what is filled, what always stays.

#include "PluginCore/Backup/LibraryBackup.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

using Strings = std::vector<std::string>;

Plugin plugin(const std::string& name) {
    Plugin p;
    p.id = Plugin::identity(name, "Acme");
    p.name = name;
    p.manufacturer = "Acme";
    return p;
}

Purchase purchase(const std::string& title) {
    return Purchase(title, Money(Decimal(10), "CHF"), Date::fromSecondsSinceReference(0), {"p1"});
}

PluginGroup group(const std::string& id, const Strings& members) {
    PluginGroup g;
    g.id = id;
    g.name = "Group " + id;
    g.pluginIDs = members;
    return g;
}

SavedPluginSearch search(const std::string& id) {
    SavedPluginSearch s;
    s.id = id;
    s.name = "Search " + id;
    return s;
}

template <typename Record> Strings ids(const std::optional<std::vector<Record>>& records) {
    Strings out;
    if (records)
        for (const Record& record : *records)
            out.push_back(record.id);
    return out;
}

Strings titles(const std::vector<Purchase>& purchases) {
    Strings out;
    for (const Purchase& p : purchases)
        out.push_back(p.title);
    return out;
}

} // namespace

TEST(LibraryBackup, MergingALibraryIntoItselfOnlyNormalisesTheLists) {
    Library current;
    current.plugins = {plugin("Verb"), plugin("Comp")};
    current.details["a"].notes = "warm";
    current.purchases = {purchase("Bundle")};
    current.favoriteManufacturers = Strings{"zeta", "alpha", "zeta"};
    current.disabledAutoGroups = std::nullopt;
    current.manufacturerAliases = std::map<std::string, std::string>{};
    current.savedSearches = std::vector<SavedPluginSearch>{};
    current.folders = std::vector<PluginFolder>{};
    current.pluginGroups = std::vector<PluginGroup>{};
    current.lastScan = Date::fromSecondsSinceReference(5);

    Library merged = LibraryBackup::merging(current, current);
    EXPECT_EQ(merged.favoriteManufacturers, (Strings{"alpha", "zeta"}));
    EXPECT_EQ(merged.disabledAutoGroups, Strings{});
    EXPECT_EQ(merged.manufacturerAliases, std::nullopt);
    EXPECT_EQ(merged.savedSearches, std::nullopt);
    EXPECT_EQ(merged.folders, std::nullopt);
    EXPECT_EQ(merged.pluginGroups, std::nullopt);

    // Apart from those, the document is the current one.
    merged.favoriteManufacturers = current.favoriteManufacturers;
    merged.disabledAutoGroups = current.disabledAutoGroups;
    merged.manufacturerAliases = current.manufacturerAliases;
    merged.savedSearches = current.savedSearches;
    merged.folders = current.folders;
    merged.pluginGroups = current.pluginGroups;
    EXPECT_EQ(merged.encoded(), current.encoded());
}

TEST(LibraryBackup, DetailsAreAddedOrHaveOnlyTheirEmptyFieldsFilled) {
    Library current;
    PluginDetails& own = current.details["p1"];
    own.rating = 3;
    own.trackFormats = Strings{};
    own.manualDSP = false;
    own.favorite = false;
    own.notes = "mine";
    own.tags = Strings{"mine"};

    Library backup;
    PluginDetails& theirs = backup.details["p1"];
    theirs.rating = 5;
    theirs.trackFormats = Strings{"Stereo"};
    theirs.manualDSP = true;
    theirs.manualMultichannel = true;
    theirs.proToolsCategories = Strings{"EQ"};
    theirs.favorite = true;
    theirs.notes = "theirs";
    theirs.tags = Strings{"theirs"};
    theirs.website = "https://example.com";
    backup.details["gone"].notes = "for a plug-in this Mac does not have";

    const Library merged = LibraryBackup::merging(backup, current);
    const PluginDetails& result = merged.details.at("p1");
    EXPECT_EQ(result.rating, 3);
    EXPECT_EQ(result.trackFormats, Strings{});
    EXPECT_EQ(result.manualDSP, false);
    EXPECT_EQ(result.manualMultichannel, true);
    EXPECT_EQ(result.proToolsCategories, Strings{"EQ"});
    EXPECT_FALSE(result.favorite);
    EXPECT_EQ(result.notes, "mine");
    EXPECT_EQ(result.tags, Strings{"mine"});
    EXPECT_EQ(result.website, "");
    EXPECT_EQ(merged.details.at("gone").notes, "for a plug-in this Mac does not have");
}

TEST(LibraryBackup, RecordsWithNewIDsFollowTheCurrentOnesInTheBackupsOrder) {
    Library current;
    Purchase mine = purchase("Mine");
    current.purchases = {mine};
    current.savedSearches = std::vector<SavedPluginSearch>{search("s1")};
    current.folders = std::vector<PluginFolder>{PluginFolder("f1", "Mixing", {})};

    Library backup;
    Purchase sameID = mine;
    sameID.title = "Theirs under my id";
    backup.purchases = {purchase("Later"), sameID, purchase("Earlier")};
    backup.savedSearches = std::vector<SavedPluginSearch>{search("s3"), search("s1"), search("s2")};
    backup.folders =
        std::vector<PluginFolder>{PluginFolder("f1", "Other", {}), PluginFolder("f0", "Drums", {})};

    const Library merged = LibraryBackup::merging(backup, current);
    EXPECT_EQ(titles(merged.purchases), (Strings{"Mine", "Later", "Earlier"}));
    EXPECT_EQ(ids(merged.savedSearches), (Strings{"s1", "s3", "s2"}));
    EXPECT_EQ(ids(merged.folders), (Strings{"f1", "f0"}));
    EXPECT_EQ(merged.folders->front().name, "Mixing");
}

TEST(LibraryBackup, APluginNeverEndsUpInTwoGroups) {
    Library current;
    current.pluginGroups = std::vector<PluginGroup>{group("g1", {"p1", "p2"})};
    Library backup;
    backup.pluginGroups = std::vector<PluginGroup>{group("g2", {"p2", "p3"}), group("g3", {"p3", "p4", "p2"}),
                                                   group("g1", {"p7", "p8"}), group("g4", {"p4", "p5"})};

    const Library merged = LibraryBackup::merging(backup, current);
    ASSERT_TRUE(merged.pluginGroups);
    ASSERT_EQ(ids(merged.pluginGroups), (Strings{"g1", "g3"}));
    EXPECT_EQ((*merged.pluginGroups)[0].pluginIDs, (Strings{"p1", "p2"}));
    EXPECT_EQ((*merged.pluginGroups)[1].pluginIDs, (Strings{"p3", "p4"}));
    EXPECT_EQ((*merged.pluginGroups)[1].name, "Group g3");
}

TEST(LibraryBackup, MakerSettingsOnlyGainMissingKeys) {
    Library current;
    current.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"maker:acme", LibraryVisibility::hidden}};
    current.manufacturerAliases = std::map<std::string, std::string>{{"acme", "Acme Audio"}};
    // Composed and decomposed "Ü" are one name.
    current.favoriteManufacturers = Strings{"\xC3\x9C"
                                            "ber",
                                            "beta"};
    current.disabledAutoGroups = Strings{"auto:b"};

    Library backup;
    backup.manufacturerVisibility = std::map<std::string, LibraryVisibility>{
        {"maker:acme", LibraryVisibility::active}, {"maker:other", LibraryVisibility::archived}};
    backup.manufacturerAliases =
        std::map<std::string, std::string>{{"acme", "Acme"}, {"ua", "Universal Audio"}};
    backup.favoriteManufacturers = Strings{"U\xCC\x88"
                                           "ber",
                                           "alpha"};
    backup.disabledAutoGroups = Strings{"auto:a", "auto:b"};

    const Library merged = LibraryBackup::merging(backup, current);
    EXPECT_EQ(merged.manufacturerVisibility,
              (std::map<std::string, LibraryVisibility>{{"maker:acme", LibraryVisibility::hidden},
                                                        {"maker:other", LibraryVisibility::archived}}));
    EXPECT_EQ(merged.manufacturerAliases,
              (std::map<std::string, std::string>{{"acme", "Acme Audio"}, {"ua", "Universal Audio"}}));
    EXPECT_EQ(merged.favoriteManufacturers, (Strings{"alpha", "beta",
                                                     "\xC3\x9C"
                                                     "ber"}));
    EXPECT_EQ(merged.disabledAutoGroups, (Strings{"auto:a", "auto:b"}));

    // Nothing to add leaves an absent visibility map absent.
    EXPECT_EQ(LibraryBackup::merging(Library{}, Library{}).manufacturerVisibility, std::nullopt);
}
