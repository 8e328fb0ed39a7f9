// Folders, saved searches, makers, visibility, added categories, the name copy and the memoised
// queries of the browser.

#include "Orrelin/Store/StoreFixture.h"
#include "Orrelin/Support/Pasteboard.h"
#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Support/Text.h"

#include <chrono>
#include <mutex>

using namespace qel;
using namespace qel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Counts the documents the writer writes; each operation is settled on its own, so every save
// is one write.
class StoreOrganisation : public StoreTest {
protected:
    ~StoreOrganisation() override {
        store.reset();
        settle();
    }
    LibraryWriter& writerFor() override { return writer_; }

    Store& openWith(const Library& library, bool readOnly = false) {
        writeLibrary(library);
        Store& s = open(readOnly);
        settle();
        writes_ = 0;
        return s;
    }

    int writes() {
        settle();
        std::lock_guard lock(mutex_);
        return writes_;
    }

    std::string savedText() {
        settle();
        return home.read("library/library.json");
    }

    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& f : store->document().library().folders.value_or(std::vector<PluginFolder>{}))
            names.push_back(f.name);
        return names;
    }

private:
    std::mutex mutex_;
    int writes_ = 0;
    LibraryWriter writer_{[this](const Library& library, const fs::path& target) {
        {
            std::lock_guard lock(mutex_);
            ++writes_;
        }
        LibraryWriter::store(library, target);
    }};
};

class FakePasteboard final : public Pasteboard {
public:
    void clear() override { text.reset(); }
    bool setString(const std::string& value) override {
        if (!accepts)
            return false;
        text = garbles ? value + "?" : value;
        return true;
    }
    std::optional<std::string> string() const override { return text; }
    bool setSecretString(const std::string& value) override { return setString(value); }
    std::uint64_t changeCount() const override { return 0; }

    std::optional<std::string> text;
    bool accepts = true;
    bool garbles = false;
};

const StoreProblem locked{"Speichern gesperrt", "Stelle zuerst die vorhandene Bibliothek wieder her."};

PluginSearchCriteria query(std::string text) {
    PluginSearchCriteria criteria;
    criteria.query = std::move(text);
    return criteria;
}

} // namespace

TEST_F(StoreOrganisation, ANewFolderIsTrimmedCleanedSortedAndSaved) {
    Store& s = openWith(Library());
    auto made = s.organisation().createFolder("  Mix  ", {"a", "", "a", "b"});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "Mix");
    EXPECT_EQ(made->pluginIDs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(made->id.size(), 36u);
    EXPECT_EQ(made->id, text::uppercased(made->id));
    EXPECT_EQ(saved().folders, std::vector<PluginFolder>{*made});

    s.organisation().createFolder("Bus 10", {});
    s.organisation().createFolder("Bus 9", {});
    s.organisation().createFolder("mix", {});
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Bus 9", "Bus 10", "Mix", "mix"}));
}

TEST_F(StoreOrganisation, AnInvalidFolderIsRefusedWithOneMessage) {
    std::vector<std::string> many;
    for (int i = 0; i <= 5000; ++i)
        many.push_back("id" + std::to_string(i));
    struct Case {
        const char* why;
        std::string name;
        std::vector<std::string> ids;
    } cases[] = {
        {"81 characters", std::string(81, 'x'), {}},
        {"empty", "", {}},
        {"blank", " \n\t ", {}},
        {"5001 plug-ins", "Mix", many},
    };
    Store& s = openWith(Library());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        s.notices().setProblem(std::nullopt);
        EXPECT_FALSE(s.organisation().createFolder(c.name, c.ids));
        EXPECT_EQ(s.notices().problem(),
                  (StoreProblem{"Ordnername ungültig", "Gib einen Namen mit höchstens 80 Zeichen ein."}));
        EXPECT_FALSE(s.document().library().folders);
    }
    EXPECT_TRUE(s.organisation().createFolder("ä" + std::string(79, 'x'), {})) << "80 characters, 81 bytes";
    EXPECT_EQ(writes(), 1);
}

TEST_F(StoreOrganisation, RenamingTrimsIgnoresInvalidNamesAndSortsAgain) {
    Store& s = openWith(Library());
    const auto alpha = *s.organisation().createFolder("Alpha", {});
    s.organisation().createFolder("Beta", {});
    writes();
    int before = writes();

    s.organisation().renameFolder(alpha.id, "  Zeta ");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Beta", "Zeta"}));
    EXPECT_EQ(writes(), before + 1);

    s.organisation().renameFolder(alpha.id, std::string(81, 'y'));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Beta", "Zeta"}));
    EXPECT_EQ(writes(), before + 2) << "an ignored name still saves";

    s.organisation().renameFolder("unknown", "Gamma");
    EXPECT_EQ(writes(), before + 2);
}

TEST_F(StoreOrganisation, AddingAndRemovingFolderMembers) {
    Store& s = openWith(Library());
    const auto mix = *s.organisation().createFolder("Mix", {"a"});
    EXPECT_EQ(s.organisation().addToFolder(mix.id, {"a", "b", "c", "b"}), 2);
    EXPECT_EQ(s.document().library().folders->front().pluginIDs, (std::vector<std::string>{"a", "b", "c"}));
    s.organisation().removeFromFolder(mix.id, {"a", "c", "x"});
    EXPECT_EQ(saved().folders->front().pluginIDs, std::vector<std::string>{"b"});

    const int before = writes();
    EXPECT_EQ(s.organisation().addToFolder("unknown", {"a"}), 0);
    s.organisation().removeFromFolder("unknown", {"b"});
    EXPECT_EQ(writes(), before);
}

TEST_F(StoreOrganisation, DeletingTheLastFolderDropsTheKeyButTheLastSearchLeavesAnEmptyList) {
    Store& s = openWith(Library());
    const auto mix = *s.organisation().createFolder("Mix", {});
    ASSERT_TRUE(s.organisation().saveSearch(std::nullopt, "Comps", query("comp")));
    const std::string search = s.document().library().savedSearches->front().id;

    s.organisation().deleteFolder(mix.id);
    s.organisation().deleteSearch(search);
    EXPECT_FALSE(s.document().library().folders);
    ASSERT_TRUE(s.document().library().savedSearches);
    EXPECT_TRUE(s.document().library().savedSearches->empty());
    const std::string text = savedText();
    EXPECT_EQ(text.find("\"folders\""), std::string::npos);
    EXPECT_NE(text.find("\"savedSearches\" : ["), std::string::npos);

    // No guard: an unknown id saves the unchanged library.
    const int before = writes();
    s.organisation().deleteFolder("unknown");
    EXPECT_EQ(writes(), before + 1);
    s.organisation().deleteSearch("unknown");
    EXPECT_EQ(writes(), before + 2);
}

TEST_F(StoreOrganisation, SavedSearchesAreReplacedByIdAndKeptInNameOrder) {
    Store& s = openWith(Library());
    ASSERT_TRUE(s.organisation().saveSearch(std::nullopt, " Reverbs ", query("verb")));
    ASSERT_TRUE(s.organisation().saveSearch(std::nullopt, "Comps", query("comp")));
    ASSERT_TRUE(s.organisation().saveSearch(std::nullopt, "Comps", query("limit")));
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& search : *s.document().library().savedSearches)
            out.push_back(search.name + ":" + search.criteria.query);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Comps:comp", "Comps:limit", "Reverbs:verb"}));

    const std::string first = s.document().library().savedSearches->front().id;
    ASSERT_TRUE(s.organisation().saveSearch(first, "Zappa", query("fuzz")));
    EXPECT_EQ(names(), (std::vector<std::string>{"Comps:limit", "Reverbs:verb", "Zappa:fuzz"}));
    EXPECT_EQ(s.document().library().savedSearches->back().id, first);
    EXPECT_EQ(saved().savedSearches, s.document().library().savedSearches);

    EXPECT_FALSE(s.organisation().saveSearch(std::nullopt, "  ", query("x")));
    EXPECT_EQ(s.notices().problem(),
              (StoreProblem{"Suche konnte nicht gespeichert werden",
                            "Prüfe die Suchbedingungen und gib der Suche einen Namen mit höchstens 80 "
                            "Zeichen."}));
    EXPECT_EQ(s.document().library().savedSearches->size(), 3u);
}

TEST_F(StoreOrganisation, FavouriteMakersAreToggledByTheirMakerKey) {
    Store& s = openWith(Library());
    s.organisation().toggleFavoriteManufacturer("FabFilter");
    s.organisation().toggleFavoriteManufacturer("Acme");
    EXPECT_TRUE(s.organisation().isFavoriteManufacturer("Fab Filter"));
    EXPECT_EQ(s.document().library().favoriteManufacturers,
              (std::vector<std::string>{ManufacturerCatalog::key("Acme", {}),
                                        ManufacturerCatalog::key("FabFilter", {})}));

    s.organisation().toggleFavoriteManufacturer("fab filter");
    s.organisation().toggleFavoriteManufacturer("ACME");
    EXPECT_FALSE(s.document().library().favoriteManufacturers);
    EXPECT_FALSE(s.organisation().isFavoriteManufacturer("FabFilter"));
    EXPECT_EQ(saved().favoriteManufacturers, std::nullopt);
}

TEST_F(StoreOrganisation, ShowingAMakerAgainReplacesItsOlderEntries) {
    Library library;
    library.manufacturerVisibility = std::map<std::string, LibraryVisibility>{
        {"FabFilter", LibraryVisibility::hidden}, {"Acme", LibraryVisibility::archived}};
    Store& s = openWith(library);
    const std::string key = "maker:" + ManufacturerCatalog::key("FabFilter", {});

    s.organisation().setVisibility(LibraryVisibility::hidden, "Fab Filter");
    EXPECT_EQ(s.document().library().manufacturerVisibility->at(key), LibraryVisibility::hidden);
    EXPECT_TRUE(s.document().library().manufacturerVisibility->contains("FabFilter"))
        << "hiding keeps older entries";

    s.organisation().setVisibility(LibraryVisibility::active, key);
    EXPECT_EQ(saved().manufacturerVisibility,
              (std::map<std::string, LibraryVisibility>{{"Acme", LibraryVisibility::archived},
                                                        {key, LibraryVisibility::active}}));
}

TEST_F(StoreOrganisation, PluginVisibilityIsStoredExplicitlyAndDropsTheSearchMemo) {
    const Plugin comp = makePlugin("Comp");
    const Plugin verb = makePlugin("Verb");
    Library library = libraryWith({comp, verb});
    library.details[comp.id].visibility = LibraryVisibility::hidden;
    Store& s = openWith(library);

    s.organisation().setVisibility(LibraryVisibility::active, std::vector<Plugin>{comp, verb});
    EXPECT_EQ(saved().details.at(comp.id).visibility, LibraryVisibility::active);
    EXPECT_EQ(saved().details.at(verb.id).visibility, LibraryVisibility::active);

    s.queries().matchingPluginIDs("comp");
    const int before = writes();
    s.organisation().setVisibility(LibraryVisibility::hidden, std::vector<Plugin>{});
    EXPECT_FALSE(s.queries().searchIndex());
    EXPECT_FALSE(s.queries().searchResult());
    EXPECT_EQ(writes(), before + 1);
}

TEST_F(StoreOrganisation, ACategoryIsAddedOnlyWhereItIsMissing) {
    const Plugin a = makePlugin("Alpha");
    const Plugin b = makePlugin("Beta");
    const Plugin c = makePlugin("Gamma");
    Library library = libraryWith({a, b, c});
    library.details[a.id].categories = std::vector<std::string>{"Reverb"};
    library.details[b.id].categories = std::vector<std::string>{"Sonstiges"};
    Store& s = openWith(library);

    EXPECT_EQ(s.organisation().addCategory("Reverb", {a.id, b.id, "unknown", c.id, b.id}), 2);
    EXPECT_EQ(s.document().details(b.id).categories, std::vector<std::string>{"Reverb"});
    EXPECT_EQ(saved().details.at(c.id).categories.value_or(std::vector<std::string>{}).back(), "Reverb");
    EXPECT_FALSE(s.queries().searchIndex());

    const int before = writes();
    EXPECT_EQ(s.organisation().addCategory("Reverb", {a.id, b.id, c.id}), 0);
    EXPECT_EQ(s.organisation().addCategory("Reverb", {}), 0);
    EXPECT_EQ(writes(), before);
}

TEST_F(StoreOrganisation, ARefusedSaveRestoresTheLibraryForEveryEdit) {
    const Plugin a = makePlugin("Alpha");
    Library library = libraryWith({a});
    library.folders = std::vector<PluginFolder>{PluginFolder("F", "Mix", {})};
    Store& s = openWith(library, true);
    const std::string before = s.document().library().encoded();

    EXPECT_FALSE(s.organisation().createFolder("Bus", {}));
    EXPECT_EQ(s.organisation().addToFolder("F", {"a"}), 0);
    s.organisation().renameFolder("F", "Other");
    s.organisation().deleteFolder("F");
    EXPECT_FALSE(s.organisation().saveSearch(std::nullopt, "Comps", query("comp")));
    s.organisation().toggleFavoriteManufacturer("Acme");
    s.organisation().setVisibility(LibraryVisibility::hidden, "Acme");
    s.organisation().setVisibility(LibraryVisibility::hidden, std::vector<Plugin>{a});
    EXPECT_EQ(s.organisation().addCategory("Reverb", {a.id}), 0);
    EXPECT_FALSE(s.queries().searchIndex());

    EXPECT_EQ(s.document().library().encoded(), before);
    EXPECT_EQ(s.notices().problem(), locked);
    EXPECT_EQ(writes(), 0);
}

TEST_F(StoreOrganisation, ACopiedNameIsMarkedForTwoSeconds) {
    Store& s = openWith(Library());
    FakePasteboard pasteboard;
    s.copyName("Tape Echo", pasteboard);
    EXPECT_EQ(pasteboard.text, "Tape Echo");
    EXPECT_EQ(s.notices().status(), "Tape Echo kopiert – in der DAW-Suche einfügen");
    EXPECT_EQ(s.notices().copiedID(), "Tape Echo");

    scheduler.advance(1s);
    s.copyName("Plate", pasteboard);
    scheduler.advance(1s);
    EXPECT_EQ(s.notices().copiedID(), "Plate") << "the first marker's end leaves a later copy alone";
    scheduler.advance(1s);
    EXPECT_FALSE(s.notices().copiedID());
    EXPECT_EQ(s.notices().status(), "Plate kopiert – in der DAW-Suche einfügen");

    for (bool garbles : {false, true}) {
        s.notices().setCopiedID("old");
        pasteboard.accepts = garbles;
        pasteboard.garbles = garbles;
        s.copyName("Tape Echo", pasteboard);
        EXPECT_FALSE(s.notices().copiedID());
        EXPECT_EQ(s.notices().status(), "Kopieren fehlgeschlagen – bitte erneut versuchen");
    }
}

TEST_F(StoreOrganisation, AWebsiteIsTheUsersTheHintsOrNone) {
    const Plugin hinted = makePlugin("API-560", "Waves");
    const Plugin plain = makePlugin("Obscure Thing");
    Store& s = openWith(libraryWith({hinted, plain}));
    EXPECT_EQ(s.website(hinted), "https://www.waves.com/plugins/api-560");
    EXPECT_EQ(s.website(plain), "");
    PluginDetails own;
    own.website = "https://example.com/own";
    s.document().update(hinted.id, own);
    EXPECT_EQ(s.website(hinted), "https://example.com/own");
}

TEST_F(StoreOrganisation, CriteriaMatchesAreMemoisedPerKeyUntilTheLibraryChanges) {
    int refreshes = 0;
    services.refreshHostLayouts = [&](HostData&) { ++refreshes; };
    const Plugin comp = makePlugin("Comp");
    Store& s = openWith(libraryWith({comp, makePlugin("Verb")}));
    PluginSearchCriteria mono;
    mono.channels = "mono";
    PluginSearchCriteria stereo;
    stereo.channels = "stereo";

    // Without host layouts each evaluation asks for them, which shows when it computes.
    s.queries().matchingPositions(mono, "browser.filtered");
    s.queries().matchingPositions(mono, "browser.filtered");
    EXPECT_EQ(refreshes, 1);
    s.queries().matchingPositions(stereo, "browser.filtered");
    EXPECT_EQ(refreshes, 2);
    s.queries().matchingPositions(mono, "browser.scope");
    EXPECT_EQ(refreshes, 3);
    s.document().update(comp.id, PluginDetails{});
    s.queries().matchingPositions(mono, "browser.scope");
    EXPECT_EQ(refreshes, 4);
    EXPECT_EQ(s.queries().criteriaPositions().size(), 1u);

    s.hosts().setHostLayouts(HostData::HostLayouts{});
    const auto verb = s.queries().matchingPositions(query("verb"), "browser.filtered");
    const auto& plugins = s.document().library().plugins;
    ASSERT_EQ(verb->size(), plugins.size());
    for (std::size_t i = 0; i < plugins.size(); ++i)
        EXPECT_EQ((*verb)[i] != 0, plugins[i].id == makePlugin("Verb").id) << i;
    EXPECT_EQ(refreshes, 4);
}

TEST_F(StoreOrganisation, QuickSearchAndSubtypesUseTheIndex) {
    const Plugin comp = makePlugin("Bus Compressor");
    Library library = libraryWith({comp, makePlugin("Hall")});
    library.details[comp.id].categories = std::vector<std::string>{"Dynamik"};
    Store& s = openWith(library);

    EXPECT_EQ(s.queries().matchingPluginIDs("compressor"), LibraryQueries::IDSet{comp.id});
    EXPECT_EQ(s.queries().searchResult()->query, "compressor");
    EXPECT_EQ(s.queries().subtypes(comp), s.queries().searchIndex()->entry(comp.id)->subtypes);

    const Plugin stranger = makePlugin("Opto Compressor", "Elsewhere");
    EXPECT_EQ(s.queries().subtypes(stranger),
              subtype::inferred(stranger.name, stranger.manufacturer, s.queries().categories(stranger)));
}

TEST_F(StoreOrganisation, SubtypesAndCategoriesBeforeAnyIndexAreTheIndexOnes) {
    const Plugin comp = makePlugin("Bus Compressor");
    // A second entry of the id under another name: the index reads the first.
    Plugin again = makePlugin("Hall Reverb");
    again.id = comp.id;
    const Plugin stranger = makePlugin("Opto Compressor", "Elsewhere");
    Library library = libraryWith({comp, makePlugin("Plate"), again});
    library.details[comp.id].categories = std::vector<std::string>{"Dynamik"};
    Store& s = openWith(library);

    const std::vector<Plugin> asked = {comp, again, stranger, s.document().library().plugins[1]};
    std::vector<std::vector<PluginSubtype>> before;
    std::vector<std::vector<std::string>> categoriesBefore;
    for (const auto& plugin : asked) {
        before.push_back(s.queries().subtypes(plugin));
        categoriesBefore.push_back(s.queries().categories(plugin));
    }
    EXPECT_FALSE(s.queries().searchIndex()) << "painting a tile builds no index";
    EXPECT_EQ(categoriesBefore[1], categoriesBefore[0]) << "the second entry of an id reads the first";

    s.queries().currentSearchIndex();
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(before[i], s.queries().subtypes(asked[i])) << asked[i].name;
        EXPECT_EQ(categoriesBefore[i], s.queries().categories(asked[i])) << asked[i].name;
    }
}
