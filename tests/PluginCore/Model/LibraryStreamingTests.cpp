// The library document read record by record and written straight from the records, held
// against the former whole-tree path (json::parse + fromJson, toJson + json::write), which stays
// as the reference.

#include "PluginCore/Model/LibraryFile.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::string referenceEncoded(const Library& l) {
    return json::write(l.toJson(), json::Style::pretty);
}

// Every record kind with its optional members set and left out in turn, texts that need
// escaping, ill-formed UTF-8, and REAPER's bundled effects.
Library variedLibrary(int count) {
    Library l;
    for (int i = 0; i < count; ++i) {
        Plugin p;
        p.name = i % 5 == 0 ? "Dyn/EQ \"" + std::to_string(i) + "\"\t\x01" : "Plugin " + std::to_string(i);
        p.manufacturer = i % 4 == 0 ? "Mäker\xff" + std::to_string(i % 7) : "Maker " + std::to_string(i % 7);
        p.id = Plugin::identity(p.name, p.manufacturer);
        p.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/" + p.name + ".vst3", PluginFormat::vst3,
                                     "1." + std::to_string(i), "com.maker.p" + std::to_string(i),
                                     std::vector<std::string>{"x86_64", "arm64"});
        if (i % 3 == 0) {
            Installation au("/Library/Audio/Plug-Ins/Components/" + p.name + ".component", PluginFormat::au,
                            "2", "com.maker.au", {}, std::string("Shell-Bundle: x"), std::string("ABCDEF"),
                            fourCharCode("aufx"), fourCharCode("dyn1"), fourCharCode("Mkr1"),
                            std::string("Maker: Dyn"), 65536u, std::int64_t{-1234567890123});
            au.isBundleReference = i % 2 == 0;
            p.installations.push_back(au);
        }
        if (i % 6 == 1)
            p.installations.emplace_back("/Applications/REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib",
                                         PluginFormat::reaper, "", "com.cockos.reaper",
                                         std::vector<std::string>{});
        if (i % 2)
            p.category = "EQ";
        if (i % 3)
            p.categories = std::vector<std::string>{"EQ", "Filter"};
        if (i % 4 == 1)
            p.manufacturerWebsite = "https://maker.example/";
        if (i % 5 == 2)
            p.includedIn = "Bundle";

        PluginDetails d;
        if (i % 3 == 0)
            d.visibility = LibraryVisibility::hidden;
        d.favorite = i % 2 == 0;
        if (i % 4)
            d.rating = i % 6;
        d.website = i % 2 ? "https://maker.example/p" : "";
        d.notes = "Notizen / " + std::to_string(i) + "\n";
        if (i % 5 == 0)
            d.productSummary = "Ein Summary";
        if (i % 5 == 1)
            d.summarySource = "https://x.example";
        if (i % 5 == 3)
            d.summaryCheckedAt = Date{700000000.125 + i};
        if (i % 3 == 1)
            d.quote = MarketQuote(Money(*Decimal::parse(i % 2 ? "19.990" : "0.10"), "chf"), "https://shop/p",
                                  p.name, Date{1e9 + i});
        if (i % 7 == 2)
            d.freeOffer = FreeOffer{"https://free.example", Date{-5.5}};
        if (i % 2) {
            PluginImage picture(p.id + ".png", std::string("capture"),
                                i % 4 == 1 ? std::optional<std::string>("p") : std::nullopt);
            if (i % 3 == 0)
                picture.reviewWarning = "prüfen";
            d.addImage(picture);
        }
        d.licenseReference = i % 3 ? "" : "KEY-" + std::to_string(i);
        if (i % 4 == 2)
            d.category = "Dynamics";
        if (i % 6 == 0)
            d.categories = std::vector<std::string>{};
        if (i % 6 == 1)
            d.proToolsCategories = std::vector<std::string>{"EQ"};
        if (i % 6 == 2)
            d.trackFormats = std::vector<std::string>{"Mono", "Stereo"};
        if (i % 6 == 3)
            d.manualMultichannel = false;
        if (i % 6 == 4)
            d.manualDSP = true;
        if (i % 6 == 5)
            d.tags = std::vector<std::string>{"mix", "bus"};
        l.details[p.id] = d;
        if (i % 9 == 0)
            l.details["orphan\xc3" + std::to_string(i)] = PluginDetails{};
        if (i % 10 == 0)
            l.purchases.push_back(Purchase("Kauf " + std::to_string(i),
                                           Money(*Decimal::parse("1234.5"), "EUR"), Date{700000000.0 + i},
                                           {p.id}));
        l.plugins.push_back(std::move(p));
    }
    l.disabledPlugins = std::vector<Plugin>{l.plugins.front()};
    l.pendingArtworkRetakes = std::map<std::string, std::vector<PluginFormat>>{
        {l.plugins[0].id, {PluginFormat::au, PluginFormat::vst3}}, {"b", {}}};
    l.savedSearches = std::vector<SavedPluginSearch>{SavedPluginSearch{"s1", "Meine Suche", {}}};
    l.folders = std::vector<PluginFolder>{PluginFolder("F1", "Mixing / Bus", {l.plugins.back().id})};
    l.pluginGroups =
        std::vector<PluginGroup>{PluginGroup("G1", "Gruppe", {l.plugins[0].id, l.plugins.back().id})};
    l.disabledAutoGroups = std::vector<std::string>{};
    l.manufacturerAliases = std::map<std::string, std::string>{{"acme", "acmeaudio"}, {"b/c", "d"}};
    l.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"maker:acmeaudio", LibraryVisibility::hidden}};
    l.favoriteManufacturers = std::vector<std::string>{"acmeaudio"};
    l.lastScan = Date{789000000.25};
    return l;
}

// Whether the former whole-tree reader takes the text.
bool referenceAccepts(std::string_view text) {
    try {
        Library::fromJson(json::parse(text));
        return true;
    } catch (const json::JsonError&) {
        return false;
    }
}

} // namespace

TEST(LibraryStreaming, WritesAndReadsTheFormerBytesExactly) {
    for (int count : {1, 2, 600}) {
        SCOPED_TRACE(count);
        const Library l = variedLibrary(count);
        const std::string text = l.encoded();
        ASSERT_EQ(text, referenceEncoded(l));
        const Library back = Library::decode(text);
        EXPECT_EQ(back.encoded(), text);
        EXPECT_EQ(referenceEncoded(Library::fromJson(json::parse(text))), text);
        // Ill-formed UTF-8 comes back repaired, so the records are held against the former reader.
        const Library reference = Library::fromJson(json::parse(text));
        EXPECT_TRUE(back.plugins == reference.plugins);
        EXPECT_TRUE(back.details == reference.details);
    }
    // Empty containers and the smallest document.
    EXPECT_EQ(Library().encoded(), referenceEncoded(Library()));
}

TEST(LibraryStreaming, RefusesAndAcceptsExactlyWhatTheTreeReaderDid) {
    const std::string plugin =
        R"({"id": "x", "name": "n", "manufacturer": "m", "installations": [{"format": "vst3", "path": "/p",)"
        R"( "version": "", "bundleID": "", "architectures": []}]})";
    const std::string tail = R"(, "details": {}, "purchases": []})";
    const std::vector<std::string> cases = {
        R"({"schemaVersion": 1, "plugins": [])" + tail,
        R"({"schemaVersion": 1, "plugins": [)" + plugin + "]" + tail,
        R"({"schemaVersion": 1, "plugins": null)" + tail,
        R"({"schemaVersion": 1, "plugins": 3)" + tail,
        R"({"schemaVersion": 1, "plugins": [null])" + tail,
        R"({"schemaVersion": 1, "plugins": [], "disabledPlugins": null, "folders": null)" + tail,
        R"({"schemaVersion": 1, "plugins": [], "disabledPlugins": {})" + tail,
        R"({"schemaVersion": 1, "plugins": [], "details": null, "purchases": []})",
        R"({"schemaVersion": 1, "plugins": [], "details": [], "purchases": []})",
        R"({"schemaVersion": 1, "plugins": [], "details": {"a": null}, "purchases": []})",
        R"({"schemaVersion": 1, "plugins": [], "details": {"a": {"favorite": true, "website": "", "updateURL": "",)"
        R"( "notes": "", "licenseReference": "", "future": [1, {"k": 2}]}}, "purchases": []})",
        R"({"schemaVersion": 1, "plugins": [], "details": {"a": {}, "a": {}}, "purchases": []})",
        // A key named twice refuses the document wherever it is, in unknown members as well.
        R"({"schemaVersion": 1, "plugins": [], "future": {"k": 1, "k": 2})" + tail,
        R"({"schemaVersion": 1, "plugins": [{"id": "x", "id": "y"}])" + tail,
        R"({"schemaVersion": 1, "schemaVersion": 1, "plugins": [])" + tail,
        R"({"schemaVersion": 1.0, "plugins": [])" + tail,
        R"({"schemaVersion": null, "plugins": [])" + tail,
        R"({"schemaVersion": 1, "plugins": [], "lastScan": "x")" + tail,
        R"({"schemaVersion": 1, "plugins": [], "lastScan": 1e400)" + tail,
        R"({"schemaVersion": 1, "plugins": []} )" + tail,
        R"({"schemaVersion": 1, "plugins": [], "n": "\ud800")" + tail,
        "{\"schemaVersion\": 1, \"plugins\": [], \"n\": \"\xc3\x28\"" + tail,
        R"([])",
        R"(1)",
        R"(null)",
        "",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        bool accepted = true;
        try {
            Library::decode(text);
        } catch (const json::JsonError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, referenceAccepts(text));
    }
}

TEST(LibraryStreaming, AnotherSchemaVersionIsToldApartFromDamage) {
    // A later version may change the records too: that is still "another version", as long as
    // the text itself is well-formed.
    EXPECT_THROW(
        Library::decode(R"({"plugins": [{"id": 1}], "details": {}, "purchases": [], "schemaVersion": 2})"),
        UnsupportedSchemaVersion);
    EXPECT_THROW(Library::decode(R"({"schemaVersion": 0, "plugins": [], "details": {}, "purchases": []})"),
                 UnsupportedSchemaVersion);
    for (const char* damaged :
         {R"({"schemaVersion": 2, "plugins": [)", R"({"schemaVersion": 2, "plugins": [], "plugins": []})",
          R"({"schemaVersion": "2", "plugins": [], "details": {}, "purchases": []})"}) {
        SCOPED_TRACE(damaged);
        try {
            Library::decode(damaged);
            FAIL();
        } catch (const UnsupportedSchemaVersion&) {
            FAIL() << "reported as another version";
        } catch (const json::JsonError&) {
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define QEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_ASAN 1
#endif
#endif

namespace {

// A valid library document of about `bytes` bytes, written without building it in memory. The
// sanitizer build skips the test that uses these helpers.
[[maybe_unused]] void writeLargeLibrary(const fs::path& file, std::size_t bytes) {
    std::ofstream out(file, std::ios::binary);
    out << R"({"details" : {}, "plugins" : [)";
    const std::string filler(900, 'x');
    std::size_t written = 0;
    for (int i = 0; written < bytes; ++i) {
        std::string item = std::string(i ? "," : "") + R"({"id" : "p)" + std::to_string(i) +
                           R"(", "name" : ")" + filler +
                           R"(", "manufacturer" : "m", "installations" : [{"architectures" : [], "bundleID" )"
                           R"(: "b", "format" : "vst3", "path" : "/)" +
                           filler + R"(", "version" : "1"}]})";
        out << item;
        written += item.size();
    }
    out << R"(], "purchases" : [], "schemaVersion" : 1})";
}

// Loads the folder in a child process whose address space is capped `headroom` bytes above what
// it uses already. The child's exit code: 0 loaded, 1 refused as unreadable, 2 anything else.
[[maybe_unused]] int loadUnderLimit(const fs::path& folder, std::uintmax_t headroom, bool absolute) {
    pid_t child = ::fork();
    if (child == 0) {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max =
            absolute ? headroom
                     : static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        try {
            auto loaded = LibraryFile::load(folder);
            ::_exit(loaded ? 0 : 2);
        } catch (const LibraryFileError& e) {
            ::_exit(e.kind() == LibraryFileError::Kind::unreadable ? 1 : 2);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

} // namespace

TEST(LibraryStreaming, RunningOutOfMemoryRefusesTheLibraryAndTheProgramGoesOn) {
#ifdef QEL_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit worth testing";
#else
    TempDir dir;
    const fs::path folder = dir / "lib";
    fs::create_directories(folder);
    const fs::path file = folder / LibraryFile::fileName;
    writeLargeLibrary(file, 200u * 1000 * 1000);
    const auto size = fs::file_size(file);
    const auto modified = fs::last_write_time(file);

    // Room for the bytes of the file but not for its records.
    EXPECT_EQ(loadUnderLimit(folder, size + 64u * 1024 * 1024, false), 1);
    // The limit of the issue: a 200 MB library in 1 GB of address space either loads within its
    // bounded memory or is refused; it never ends the program.
    const int underOneGigabyte = loadUnderLimit(folder, 1024u * 1024 * 1024, true);
    EXPECT_TRUE(underOneGigabyte == 0 || underOneGigabyte == 1) << underOneGigabyte;
    std::printf("200 MB library under a 1 GB address-space limit: %s\n",
                underOneGigabyte == 0 ? "loaded" : "refused as unreadable");

    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(fs::last_write_time(file), modified);
    EXPECT_FALSE(fs::exists(folder / LibraryFile::previousFileName));
#endif
}
