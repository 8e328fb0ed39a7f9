#include "PluginCore/ProTools/ProToolsHostCategories.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Host = ProToolsHostCategories;
using Entry = ProToolsPlugInCache::Entry;
using Strings = std::vector<std::string>;

namespace {

// The store as the operation sees it, recording what it was asked to do.
class FakeStore final : public Host::StoreAccess {
public:
    Library current;
    bool scanFlag = false;
    int scanChecksLeft = -1; // >= 0: the scan ends after this many looks at the flag
    bool savingAllowed = true;
    bool saveSucceeds = true;
    int replacements = 0;
    int drops = 0;
    int saves = 0;
    std::vector<Library> savedLibraries;

    Library library() const override { return current; }
    void setLibrary(Library library) override {
        current = std::move(library);
        ++replacements;
    }
    bool scanning() const override {
        if (scanChecksLeft == 0)
            return false;
        if (scanChecksLeft > 0)
            --const_cast<FakeStore*>(this)->scanChecksLeft;
        return scanFlag;
    }
    bool maySave() const override { return savingAllowed; }
    void dropSearchCaches() override { ++drops; }
    bool save() override {
        ++saves;
        if (saveSucceeds)
            savedLibraries.push_back(current);
        return saveSucceeds;
    }
};

Plugin plugin(const std::string& name, const std::string& bundle, PluginFormat format = PluginFormat::aax) {
    Plugin p;
    p.id = Plugin::identity(name, "Acme");
    p.name = name;
    p.manufacturer = "Acme";
    p.installations.emplace_back("/Plug-Ins/" + bundle, format, "1.0", "com.acme.x", Strings{"arm64"});
    return p;
}

Entry entry(const std::string& name, std::int64_t mask) {
    Entry e;
    e.name = name;
    e.manufacturerID = "ACME";
    e.productID = "PROD";
    e.categoryMask = mask;
    e.plugInType = 1;
    return e;
}

struct Fixture {
    FakeStore store;
    SimulatedClock clock;
    ProToolsPlugInCache::Map cache;
    int reads = 0;

    Host::CacheReader reader() {
        return [this](const fs::path&) {
            ++reads;
            return cache;
        };
    }
    int apply(std::stop_token stop = {}) { return Host::apply(store, "/cache", clock, stop, reader()); }
    const std::optional<Strings>& proTools(const Plugin& p) {
        return store.current.details[p.id].proToolsCategories;
    }
};

} // namespace

TEST(ProToolsHostCategories, LibraryWithoutAAXDoesNotReadTheCache) {
    Fixture f;
    f.store.current.plugins = {plugin("EQ", "EQ.vst3", PluginFormat::vst3)};
    f.cache = {{"EQ.aaxplugin", {entry("EQ", 1)}}};
    EXPECT_EQ(f.apply(), 0);
    EXPECT_EQ(f.reads, 0);
    EXPECT_EQ(f.store.replacements, 0);
}

TEST(ProToolsHostCategories, MergesIntoPresentCategoriesInLibraryOrder) {
    Fixture f;
    Plugin eq = plugin("Channel", "Channel.aaxplugin");
    Plugin fresh = plugin("Verb", "Verb.aaxplugin");
    Plugin same = plugin("Comp", "Comp.aaxplugin");
    Plugin dither = plugin("Dither", "Dither.aaxplugin");
    Plugin uncached = plugin("Gone", "Gone.aaxplugin");
    f.store.current.plugins = {eq, fresh, same, dither, uncached};

    PluginDetails eqDetails;
    eqDetails.proToolsCategories = Strings{"Dynamik", "Nonsense"};
    eqDetails.category = "Sonstiges";
    eqDetails.categories = Strings{"Sonstiges"};
    eqDetails.notes = "mine";
    f.store.current.details[eq.id] = eqDetails;
    PluginDetails sameDetails;
    sameDetails.proToolsCategories = Strings{"Dynamik"};
    f.store.current.details[same.id] = sameDetails;

    f.cache = {{"Channel.aaxplugin", {entry("Channel", 1)}},
               {"Verb.aaxplugin", {entry("Verb", 8 | 16)}},
               {"Comp.aaxplugin", {entry("Comp", 2)}},
               {"Dither.aaxplugin", {entry("Dither", 256 | 512 | 8192)}}};
    Library before = f.store.current;

    EXPECT_EQ(f.apply(), 2);
    EXPECT_EQ(f.proTools(eq), (Strings{"EQ", "Dynamik"})); // unknown values drop out, known ones stay
    const PluginDetails& merged = f.store.current.details[eq.id];
    EXPECT_EQ(merged.category, "Sonstiges");
    EXPECT_EQ(merged.categories, Strings{"Sonstiges"});
    EXPECT_EQ(merged.notes, "mine");

    // No details before: default details with only the Pro Tools categories.
    PluginDetails expectedFresh;
    expectedFresh.proToolsCategories = Strings{"Reverb", "Delay"};
    EXPECT_EQ(f.store.current.details[fresh.id], expectedFresh);

    EXPECT_EQ(f.store.current.details[same.id], sameDetails);
    EXPECT_FALSE(f.store.current.details.contains(dither.id));
    EXPECT_FALSE(f.store.current.details.contains(uncached.id));
    EXPECT_EQ(f.store.current.plugins, before.plugins);

    EXPECT_EQ(f.store.replacements, 1);
    EXPECT_EQ(f.store.drops, 1);
    ASSERT_EQ(f.store.saves, 1);
    EXPECT_EQ(f.store.savedLibraries[0].encoded(), f.store.current.encoded());
}

TEST(ProToolsHostCategories, NothingToChangeWritesNothing) {
    Fixture f;
    Plugin comp = plugin("Comp", "Comp.aaxplugin");
    Plugin dither = plugin("Dither", "Dither.aaxplugin");
    f.store.current.plugins = {comp, dither};
    PluginDetails details;
    details.proToolsCategories = Strings{"EQ", "Dynamik"};
    f.store.current.details[comp.id] = details;

    f.cache = {{"Comp.aaxplugin", {entry("Comp", 2)}}, {"Dither.aaxplugin", {entry("Dither", 256)}}};
    EXPECT_EQ(f.apply(), 0);
    f.cache = {};
    EXPECT_EQ(f.apply(), 0);
    EXPECT_EQ(f.store.replacements, 0);
    EXPECT_EQ(f.store.saves, 0);
    EXPECT_EQ(f.store.drops, 0);
}

TEST(ProToolsHostCategories, WaitsForARunningScan) {
    Fixture f;
    Plugin eq = plugin("EQ", "EQ.aaxplugin");
    f.store.current.plugins = {eq};
    f.cache = {{"EQ.aaxplugin", {entry("EQ", 1)}}};
    f.store.scanFlag = true;
    f.store.scanChecksLeft = 3;
    EXPECT_EQ(f.apply(), 1);
    EXPECT_EQ(f.clock.totalSlept(), std::chrono::milliseconds(1500));
    EXPECT_EQ(f.proTools(eq), Strings{"EQ"});
}

TEST(ProToolsHostCategories, GivesUpWhenTheScanOutlastsTheChecks) {
    for (bool cancelled : {false, true}) {
        Fixture f;
        f.store.current.plugins = {plugin("EQ", "EQ.aaxplugin")};
        f.cache = {{"EQ.aaxplugin", {entry("EQ", 1)}}};
        f.store.scanFlag = true;
        std::stop_source stop;
        if (cancelled)
            stop.request_stop();
        EXPECT_EQ(f.apply(stop.get_token()), 0);
        // Cut-short waits do not end the checks.
        if (!cancelled) {
            EXPECT_EQ(f.clock.totalSlept(), std::chrono::seconds(120));
        }
        EXPECT_EQ(f.store.replacements, 0);
        EXPECT_EQ(f.store.saves, 0);
    }
}

TEST(ProToolsHostCategories, RefusalsOfTheStoreLeaveTheLibrary) {
    Fixture f;
    Plugin eq = plugin("EQ", "EQ.aaxplugin");
    f.store.current.plugins = {eq};
    f.cache = {{"EQ.aaxplugin", {entry("EQ", 1)}}};
    Library before = f.store.current;

    f.store.savingAllowed = false;
    EXPECT_EQ(f.apply(), 0);
    EXPECT_EQ(f.store.replacements, 0);
    EXPECT_EQ(f.store.saves, 0);

    f.store.savingAllowed = true;
    f.store.saveSucceeds = false;
    EXPECT_EQ(f.apply(), 0);
    EXPECT_EQ(f.store.current.encoded(), before.encoded()); // the previous version is back
    EXPECT_EQ(f.store.replacements, 2);
    EXPECT_EQ(f.store.drops, 2);
    EXPECT_EQ(f.store.saves, 1);
}

TEST(ProToolsHostCategories, PlugInsRemovedWhileReadingAreSkipped) {
    Fixture f;
    Plugin eq = plugin("EQ", "EQ.aaxplugin");
    Plugin verb = plugin("Verb", "Verb.aaxplugin");
    f.store.current.plugins = {eq, verb};
    f.cache = {{"EQ.aaxplugin", {entry("EQ", 1)}}, {"Verb.aaxplugin", {entry("Verb", 8)}}};
    Host::CacheReader reader = [&](const fs::path&) {
        f.store.current.plugins = {verb}; // the user removed one meanwhile
        return f.cache;
    };
    EXPECT_EQ(Host::apply(f.store, "/cache", f.clock, {}, reader), 1);
    EXPECT_FALSE(f.store.current.details.contains(eq.id));
    EXPECT_EQ(f.proTools(verb), Strings{"Reverb"});
}

TEST(ProToolsHostCategories, ReadsTheCacheFolder) {
    TempDir dir;
    dir.write("Verb.aaxplugin_1.plugincache.txt",
              "\tfileName: Verb.aaxplugin\n\tplugin: 0\n\t\tname: Verb Stereo\n\t\tPlugInType: 1\n"
              "\t\tnumGestalts: 1\n\t\t\t21: 40\n");
    FakeStore store;
    SimulatedClock clock;
    Plugin verb = plugin("Verb", "Verb.aaxplugin");
    store.current.plugins = {verb};
    EXPECT_EQ(Host::apply(store, dir.path(), clock), 1);
    EXPECT_EQ(store.current.details[verb.id].proToolsCategories, (Strings{"Reverb", "Modulation"}));
}
