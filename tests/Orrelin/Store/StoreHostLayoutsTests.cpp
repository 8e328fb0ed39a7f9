// Track layouts and DSP variants of the AAX plug-ins, read from a real cache folder on a worker
// thread and published on the UI thread.

#include "ProToolsCacheFixture.h"
#include "StoreAwait.h"

#include <filesystem>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;

namespace {

using Layouts = std::vector<std::string>;

class StoreHostLayouts : public StoreTest {
protected:
    StoreHostLayouts() { services.proToolsCacheDirectory = cache.path(); }

    ~StoreHostLayouts() override { settleWorkers(); }

    void writeCache(const std::string& bundle, const std::vector<CacheRecord>& records) {
        cache.write(cacheFileName(bundle), cacheText(bundle + ".aaxplugin", records));
    }

    Store& openWith(const Library& library) {
        writeLibrary(library);
        return open();
    }

    // The refresh that a reader started has published.
    bool published(Store& s) {
        return settleUntil([&] { return s.hosts().hostLayouts().has_value() && !s.hosts().refreshTask(); });
    }

    TempDir cache;
    TempDir elsewhere;
    const Plugin verb = makeAAXPlugin("Verb");
    const Plugin comp = makeAAXPlugin("Comp");
    const Plugin planted = makeAAXPlugin("Planted");
    const Plugin retired = makeAAXPlugin("Retired");
    const Plugin auDelay = makePlugin("Delay");
};

TEST_F(StoreHostLayouts, TheCacheFolderGivesLayoutsAndDSPOfTheActiveAAXPluginsOnly) {
    writeCache("Verb", {{"Verb", 0}, {"Verb", 1}, {"Verb", 1, 2}});
    writeCache("Comp", {{"Comp", 1}});
    writeCache("Retired", {{"Retired", 6}});
    writeCache("Delay", {{"Delay", 0, 2}});
    // Another user could plant a link in the shared folder: it is no cache file.
    const fs::path foreign =
        elsewhere.write("foreign.txt", cacheText("Planted.aaxplugin", {{"Planted", 6, 2}}));
    fs::create_symlink(foreign, cache / cacheFileName("Planted"));

    Library library = libraryWith({verb, comp, planted, auDelay});
    library.disabledPlugins = std::vector<Plugin>{retired};
    Store& s = openWith(library);

    PluginSearchCriteria memoised;
    memoised.query = "verb";
    s.queries().matchingPositions(memoised, "browser.filtered");
    s.queries().derivedResults()["count"] = 1;

    // The first reader starts the refresh and answers without the host's part; a second reader
    // in the meantime starts no other refresh.
    EXPECT_EQ(s.hosts().trackLayouts(verb), Layouts{});
    ASSERT_TRUE(s.hosts().refreshTask());
    const TaskHandle first = *s.hosts().refreshTask();
    EXPECT_TRUE(s.hosts().proToolsDSPIDs().empty());
    EXPECT_TRUE(s.hosts().refreshTask() && *s.hosts().refreshTask() == first);

    ASSERT_TRUE(published(s));
    const HostData::HostLayouts expected{{verb.id, {"Mono", "Stereo"}}, {comp.id, {"Stereo"}}};
    EXPECT_EQ(*s.hosts().hostLayouts(), expected);
    EXPECT_EQ(s.hosts().proToolsDSPIDs(), std::set<std::string>{verb.id});
    EXPECT_TRUE(s.queries().criteriaPositions().empty());
    EXPECT_TRUE(s.queries().derivedResults().empty());

    EXPECT_EQ(s.hosts().trackLayouts(verb), (Layouts{"Mono", "Stereo"}));
    EXPECT_EQ(s.hosts().trackLayouts(planted), Layouts{});
    EXPECT_FALSE(s.hosts().refreshTask()); // published data need no new refresh
}

TEST_F(StoreHostLayouts, PositionFlagsOfAChannelFilterAreMadeAgainWhenTheLayoutsArrive) {
    writeCache("Verb", {{"Verb", 0}});
    writeCache("Comp", {{"Comp", 1}});
    Store& s = openWith(libraryWith({verb, comp}));
    PluginSearchCriteria mono;
    mono.channels = "mono";

    const auto before = s.queries().matchingPositions(mono, "browser.filtered");
    EXPECT_EQ(s.queries().matchingPositions(mono, "browser.filtered"), before) << "memoised";
    ASSERT_TRUE(published(s));
    const auto after = s.queries().matchingPositions(mono, "browser.filtered");
    EXPECT_NE(after, before) << "the memo of the time without layouts is gone";
    const auto& plugins = s.document().library().plugins;
    ASSERT_EQ(after->size(), plugins.size());
    for (std::size_t i = 0; i < plugins.size(); ++i)
        EXPECT_EQ((*after)[i] != 0, plugins[i].id == verb.id) << plugins[i].name;
}

TEST_F(StoreHostLayouts, APluginWithoutAAXGetsItsLayoutsFromDetailsAndName) {
    writeCache("Delay", {{"Delay", 6}});
    const Plugin mono = makePlugin("Delay Mono");
    Library library = libraryWith({auDelay, mono});
    library.details[auDelay.id].trackFormats = std::vector<std::string>{"5.1"};
    Store& s = openWith(library);
    s.hosts().trackLayouts(auDelay);
    ASSERT_TRUE(published(s));

    EXPECT_TRUE(s.hosts().hostLayouts()->empty());
    EXPECT_EQ(s.hosts().trackLayouts(auDelay), Layouts{"5.1"});
    EXPECT_EQ(s.hosts().trackLayouts(mono), Layouts{"Mono"});
}

TEST_F(StoreHostLayouts, ALibraryChangeDuringTheRefreshKeepsItsDataFromBeingPublished) {
    writeCache("Verb", {{"Verb", 1, 2}});
    writeCache("Comp", {{"Comp", 0}});
    Store& s = openWith(libraryWith({verb, comp}));
    s.hosts().trackLayouts(verb);
    ASSERT_TRUE(s.hosts().refreshTask());
    const TaskHandle first = *s.hosts().refreshTask();

    // The worker's answer waits in the event queue while the plug-in list changes.
    Library changed = s.document().library();
    std::erase_if(changed.plugins, [&](const Plugin& plugin) { return plugin.id == comp.id; });
    s.document().setLibrary(changed);
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(s.hosts().refreshTask());
    settleWorkers();
    EXPECT_FALSE(s.hosts().hostLayouts());
    EXPECT_TRUE(s.hosts().proToolsDSPIDs().empty()); // this reader starts the next refresh

    ASSERT_TRUE(published(s));
    EXPECT_EQ(*s.hosts().hostLayouts(), (HostData::HostLayouts{{verb.id, {"Stereo"}}}));
    EXPECT_EQ(s.hosts().proToolsDSPIDs(), std::set<std::string>{verb.id});

    // The last published DSP set is answered while new data are missing.
    changed.plugins.push_back(comp);
    s.document().setLibrary(changed);
    EXPECT_FALSE(s.hosts().hostLayouts());
    EXPECT_EQ(s.hosts().proToolsDSPIDs(), std::set<std::string>{verb.id});
}

TEST_F(StoreHostLayouts, AManualDSPSettingDecidesOverTheHost) {
    writeCache("Verb", {{"Verb", 1, 2}});
    writeCache("Comp", {{"Comp", 1, 2}});
    writeCache("Delay", {{"Delay", 1, 2}});
    const Plugin plainAAX = makeAAXPlugin("Plain");
    Library library = libraryWith({verb, comp, auDelay, plainAAX});
    library.details[verb.id].manualDSP = false;
    library.details[auDelay.id].manualDSP = true;
    Store& s = openWith(library);
    s.hosts().proToolsDSPIDs();
    ASSERT_TRUE(published(s));

    const std::vector<std::pair<Plugin, bool>> cases{
        {verb, false},     // listed, but the user says no
        {comp, true},      // listed, no manual setting
        {auDelay, true},   // not AAX, but the user says yes
        {plainAAX, false}, // AAX without a DSP variant
    };
    for (const auto& [plugin, dsp] : cases)
        EXPECT_EQ(s.hosts().supportsDSP(plugin), dsp) << plugin.name;
}

TEST_F(StoreHostLayouts, AMissingCacheFolderPublishesEmptyData) {
    services.proToolsCacheDirectory = cache / "gone";
    Store& s = openWith(libraryWith({verb}));
    s.hosts().trackLayouts(verb);
    ASSERT_TRUE(published(s));
    EXPECT_TRUE(s.hosts().hostLayouts()->empty());
    EXPECT_TRUE(s.hosts().proToolsDSPIDs().empty());
    EXPECT_EQ(s.notices().problem(), std::nullopt);
}

} // namespace
