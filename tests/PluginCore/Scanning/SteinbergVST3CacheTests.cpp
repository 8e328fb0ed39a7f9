/*
 * Checks when the processor list from a Cubase or Nuendo VST3 cache may stand in for looking into
 * the bundle itself. The helpers build both sides in a temporary folder: makeBundle lays out a
 * bundle with fixed file times, while cls, entry, cacheFile and writeCache nest into an XML cache
 * that records the same times. A test then spoils one thing and asks processors(), which answers
 * the classes sorted, or an empty list as soon as something does not fit. Files must be in place
 * before the first question, since the cache files are read then and kept.
 */
#include "PluginCore/Scanning/SteinbergVST3Cache.h"
#include "support/MachOBuilder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unordered_set>

using namespace qel;
using namespace qel::test;
namespace fs = std::filesystem;
using Processor = SteinbergVST3Cache::Processor;
using Processors = std::vector<Processor>;

namespace qel {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in qel, the namespace of
// SteinbergVST3Cache. Without it a failed comparison would not show the fields in readable form.
void PrintTo(const SteinbergVST3Cache::Processor& p, std::ostream* os) {
    *os << "{" << p.cid << ", " << p.name << ", " << p.vendor << ", " << p.categories << "}";
}
} // namespace qel

namespace {

// These two texts are used both for the file times and for the cache entries, so an untouched
// bundle matches by construction. They differ by 30 seconds, so swapping executable and plist
// would be noticed.
const char* executableTime = "2024-05-01T10:20:30Z";
const char* plistTime = "2024-05-01T10:20:00Z";
// The architectures a caller reports for the bundle. x86_64 has to be among them for an answer;
// the case with arm64 alone gets none.
const std::vector<std::string> intel{"arm64", "x86_64"};

// The parse result is dereferenced unchecked, so pass only texts that are known to parse. The cast
// drops any fraction of a second.
std::int64_t epoch(const char* iso) {
    return static_cast<std::int64_t>(Date::fromISO8601(iso)->secondsSince1970());
}

// Sets access and modification time alike; given a link, it changes the link itself and not its
// target. The ASSERT leaves only this helper, so the calling test goes on after a failure, and the
// helper has to return void.
void setModified(const fs::path& file, std::int64_t seconds, long nanoseconds = 0) {
    struct timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                                {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// A VST3 bundle whose executable and Info.plist carry the times the caches below record.
fs::path makeBundle(const TempDir& dir, const std::string& name = "Echo.vst3",
                    const std::string& executable = macho::fat({macho::x86_64, macho::arm64})) {
    fs::path bundle = dir / ("Plug-Ins/" + name);
    dir.write("Plug-Ins/" + name + "/Contents/MacOS/Echo", executable);
    dir.write("Plug-Ins/" + name + "/Contents/Info.plist", "<plist/>");
    // The times come last, because writing a file sets its modification time to now.
    setModified(bundle / "Contents/MacOS/Echo", epoch(executableTime));
    setModified(bundle / "Contents/Info.plist", epoch(plistTime));
    return bundle;
}

// Texts go into the XML unescaped, so a case can pass markup such as CDATA through the name. The
// extra part follows the name: empty leaves the vendor out, and a second name element makes the
// class ambiguous.
std::string cls(const std::string& cid, const std::string& name,
                const std::string& extra = "<vendor>Acme</vendor>",
                const std::string& category = "Audio Module Class") {
    return "<class><category>" + category + "</category><cid>" + cid + "</cid><name>" + name + "</name>" +
           extra + "</class>";
}

// The extra part comes before the classes, at plug-in level, which is where a vendor for the whole
// plug-in goes. Only the executable's time can be varied here; the plist time is fixed.
std::string entry(const std::string& path, const std::string& classes, const std::string& extra = "",
                  const std::string& exeTime = executableTime) {
    return "<plugin><path>" + path + "</path><timestamps><executable>" + exeTime + "</executable><plist>" +
           plistTime + "</plist></timestamps>" + extra + classes + "</plugin>";
}

// The declaration with its line break is 39 characters long. The entity test cuts off exactly that
// many, so a change here has to be made there too.
std::string cacheFile(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plugins>\n" + entries + "\n</plugins>\n";
}

// The inner folder is named after the product, not the version: "Cubase 12.0.70" gives "Cubase
// 12.0.70/Cubase Pro VST3 Cache (x86_64)/vst3plugins.xml", and any version not starting with
// "Cubase" gets the Nuendo name.
fs::path writeCache(const TempDir& dir, const std::string& version, const std::string& content) {
    std::string product = version.starts_with("Cubase") ? "Cubase Pro" : "Nuendo";
    return dir.write("Preferences/" + version + "/" + product + " VST3 Cache (x86_64)/vst3plugins.xml",
                     content);
}

// The two ids are written differently on purpose. Braces, dashes and lower case in cidA must come
// out as the 32 upper-case digits in procA, in the same order; cidB already has that form.
const std::string cidA = "{aaaaaaaa-0000-0000-0000-00000000000a}";
const std::string cidB = "BBBBBBBB00000000000000000000000B";
const Processor procA{"AAAAAAAA00000000000000000000000A", "Echo A", "Acme", ""};
const Processor procB{"BBBBBBBB00000000000000000000000B", "Echo B", "Acme", "Fx|Delay"};

} // namespace

// Only c13, c12, n12 and the file of exactly the size limit may be found. The others each break
// one rule: an edition that is not accepted, a product folder that does not fit the version, an
// empty file, a file too large, a link or a folder.
TEST(SteinbergVST3Cache, FindsOneCacheFilePerVersionFolder) {
    TempDir dir;
    auto c13 = writeCache(dir, "Cubase 13", "x");
    auto c12 = writeCache(dir, "Cubase 12.0.70", "x");
    auto n12 = writeCache(dir, "Nuendo 12", "x");
    dir.write("Preferences/Cubase LE AI Elements 13/Cubase Pro VST3 Cache (x86_64)/vst3plugins.xml", "x");
    dir.write("Preferences/Nuendo 11/Cubase Pro VST3 Cache (x86_64)/vst3plugins.xml",
              "x");                   // not Nuendo's name
    writeCache(dir, "Cubase 11", ""); // empty
    writeCache(dir, "Cubase 10.5", "x");
    // One byte over the limit of 33554432 bytes is refused, while the next file, of exactly that
    // size, is taken.
    fs::resize_file(dir / "Preferences/Cubase 10.5/Cubase Pro VST3 Cache (x86_64)/vst3plugins.xml",
                    32 * 1024 * 1024 + 1);
    auto limit = writeCache(dir, "Cubase 10", "x");
    fs::resize_file(limit, 32 * 1024 * 1024);
    fs::create_directories(dir / "Preferences/Cubase 9/Cubase Pro VST3 Cache (x86_64)");
    // The link leads to a cache file that is itself accepted, so it can only be left out for being
    // a link.
    fs::create_symlink(c13, dir / "Preferences/Cubase 9/Cubase Pro VST3 Cache (x86_64)/vst3plugins.xml");
    fs::create_directories(dir /
                           "Preferences/Nuendo 8/Nuendo VST3 Cache (x86_64)/vst3plugins.xml"); // a folder

    auto found = SteinbergVST3Cache::files(dir / "Preferences");
    // Both lists are sorted because the order in which the folders are found is not part of what
    // is tested.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> expected{limit, c12, c13, n12};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // A missing preferences folder means no caches, not an error.
    EXPECT_TRUE(SteinbergVST3Cache::files(dir / "missing").empty());
}

TEST(SteinbergVST3Cache, PreferencesLieInTheHomeFolder) {
    // HOME is set here so that the expected path does not depend on who runs the test.
    ScopedEnvironment home("HOME", "/Users/anna");
    EXPECT_EQ(SteinbergVST3Cache::preferences(), fs::path("/Users/anna/Library/Preferences"));
}

TEST(SteinbergVST3Cache, AnswersTheProcessorsOfAnUnchangedBundle) {
    TempDir dir;
    fs::path bundle = makeBundle(dir);
    // One entry covers several rules. The classes are listed B before A but answered A before B,
    // both take their vendor from the plug-in, and the spaces around "Fx|Delay" are trimmed. The
    // controller class is left out, and its short id does no harm.
    writeCache(dir, "Cubase 13",
               cacheFile(entry(bundle.string(),
                               cls(cidB, "Echo B", "<subCategories> Fx|Delay </subCategories>") +
                                   cls(cidA, "Echo A", "") +
                                   cls("{CCCC}", "Controller", "", "Component Controller Class"),
                               "<vendor>Acme</vendor>")));
    // Whole seconds count: a fraction on the file does not matter.
    setModified(bundle / "Contents/MacOS/Echo", epoch(executableTime), 700'000'000);

    SteinbergVST3Cache cache(dir / "Preferences");
    EXPECT_EQ(cache.processors(bundle, "Echo", intel), (Processors{procA, procB}));
    // A trailing slash names the same bundle.
    EXPECT_EQ(cache.processors(bundle.string() + "/", "Echo", intel), (Processors{procA, procB}));
}

TEST(SteinbergVST3Cache, RefusesBundlesItCannotVouchFor) {
    // The change runs after bundle and cache were written to match, so it alone decides the
    // outcome. The other two fields are the caller's arguments. The name "../MacOS/Echo" would
    // lead back to the real executable, which shows that the name is refused as such.
    struct Case {
        const char* what;
        std::function<void(const TempDir&, const fs::path&)> change;
        std::optional<std::string> executable = "Echo";
        std::vector<std::string> architectures = intel;
    } cases[] = {
        {"unchanged bundle", [](auto&, auto&) {}},
        {"no Intel build named", [](auto&, auto&) {}, "Echo", {"arm64"}},
        {"executable one second newer",
         [](auto&, const fs::path& b) { setModified(b / "Contents/MacOS/Echo", epoch(executableTime) + 1); }},
        {"Info.plist changed", [](auto&, const fs::path& b) { setModified(b / "Contents/Info.plist", 0); }},
        {"no executable name", [](auto&, auto&) {}, std::nullopt},
        {"empty executable name", [](auto&, auto&) {}, ""},
        {"dot dot", [](auto&, auto&) {}, ".."},
        {"a slash in the name", [](auto&, auto&) {}, "../MacOS/Echo"},
        {"executable missing", [](auto&, const fs::path& b) { fs::remove(b / "Contents/MacOS/Echo"); }},
        {"executable is a link",
         [](const TempDir& d, const fs::path& b) {
             // Renaming keeps content and modification time, so the link is the only difference
             // left to refuse. The same holds for the moved Contents folder below.
             fs::rename(b / "Contents/MacOS/Echo", d / "Echo");
             fs::create_symlink(d / "Echo", b / "Contents/MacOS/Echo");
         }},
        {"Contents is a link out of the bundle",
         [](const TempDir& d, const fs::path& b) {
             fs::rename(b / "Contents", d / "Elsewhere");
             fs::create_symlink(d / "Elsewhere", b / "Contents");
         }},
        {"executable is no Intel build",
         [](const TempDir& d, const fs::path& b) {
             // Replacing the executable changes its time, so the recorded one is set again.
             // Otherwise the case would pass because of the time, without the architecture being
             // looked at.
             d.write("Plug-Ins/Echo.vst3/Contents/MacOS/Echo", macho::thin(macho::arm64));
             setModified(b / "Contents/MacOS/Echo", epoch(executableTime));
         }},
    };
    for (const auto& c : cases) {
        // Each case gets a folder of its own, because the changes move, delete or overwrite parts
        // of the bundle.
        TempDir dir;
        fs::path bundle = makeBundle(dir);
        writeCache(dir, "Cubase 13",
                   cacheFile(entry(bundle.string(), cls(cidA, "Echo A", ""), "<vendor>Acme</vendor>")));
        c.change(dir, bundle);
        SteinbergVST3Cache cache(dir / "Preferences");
        // The expectation hangs on the text of the first case, which proves that the setup does
        // give an answer when nothing is changed. Reword that text in both places.
        Processors expected =
            std::string_view(c.what) == "unchanged bundle" ? Processors{procA} : Processors{};
        EXPECT_EQ(cache.processors(bundle, c.executable, c.architectures), expected) << c.what;
    }
}

TEST(SteinbergVST3Cache, EntryRules) {
    // The entries function receives the bundle's real path, which exists only once the temporary
    // folder does, and returns the XML that goes between the root tags.
    struct Case {
        const char* what;
        std::string bundleName;
        std::function<std::string(const std::string& path)> entries;
        Processors expected;
    } cases[] = {
        {"other class categories are ignored",
         "Echo.vst3",
         [](auto& p) {
             // The id "0" would be unusable, but it is not held against the entry because the
             // class has another category.
             return entry(p, cls(cidA, "Echo A") + cls("0", "UI", "", "Component Controller Class"));
         },
         {procA}},
        {"a class id of zeros spoils the entry",
         "Echo.vst3",
         [](auto& p) {
             // One bad audio class discards the good one beside it too: a partial list would look
             // like a complete one.
             return entry(p, cls(cidA, "Echo A") + cls("{00000000-0000-0000-0000-000000000000}", "Z"));
         },
         {}},
        {"an unusable class id spoils the entry",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A") + cls("1234", "Short")); },
         {}},
        {"an identical repetition is one processor",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A") + cls(cidA, "Echo A")); },
         {procA}},
        {"a repetition with another name spoils the entry",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A") + cls(cidA, "Echo AA")); },
         {}},
        {"the plug-in's vendor stands in",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A", ""), "<vendor> Acme </vendor>"); },
         {procA}},
        {"no vendor at all", "Echo.vst3", [](auto& p) { return entry(p, cls(cidA, "Echo A", "")); }, {}},
        {"a class without name",
         "Echo.vst3",
         [](auto& p) {
             // Written by hand, since cls always adds a name.
             return entry(p, "<class><category>Audio Module Class</category><cid>" + cidA +
                                 "</cid><vendor>Acme</vendor></class>");
         },
         {}},
        {"two names are none",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A", "<name>Other</name><vendor>Acme</vendor>")); },
         {}},
        {"no audio class",
         "Echo.vst3",
         [](auto& p) {
             // With everything else in order, the category alone leaves no processor to answer.
             return entry(p, cls(cidA, "Echo A", "<vendor>Acme</vendor>", "Component Controller Class"));
         },
         {}},
        {"text in several pieces",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "<![CDATA[Echo]]> <i>A</i>")); },
         {procA}},
        {"upper-case extension", "Echo.VST3", [](auto& p) { return entry(p, cls(cidA, "Echo A")); }, {procA}},
        {"path with surrounding white space",
         "Echo.vst3",
         [](auto& p) { return entry("\n  " + p + "  \n", cls(cidA, "Echo A")); },
         {procA}},
        {"two paths",
         "Echo.vst3",
         [](auto& p) { return entry(p, "<path>" + p + "</path>" + cls(cidA, "Echo A")); },
         {}},
        {"relative path", "Echo.vst3", [](auto& p) { return entry(p.substr(1), cls(cidA, "Echo A")); }, {}},
        {"no timestamps",
         "Echo.vst3",
         [](auto& p) { return "<plugin><path>" + p + "</path>" + cls(cidA, "Echo A") + "</plugin>"; },
         {}},
        {"unreadable date",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A"), "", "yesterday"); },
         {}},
        {"date with a fraction",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A"), "", "2024-05-01T10:20:30.000Z"); },
         {}},
        {"date with an offset",
         "Echo.vst3",
         [](auto& p) { return entry(p, cls(cidA, "Echo A"), "", "2024-05-01T12:20:30+02:00"); },
         {procA}},
        {"a spoilt older entry does not matter",
         "Echo.vst3",
         [](auto& p) {
             // The first entry contradicts itself, but its time from 2020 does not match the
             // executable, so it is passed over before its classes count. Dates are compared as
             // instants: 12:20:30+02:00 in the case above equals 10:20:30Z and is accepted, while
             // a fraction of .000 is refused.
             return entry(p, cls(cidA, "Echo A") + cls(cidA, "Echo AA"), "", "2020-01-01T00:00:00Z") +
                    entry(p, cls(cidA, "Echo A"));
         },
         {procA}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The bundle name varies between cases, but the executable inside is called Echo
        // throughout.
        fs::path bundle = makeBundle(dir, c.bundleName);
        writeCache(dir, "Cubase 13", cacheFile(c.entries(bundle.string())));
        SteinbergVST3Cache cache(dir / "Preferences");
        EXPECT_EQ(cache.processors(bundle, "Echo", intel), c.expected) << c.what;
    }
}

// Both entries carry the bundle's current times, so both have a say. The order of the classes does
// not matter, as the first case shows. An entry without usable classes still counts as a
// contradiction and is not skipped, so the good list in the other cache is not answered either.
TEST(SteinbergVST3Cache, CachesOfSeveralVersionsMustAgree) {
    struct Case {
        const char* what;
        std::string nuendoClasses;
        Processors expected;
    } cases[] = {
        {"same classes",
         cls(cidB, "Echo B", "<vendor>Acme</vendor><subCategories>Fx|Delay</subCategories>") +
             cls(cidA, "Echo A"),
         {procA, procB}},
        {"different classes", cls(cidA, "Echo A"), {}},
        {"no usable classes", cls(cidA, "Echo A", ""), {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path bundle = makeBundle(dir);
        writeCache(dir, "Cubase 13",
                   cacheFile(entry(bundle.string(),
                                   cls(cidA, "Echo A") +
                                       cls(cidB, "Echo B",
                                           "<vendor>Acme</vendor><subCategories>Fx|Delay</subCategories>"))));
        writeCache(dir, "Nuendo 12", cacheFile(entry(bundle.string(), c.nuendoClasses)));
        SteinbergVST3Cache cache(dir / "Preferences");
        EXPECT_EQ(cache.processors(bundle, "Echo", intel), c.expected) << c.what;
    }
}

TEST(SteinbergVST3Cache, SkipsBadFilesAndNeverExpandsEntities) {
    TempDir dir;
    fs::path bundle = makeBundle(dir);
    fs::path other = makeBundle(dir, "Other.vst3");
    // The first three files must be dropped whole. Two of them hold a well-formed entry for the
    // same bundle with other classes; if either were read, it would contradict the Nuendo file and
    // the answer would be empty.
    writeCache(dir, "Cubase 13", "<plugins><plugin>"); // malformed
    writeCache(dir, "Cubase 12",
               "<caches>" + entry(bundle.string(), cls(cidB, "Wrong")) + "</caches>"); // wrong root
    writeCache(dir, "Cubase 11",
               cacheFile(entry(bundle.string(), cls(cidB, "Wrong"))) + "<plugins/>"); // two roots
    // The declaration is cut from cacheFile's text because XML allows it only at the very start,
    // and here it already stands before the document type.
    writeCache(dir, "Nuendo 12",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE plugins [<!ENTITY leak SYSTEM \"file:///etc/passwd\">"
               "<!ENTITY big \"BIG\">]>\n" +
                   cacheFile(entry(bundle.string(), cls(cidA, "Echo A")) +
                             entry(other.string(), cls(cidB, "&leak;&big;")))
                       .substr(39));
    SteinbergVST3Cache cache(dir / "Preferences");
    EXPECT_EQ(cache.processors(bundle, "Echo", intel), Processors{procA});
    auto leaked = cache.processors(other, "Echo", intel);
    // ASSERT, since the next line reads element 0.
    ASSERT_EQ(leaked.size(), 1u);
    // The references stay in the name as written: neither the external entity nor the one defined
    // inside the document is replaced by its content.
    EXPECT_EQ(leaked[0].name, "&leak;&big;");
}

TEST(SteinbergVST3Cache, ReadsTheCacheFilesOnceOnFirstUse) {
    TempDir dir;
    fs::path bundle = makeBundle(dir);
    // Constructing the object reads nothing yet; the first call to processors() does.
    SteinbergVST3Cache cache(dir / "Preferences");
    // Written after construction but before the first question: seen.
    auto file = writeCache(dir, "Cubase 13", cacheFile(entry(bundle.string(), cls(cidA, "Echo A"))));
    EXPECT_EQ(cache.processors(bundle, "Echo", intel), Processors{procA});
    // With the file gone, the same answer can only come from what was kept in memory.
    fs::remove(file);
    EXPECT_EQ(cache.processors(bundle, "Echo", intel), Processors{procA});
}

TEST(SteinbergVST3Cache, ProcessorsHashByAllFields) {
    std::unordered_set<Processor> set{procA, procB, procA};
    EXPECT_EQ(set.size(), 2u);
    // The copy differs from procA in its categories alone, "Fx" instead of an empty text, and must
    // already count as another processor.
    Processor renamed = procA;
    renamed.categories = "Fx";
    EXPECT_NE(renamed, procA);
    EXPECT_EQ(set.count(renamed), 0u);
}
