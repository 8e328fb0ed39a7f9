// A backup written from one library, read back through the file checks and merged into another:
// for each kind of entry the running library holds, the backup's differing value never wins.

#include "PluginCore/Backup/LibraryBackup.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;

namespace {

SavedPluginSearch search(const std::string& id, const std::string& name) {
    SavedPluginSearch s;
    s.id = id;
    s.name = name;
    return s;
}

PluginGroup group(const std::string& id, const std::string& name, std::vector<std::string> members) {
    PluginGroup g;
    g.id = id;
    g.name = name;
    g.pluginIDs = std::move(members);
    return g;
}

Purchase purchase(const std::string& title) {
    return Purchase(title, Money(Decimal(10), "CHF"), Date::fromSecondsSinceReference(0), {});
}

struct Rule {
    const char* name;
    // Gives the running library its own entry and the backup a conflicting one.
    std::function<void(Library& current, Library& backup)> conflict;
    std::function<void(const Library& merged)> check;
};

} // namespace

TEST(LibraryBackupNeverOverwrites, TheRunningLibrarysEntriesWinOverAReadBackBackup) {
    const Rule rules[] = {
        {"details that exist keep every own field",
         [](Library& c, Library& b) {
             c.details["p"].notes = "mine";
             c.details["p"].favorite = true;
             b.details["p"].notes = "theirs";
             b.details["p"].favorite = false;
             b.details["p"].website = "https://theirs.example.com";
         },
         [](const Library& m) {
             EXPECT_EQ(m.details.at("p").notes, "mine");
             EXPECT_TRUE(m.details.at("p").favorite);
             EXPECT_TRUE(m.details.at("p").website.empty());
         }},
        {"present detail fields are never filled",
         [](Library& c, Library& b) {
             c.details["p"].rating = 3;
             c.details["p"].trackFormats = std::vector<std::string>{};
             c.details["p"].manualDSP = false;
             c.details["p"].proToolsCategories = std::vector<std::string>{"EQ"};
             c.details["p"].manualMultichannel = false;
             b.details["p"].rating = 5;
             b.details["p"].trackFormats = std::vector<std::string>{"Stereo"};
             b.details["p"].manualDSP = true;
             b.details["p"].proToolsCategories = std::vector<std::string>{"Dynamics"};
             b.details["p"].manualMultichannel = true;
         },
         [](const Library& m) {
             const auto& d = m.details.at("p");
             EXPECT_EQ(d.rating, 3);
             EXPECT_EQ(d.trackFormats, std::vector<std::string>{});
             EXPECT_EQ(d.manualDSP, false);
             EXPECT_EQ(d.proToolsCategories, std::vector<std::string>{"EQ"});
             EXPECT_EQ(d.manualMultichannel, false);
         }},
        {"maker visibility keeps its setting",
         [](Library& c, Library& b) {
             c.manufacturerVisibility =
                 std::map<std::string, LibraryVisibility>{{"Acme", LibraryVisibility::hidden}};
             b.manufacturerVisibility =
                 std::map<std::string, LibraryVisibility>{{"Acme", LibraryVisibility::archived}};
         },
         [](const Library& m) {
             EXPECT_EQ(m.manufacturerVisibility->at("Acme"), LibraryVisibility::hidden);
         }},
        {"maker aliases keep their value",
         [](Library& c, Library& b) {
             c.manufacturerAliases = std::map<std::string, std::string>{{"acme", "Acme"}};
             b.manufacturerAliases = std::map<std::string, std::string>{{"acme", "Acme Audio"}};
         },
         [](const Library& m) { EXPECT_EQ(m.manufacturerAliases->at("acme"), "Acme"); }},
        {"favourite makers are only joined",
         [](Library& c, Library& b) {
             c.favoriteManufacturers = std::vector<std::string>{"Zeta"};
             b.favoriteManufacturers = std::vector<std::string>{"Alpha"};
         },
         [](const Library& m) {
             EXPECT_EQ(m.favoriteManufacturers, (std::vector<std::string>{"Alpha", "Zeta"}));
         }},
        {"a saved search keeps its name",
         [](Library& c, Library& b) {
             c.savedSearches = std::vector{search("s", "Mine")};
             b.savedSearches = std::vector{search("s", "Theirs")};
         },
         [](const Library& m) {
             ASSERT_EQ(m.savedSearches->size(), 1u);
             EXPECT_EQ(m.savedSearches->front().name, "Mine");
         }},
        {"a folder keeps its name and members",
         [](Library& c, Library& b) {
             c.folders = std::vector{PluginFolder("f", "Mine", {"p"})};
             b.folders = std::vector{PluginFolder("f", "Theirs", {"q"})};
         },
         [](const Library& m) {
             ASSERT_EQ(m.folders->size(), 1u);
             EXPECT_EQ(m.folders->front().name, "Mine");
             EXPECT_EQ(m.folders->front().pluginIDs, std::vector<std::string>{"p"});
         }},
        {"a grouped plug-in stays in its group",
         [](Library& c, Library& b) {
             c.pluginGroups = std::vector{group("g", "Mine", {"p1", "p2"})};
             b.pluginGroups = std::vector{group("g", "Theirs", {"p3", "p4"}), group("h", "Two", {"p2", "p3"}),
                                          group("i", "Three", {"p3", "p4", "p2"})};
         },
         [](const Library& m) {
             ASSERT_EQ(m.pluginGroups->size(), 2u);
             EXPECT_EQ((*m.pluginGroups)[0].name, "Mine");
             EXPECT_EQ((*m.pluginGroups)[0].pluginIDs, (std::vector<std::string>{"p1", "p2"}));
             EXPECT_EQ((*m.pluginGroups)[1].id, "i");
             EXPECT_EQ((*m.pluginGroups)[1].pluginIDs, (std::vector<std::string>{"p3", "p4"}));
         }},
        {"switched-off automatic groups stay switched off",
         [](Library& c, Library& b) {
             c.disabledAutoGroups = std::vector<std::string>{"x"};
             b.disabledAutoGroups = std::vector<std::string>{};
         },
         [](const Library& m) { EXPECT_EQ(m.disabledAutoGroups, std::vector<std::string>{"x"}); }},
        {"a purchase keeps its receipt",
         [](Library& c, Library& b) {
             c.purchases = {purchase("Mine")};
             Purchase theirs = c.purchases[0];
             theirs.title = "Theirs";
             b.purchases = {theirs};
         },
         [](const Library& m) {
             ASSERT_EQ(m.purchases.size(), 1u);
             EXPECT_EQ(m.purchases[0].title, "Mine");
         }},
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(rule.name);
        Library current;
        Library backup;
        Plugin plugin;
        plugin.id = "p";
        plugin.name = "P";
        plugin.manufacturer = "Acme";
        backup.plugins = {plugin};
        rule.conflict(current, backup);
        // Through the file form and its checks, as the backup page reads it.
        const Library read = LibraryBackup::decode(backup.encoded());
        const Library merged = LibraryBackup::merging(read, current);
        rule.check(merged);
        EXPECT_TRUE(merged.plugins.empty()); // no plug-in comes from a backup
    }
}
