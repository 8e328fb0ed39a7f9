#include "PluginCore/Maintenance/Makers/ManufacturerGrouping.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

using Visibility = std::map<std::string, LibraryVisibility>;
constexpr auto hidden = LibraryVisibility::hidden;
constexpr auto archived = LibraryVisibility::archived;

Library makers(std::vector<std::string> names) {
    Library library;
    for (const auto& name : names) {
        Plugin plugin;
        plugin.name = "P " + name;
        plugin.manufacturer = name;
        plugin.id = Plugin::identity(plugin.name, name);
        library.plugins.push_back(plugin);
    }
    return library;
}

ManufacturerGrouping::Outcome combine(const Library& library, std::set<std::string> chosen,
                                      std::string name) {
    const ManufacturerCatalog catalog(library.plugins,
                                      library.manufacturerAliases.value_or(ManufacturerAliases{}));
    return ManufacturerGrouping::combine(library, catalog, chosen, name);
}

} // namespace

TEST(ManufacturerGrouping, MergesAndTheirVisibilityKeys) {
    struct Case {
        const char* what;
        std::optional<Visibility> visibility;
        std::set<std::string> chosen;
        std::string name;
        ManufacturerAliases aliases;
        std::optional<Visibility> expectedVisibility;
    } cases[] = {
        {"hidden and archived become one archived entry; raw-name entries stay",
         Visibility{{"maker:zedone", hidden},
                    {"maker:zedtwo", archived},
                    {"Zed One", hidden},
                    {"maker:quux", hidden}},
         {"Zed One", "Zed Two"},
         "  Zed \n",
         {{"zedone", "Zed"}, {"zedtwo", "Zed"}},
         Visibility{{"Zed One", hidden}, {"maker:zed", archived}, {"maker:quux", hidden}}},
        {"only active makers write no visibility",
         std::nullopt,
         {"Zed One", "Zed Two"},
         "Zed",
         {{"zedone", "Zed"}, {"zedtwo", "Zed"}},
         std::nullopt},
        {"a raw-name entry gives the merged maker its strength",
         Visibility{{"Zed Two", hidden}},
         {"Zed One", "Zed Two"},
         "Zed",
         {{"zedone", "Zed"}, {"zedtwo", "Zed"}},
         Visibility{{"Zed Two", hidden}, {"maker:zed", hidden}}},
        {"the name of a chosen maker is no clash",
         std::nullopt,
         {"Zed One", "Zed Two"},
         "Zed One",
         {{"zedone", "Zed One"}, {"zedtwo", "Zed One"}},
         std::nullopt},
        {"an old active entry of a chosen maker goes",
         Visibility{{"maker:zedone", LibraryVisibility::active}},
         {"Zed One", "Zed Two"},
         "Zed",
         {{"zedone", "Zed"}, {"zedtwo", "Zed"}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        Library library = makers({"Zed One", "Zed Two", "Quux"});
        library.manufacturerVisibility = c.visibility;
        const auto outcome = combine(library, c.chosen, c.name);
        ASSERT_TRUE(outcome.library) << c.what << ": " << (outcome.refusal ? outcome.refusal->message : "");
        EXPECT_EQ(outcome.library->manufacturerAliases, c.aliases) << c.what;
        EXPECT_EQ(outcome.library->manufacturerVisibility, c.expectedVisibility) << c.what;
        EXPECT_EQ(outcome.library->plugins, library.plugins) << c.what;
    }
}

TEST(ManufacturerGrouping, RefusalsChangeNothing) {
    const std::string tooLong(121, 'x');
    const std::string longest(120, 'y');
    struct Case {
        std::set<std::string> chosen;
        std::string name;
        std::string title;
    } cases[] = {
        {{"Zed One"}, "   ", "Hersteller auswählen"},      {{}, "Zed", "Hersteller auswählen"},
        {{"Zed One"}, tooLong, "Hersteller auswählen"},    {{"Zed One"}, "Quux", "Name bereits vergeben"},
        {{"Zed One", "Zed Two"}, " " + longest + " ", ""},
    };
    for (const auto& c : cases) {
        const auto outcome = combine(makers({"Zed One", "Zed Two", "Quux"}), c.chosen, c.name);
        if (c.title.empty()) {
            ASSERT_TRUE(outcome.library);
            EXPECT_EQ(outcome.library->manufacturerAliases->at("zedone"), longest);
            continue;
        }
        ASSERT_TRUE(outcome.refusal) << c.name;
        EXPECT_FALSE(outcome.library);
        EXPECT_EQ(outcome.refusal->title, c.title);
    }
    EXPECT_EQ(combine(makers({"Zed One", "Quux"}), {"Zed One"}, "Quux").refusal->message,
              "Wähle auch den bestehenden Hersteller «Quux» aus oder ändere den Namen.");

    // 2000 entries are allowed, 2001 are not.
    for (const auto& [prefilled, allowed] : std::vector<std::pair<int, bool>>{{1998, true}, {1999, false}}) {
        Library library = makers({"Zed One", "Zed Two"});
        library.manufacturerAliases = ManufacturerAliases{};
        for (int i = 0; i < prefilled; ++i)
            (*library.manufacturerAliases)["filler" + std::to_string(i)] = "Filler " + std::to_string(i);
        const auto outcome = combine(library, {"Zed One", "Zed Two"}, "Zed");
        EXPECT_EQ(outcome.library.has_value(), allowed) << prefilled;
        if (!allowed) {
            EXPECT_EQ(outcome.refusal->message, "Maximal 2000 Hersteller-Zuordnungen sind möglich.");
        }
    }
}

TEST(ManufacturerGrouping, AMergedMakerMergedAgainMovesItsOlderAliases) {
    Library library = *combine(makers({"Zed One", "Zed Two", "Quux"}), {"Zed One", "Zed Two"}, "Zed").library;
    const auto again = combine(library, {"Zed", "Quux"}, "All");
    ASSERT_TRUE(again.library);
    EXPECT_EQ(again.library->manufacturerAliases,
              (ManufacturerAliases{{"zedone", "All"}, {"zedtwo", "All"}, {"zed", "All"}, {"quux", "All"}}));
}

TEST(ManufacturerGrouping, ResetsAndTheirVisibilityKeys) {
    struct Case {
        const char* what;
        std::optional<Visibility> before;
        std::optional<Visibility> after;
    } cases[] = {
        {"an archived merge leaves every member archived on its own", Visibility{{"maker:zedone", archived}},
         Visibility{{"maker:zedone", archived}, {"maker:zedtwo", archived}}},
        {"an active merge only loses its aliases", std::nullopt, std::nullopt},
        {"an active entry is left alone", Visibility{{"maker:zed", LibraryVisibility::active}},
         Visibility{{"maker:zed", LibraryVisibility::active}}},
    };
    for (const auto& c : cases) {
        Library library = makers({"Zed One", "Zed Two", "Quux"});
        library.manufacturerVisibility = c.before;
        library = *combine(library, {"Zed One", "Zed Two"}, "Zed").library;
        library.manufacturerAliases->emplace("other", "Other");
        const Library reset = ManufacturerGrouping::reset(library, "Zed Two");
        EXPECT_EQ(reset.manufacturerAliases, (ManufacturerAliases{{"other", "Other"}})) << c.what;
        EXPECT_EQ(reset.manufacturerVisibility, c.after) << c.what;
    }
    // A maker without aliases: the table is written out, empty.
    const Library plain = ManufacturerGrouping::reset(makers({"Quux"}), "Quux");
    ASSERT_TRUE(plain.manufacturerAliases);
    EXPECT_TRUE(plain.manufacturerAliases->empty());
}

TEST(ManufacturerGrouping, NamesOfVisibilityKeys) {
    const Library library =
        *combine(makers({"Zed One", "Zed Two", "Quux"}), {"Zed One", "Zed Two"}, "Zed").library;
    const ManufacturerCatalog catalog(library.plugins, *library.manufacturerAliases);
    EXPECT_EQ(ManufacturerGrouping::cleanupName(library, catalog, "maker:zed"), "Zed");
    EXPECT_EQ(ManufacturerGrouping::cleanupName(library, catalog, "maker:nosuchmaker"), "nosuchmaker");
    EXPECT_EQ(ManufacturerGrouping::cleanupName(library, catalog, "Zed One"), "Zed");
}
