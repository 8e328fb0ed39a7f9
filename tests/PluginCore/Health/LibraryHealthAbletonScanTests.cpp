#include "Platform/Cancelled.h"
#include "PluginCore/Health/LibraryHealth.h"
#include "PluginCore/ProjectCheck/ProjectCheckFixtures.h"
#include "PluginCore/Support/CocoaFileError.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using PPI = ProjectPluginInventory;
using Status = PPI::Status;
using Cache = LibraryHealth::AbletonCache;

namespace {

std::string device(const std::string& descriptor, const std::string& inner) {
    return "<PluginDevice Id=\"1\"><PluginDesc><" + descriptor + " Id=\"0\">" + inner + "</" + descriptor +
           "></PluginDesc></PluginDevice>";
}

// A VST3 with its class id, a VST by name, and a descriptor the reader cannot interpret.
const std::string proQ = device("Vst3PluginInfo", "<Name Value=\"Pro-Q 3\" /><Uid><Fields.0 Value=\"1\" />"
                                                  "<Fields.1 Value=\"2\" /><Fields.2 Value=\"3\" />"
                                                  "<Fields.3 Value=\"4\" /></Uid>");
const std::string tape = device("VstPluginInfo", "<PlugName Value=\"Tape Delay\" />");
const std::string lost = device("VstPluginInfo", "<PlugName Value=\"Lost Synth\" />");
const std::string broken = device("AuPluginInfo", "<Deeper><Name Value=\"nested\" /></Deeper>");

std::string liveSet(const std::string& devices) {
    return gzipped(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\"><LiveSet><Tracks>" +
        devices + "</Tracks></LiveSet></Ableton>\n");
}

Plugin plugin(std::string maker, std::string name, Installation installation) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    p.installations = {std::move(installation)};
    return p;
}

struct Library {
    std::vector<Plugin> installed{plugin(
        "FabFilter", "Pro-Q 3",
        Installation("/Library/Audio/Plug-Ins/VST3/FabFilter Pro-Q 3.vst3", PluginFormat::vst3, "3.2",
                     "com.fabfilter.Pro-Q.3", {"arm64"}, std::nullopt, "00000001000000020000000300000004"))};
    std::vector<Plugin> disabled{plugin("Acme", "Tape Delay",
                                        Installation("/Library/Audio/Plug-Ins/VST (Unused)/Tape Delay.vst",
                                                     PluginFormat::vst, "1.0", "com.acme.tape", {"arm64"}))};
};

// "<name> <status> <sets>" per entry.
std::vector<std::string> rows(const LibraryHealth::AbletonUsage& usage) {
    std::vector<std::string> out;
    for (const auto& e : usage.entries)
        out.push_back(e.requirement.reference.name + " " + PPI::rawValue(e.requirement.status) + " " +
                      std::to_string(e.sets));
    return out;
}

std::vector<int> counters(const LibraryHealth::AbletonUsage& usage) {
    return {usage.scanned, usage.reused, usage.failed, usage.partial, usage.reachedLimit ? 1 : 0};
}

std::set<std::string> cachedPaths(const Cache& cache) {
    std::set<std::string> out;
    for (const auto& [path, set] : cache.files)
        out.insert(path);
    return out;
}

void touch(const fs::path& file, long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A set folder with subfolders, a damaged set, and what the walk must leave alone.
struct SetFolder {
    TempDir dir;
    TempDir elsewhere;
    fs::path root = dir / "Sets";
    fs::path a, b, c, partial, damaged;

    SetFolder() {
        const std::string plain = liveSet(proQ + tape);
        a = dir.write("Sets/Alpha Project/Alpha.als", plain);
        b = dir.write("Sets/Beta.ALS", liveSet(proQ));
        // One plug-in on several tracks counts once for the set.
        c = dir.write("Sets/Alpha Project/Backup/Gamma [2024-01-02].als", liveSet(proQ + proQ + lost));
        partial = dir.write("Sets/Delta.als", liveSet(tape + broken));
        damaged = dir.write("Sets/Damaged.als", "not a gzip stream");
        dir.write("Sets/Notes.txt", "plain text");
        dir.write("Sets/.Hidden Project/Hidden.als", plain);
        dir.write("Sets/.Dot.als", plain);
        dir.write("Sets/Samples.bundle/Inside.als", plain);
        dir.write("Sets/Song.logicx/Alternatives/Inside.als", plain);
        elsewhere.write("Linked Project/Linked.als", plain);
        fs::create_symlink(elsewhere / "Linked Project", root / "Linked Project");
        fs::create_symlink(a, root / "Link.als");
        fs::create_directory(root / "Folder.als");
    }
};

} // namespace

TEST(LibraryHealthAbletonScan, CountsSetsPerPluginOverAFolderTree) {
    SetFolder folder;
    const Library library;
    const auto run =
        LibraryHealth::scanAbletonFolder(folder.root, library.installed, library.disabled, std::nullopt);
    EXPECT_EQ(counters(run.usage), (std::vector<int>{4, 0, 1, 1, 0}));
    // In the order of the inspection report: by name in Finder order.
    EXPECT_EQ(rows(run.usage), (std::vector<std::string>{"Lost Synth missing 1", "Pro-Q 3 installed 3",
                                                         "Tape Delay disabled 2"}));
    EXPECT_EQ(run.usage.entries[1].id(), run.usage.entries[1].requirement.reference.id());
    EXPECT_EQ(run.usage.entries[1].requirement.reference.classID, "00000001000000020000000300000004");

    EXPECT_EQ(run.cache.version, 1);
    EXPECT_EQ(cachedPaths(run.cache), (std::set<std::string>{folder.a.string(), folder.b.string(),
                                                             folder.c.string(), folder.partial.string()}));
    const auto& delta = run.cache.files.at(folder.partial.string());
    EXPECT_EQ(delta.unreadable, 1);
    ASSERT_EQ(delta.references.size(), 1u);
    EXPECT_EQ(delta.references[0].name, "Tape Delay");
    EXPECT_EQ(delta.stamp, Cache::Stamp::of(folder.partial));

    EXPECT_EQ(LibraryHealth::scanAbletonFolder(folder.root, library.installed, library.disabled), run.usage);
}

TEST(LibraryHealthAbletonScan, ReusesUnchangedSetsAndReadsChangedOnesAgain) {
    SetFolder folder;
    const Library library;
    const auto scan = [&](const std::optional<Cache>& previous) {
        return LibraryHealth::scanAbletonFolder(folder.root, library.installed, library.disabled, previous);
    };
    const auto first = scan(std::nullopt);
    // Through the stored form, as the window keeps it between runs.
    const Cache stored = Cache::decode(first.cache.encoded());
    EXPECT_EQ(stored, first.cache);

    const auto second = scan(stored);
    EXPECT_EQ(counters(second.usage), (std::vector<int>{4, 4, 1, 1, 0})) << "the damaged set is tried again";
    EXPECT_EQ(second.usage.entries, first.usage.entries);
    EXPECT_EQ(second.cache, first.cache);

    // A cached record is taken as it stands: that shows it was not read again.
    Cache planted = stored;
    planted.files.at(folder.b.string()).references.clear();
    EXPECT_EQ(
        rows(scan(planted).usage),
        (std::vector<std::string>{"Lost Synth missing 1", "Pro-Q 3 installed 2", "Tape Delay disabled 2"}));

    // A new modification time, and a new file with equal size and times, are read again.
    touch(folder.b, 1'700'000'000);
    const fs::path replacement = folder.dir.write("Sets/Alpha Project/new.als", readFile(folder.a));
    struct stat old {};
    ASSERT_EQ(::lstat(folder.a.c_str(), &old), 0);
    fs::rename(replacement, folder.a);
    const timespec times[2] = {old.st_atim, old.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.a.c_str(), times, 0), 0);
    const auto third = scan(planted);
    EXPECT_EQ(counters(third.usage), (std::vector<int>{4, 2, 1, 1, 0}));
    EXPECT_EQ(third.usage.entries, first.usage.entries);

    // A cache of another version is no cache; a set gone from the folder drops out of the new one.
    Cache other = third.cache;
    other.version = 2;
    fs::remove(folder.c);
    const auto fourth = scan(other);
    EXPECT_EQ(counters(fourth.usage), (std::vector<int>{3, 0, 1, 1, 0}));
    EXPECT_FALSE(fourth.cache.files.contains(folder.c.string()));
    EXPECT_EQ(fourth.cache.version, 1);
}

TEST(LibraryHealthAbletonScan, TheCacheFileNeedsEveryKey) {
    SetFolder folder;
    const auto run = LibraryHealth::scanAbletonFolder(folder.root, {}, {}, std::nullopt);
    const json::Value good = json::parse(run.cache.encoded());
    const std::string path = folder.a.string();
    EXPECT_EQ(good.at("version"), json::Value(1));
    const auto& record = good.at("files").at(path);
    EXPECT_EQ(record.at("stamp").at("modification").asArray().size(), 2u);
    EXPECT_EQ(record.at("references").asArray().at(0).at("reviewIfUnmatched"), json::Value(false));

    const auto without = [&](const std::function<void(json::Object&)>& change) {
        json::Value copy = good;
        change(copy.asObject());
        return json::write(copy, json::Style::compact);
    };
    const auto inRecord = [&](const std::function<void(json::Object&)>& change) {
        return without([&](json::Object& root) { change(root.at("files").asObject().at(path).asObject()); });
    };
    const auto inStamp = [&](const std::function<void(json::Object&)>& change) {
        return inRecord([&](json::Object& r) { change(r.at("stamp").asObject()); });
    };
    const std::vector<std::pair<const char*, std::string>> broken{
        {"no version", without([](json::Object& o) { o.erase("version"); })},
        {"no files", without([](json::Object& o) { o.erase("files"); })},
        {"files not an object", without([](json::Object& o) { o.at("files") = json::Value::array(); })},
        {"no stamp", inRecord([](json::Object& r) { r.erase("stamp"); })},
        {"no references", inRecord([](json::Object& r) { r.erase("references"); })},
        {"unreadable as text", inRecord([](json::Object& r) { r.at("unreadable") = json::Value("0"); })},
        {"no identity", inStamp([](json::Object& s) { s.erase("identity"); })},
        {"negative identity", inStamp([](json::Object& s) { s.at("identity") = json::Value(-1); })},
        {"device beyond 32 bits",
         inStamp([](json::Object& s) { s.at("device") = json::Value(std::int64_t(1) << 40); })},
        {"one time value", inStamp([](json::Object& s) {
             json::Value one = json::Value::array();
             one.push(1);
             s.at("change") = one;
         })},
        {"not JSON", "{\"version\": 1, "},
    };
    for (const auto& [what, text] : broken)
        EXPECT_THROW(Cache::decode(text), json::JsonError) << what;
    // Pretty and sorted reads as well as compact.
    EXPECT_EQ(Cache::decode(json::write(good)), run.cache);
}

TEST(LibraryHealthAbletonScan, FolderErrorsAndCancellation) {
    TempDir dir;
    const auto code = [](const fs::path& folder) -> std::optional<int> {
        try {
            LibraryHealth::scanAbletonFolder(folder, {}, {});
        } catch (const CocoaFileError& e) {
            return static_cast<int>(e.code());
        }
        return std::nullopt;
    };
    EXPECT_EQ(code(dir / "missing"), 260);
    EXPECT_EQ(code(dir.write("Set.als", "x")), 260);
    fs::create_directory(dir / "Empty");
    fs::create_symlink(dir / "Empty", dir / "Linked");
    EXPECT_EQ(code(dir / "Empty"), std::nullopt);
    // The chosen folder itself may be a link; only links inside it are not followed.
    EXPECT_EQ(code(dir / "Linked"), std::nullopt);

    const auto empty = LibraryHealth::scanAbletonFolder(dir / "Empty", {}, {}, std::nullopt);
    EXPECT_EQ(empty.usage, LibraryHealth::AbletonUsage{});
    EXPECT_EQ(empty.cache, Cache{});

    if (::geteuid() != 0) {
        // Root reads every folder, so these cannot be staged for it.
        fs::create_directories(dir / "Closed");
        fs::permissions(dir / "Closed", fs::perms::none);
        EXPECT_EQ(code(dir / "Closed"), 257);
        fs::create_directories(dir / "Open/Closed");
        fs::permissions(dir / "Open/Closed", fs::perms::none);
        EXPECT_THROW(LibraryHealth::scanAbletonFolder(dir / "Open", {}, {}), fs::filesystem_error);
        fs::permissions(dir / "Closed", fs::perms::owner_all);
        fs::permissions(dir / "Open/Closed", fs::perms::owner_all);
    }

    SetFolder folder;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(LibraryHealth::scanAbletonFolder(folder.root, {}, {}, std::nullopt, stop.get_token()),
                 platform::Cancelled);
}

TEST(LibraryHealthAbletonScan, StopsAtTheSetLimit) {
    TempDir dir;
    // Damaged sets are handled quickest, and count towards the limit as well.
    for (int i = 0; i <= LibraryHealth::setLimit; ++i)
        dir.write("Sets/" + std::to_string(i) + ".als", "x");
    const auto run = LibraryHealth::scanAbletonFolder(dir / "Sets", {}, {}, std::nullopt);
    EXPECT_EQ(run.usage.failed, LibraryHealth::setLimit);
    EXPECT_EQ(run.usage.scanned, 0);
    EXPECT_TRUE(run.usage.reachedLimit);
}

TEST(LibraryHealthAbletonScan, StopsAtTheReferenceAndPluginLimits) {
    TempDir dir;
    // Records planted in the cache stand for sets that need not be written: 3,000 sets of the same
    // 100 plug-ins make 300,000 references.
    std::vector<fs::path> planted;
    for (int i = 0; i < 3'000; ++i)
        planted.push_back(dir.write("Sets/" + std::to_string(10'000 + i) + ".als", "x"));
    // The last set is read; its one plug-in is one the planted sets know already.
    dir.write("Sets/99999.als", liveSet(device("VstPluginInfo", "<PlugName Value=\"A0\" />")));
    const auto references = [](int count) {
        std::vector<PPI::Reference> out;
        for (int i = 0; i < count; ++i)
            out.push_back(PPI::Reference{"A" + std::to_string(i), PPI::Format::vst, std::nullopt,
                                         std::nullopt, std::nullopt, false});
        return out;
    };
    const auto cache = [&](std::vector<int> counts) {
        Cache out;
        for (std::size_t i = 0; i < counts.size(); ++i)
            out.files[planted[i].string()] = {*Cache::Stamp::of(planted[i]), references(counts[i]), 0};
        return out;
    };
    const auto scan = [&](const Cache& previous) {
        return LibraryHealth::scanAbletonFolder(dir / "Sets", {}, {}, previous);
    };

    // The read set would pass the limit and is left out.
    auto run = scan(cache(std::vector<int>(3'000, 100)));
    EXPECT_EQ(counters(run.usage), (std::vector<int>{3'000, 3'000, 0, 0, 1}));
    EXPECT_EQ(run.cache.files.size(), 3'000u);
    ASSERT_EQ(run.usage.entries.size(), 100u);
    EXPECT_EQ(run.usage.entries[0].sets, 3'000);

    // Exactly 300,000 is within the limit.
    std::vector<int> counts(3'000, 100);
    counts.back() = 99;
    run = scan(cache(counts));
    EXPECT_EQ(counters(run.usage), (std::vector<int>{3'001, 3'000, 0, 0, 0}));
    EXPECT_EQ(run.usage.entries[0].requirement.reference.name, "A0");
    EXPECT_EQ(run.usage.entries[0].sets, 3'001);

    // More than 100,000 plug-ins: the set that passed it stays counted, nothing after it.
    run = scan(cache({100'001, 5}));
    EXPECT_EQ(counters(run.usage), (std::vector<int>{1, 1, 0, 0, 1}));
    EXPECT_EQ(run.cache.files.size(), 1u);
    // Exactly 100,000 is within it.
    run = scan(cache({100'000, 5}));
    EXPECT_EQ(counters(run.usage), (std::vector<int>{3, 2, 2'998, 0, 0}));
}

TEST(LibraryHealthAbletonScan, PackagesAreBundleFolders) {
    for (const char* name :
         {"Song.logicx", "Tool.VST3", "X.component", "App.app", "Lib.framework", "Samples.bundle"})
        EXPECT_TRUE(LibraryHealth::isPackage(name)) << name;
    for (const char* name : {"Project", "Live Set Project", "Set.als", ".app", "bundle", "Song.logic"})
        EXPECT_FALSE(LibraryHealth::isPackage(name)) << name;
}
