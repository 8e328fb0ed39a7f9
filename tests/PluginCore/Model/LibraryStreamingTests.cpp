// The library document read record by record and written straight from the records, held
// against the former whole-tree path (json::parse + fromJson, toJson + json::write), which stays
// as the reference.

#include "PluginCore/Model/LibraryFile.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qel;
using qel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Writes by way of the complete JSON tree, which gives encoded() an independent text to match.
std::string referenceEncoded(const Library& l) {
    return json::write(l.toJson(), json::Style::pretty);
}

// Every record kind with its optional members set and left out in turn, texts that need
// escaping, ill-formed UTF-8, and REAPER's bundled effects.
Library variedLibrary(int count) {
    // The members depend on the index with different divisors, so they meet in changing
    // combinations over a long run. The count must be at least 1, because the lists after the loop
    // use the first and the last plug-in.
    Library l;
    for (int i = 0; i < count; ++i) {
        Plugin p;
        // Every fifth name holds a slash, quotes, a tab and a control character, which appear
        // again in the paths and the product name of the quote.
        p.name = i % 5 == 0 ? "Dyn/EQ \"" + std::to_string(i) + "\"\t\x01" : "Plugin " + std::to_string(i);
        // The byte 0xff cannot occur in UTF-8, so every fourth manufacturer is ill-formed text
        // that the writer has to repair.
        p.manufacturer = i % 4 == 0 ? "Mäker\xff" + std::to_string(i % 7) : "Maker " + std::to_string(i % 7);
        p.id = Plugin::identity(p.name, p.manufacturer);
        p.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/" + p.name + ".vst3", PluginFormat::vst3,
                                     "1." + std::to_string(i), "com.maker.p" + std::to_string(i),
                                     std::vector<std::string>{"x86_64", "arm64"});
        if (i % 3 == 0) {
            // This installation fills the optional identifiers that the others leave out. The last
            // number needs more than 32 bits and is negative, so a narrower or unsigned type on
            // the way would change it.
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
        // The rating runs from 0 to 5 and is absent for every fourth record. Record 6 gets a
        // rating of 0, which must stay different from no rating at all.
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
        // One quote in two has the amount 19.990 and the other 0.10, so the final zero of an
        // amount has to survive in both.
        if (i % 3 == 1)
            d.quote = MarketQuote(Money(*Decimal::parse(i % 2 ? "19.990" : "0.10"), "chf"), "https://shop/p",
                                  p.name, Date{1e9 + i});
        // The negative date lies before the reference point of the time scale and must keep its
        // sign and its fraction.
        if (i % 7 == 2)
            d.freeOffer = FreeOffer{"https://free.example", Date{-5.5}};
        if (i % 2) {
            // Only odd records have a picture. Of these, 1, 5, 9 and so on name a page and 3, 7,
            // 11 and so on do not, while the warning is added when the index also divides by
            // three.
            PluginImage picture(p.id + ".png", std::string("capture"),
                                i % 4 == 1 ? std::optional<std::string>("p") : std::nullopt);
            if (i % 3 == 0)
                picture.reviewWarning = "prüfen";
            d.addImage(picture);
        }
        d.licenseReference = i % 3 ? "" : "KEY-" + std::to_string(i);
        if (i % 4 == 2)
            d.category = "Dynamics";
        // Each remainder of six sets a different optional member. The empty list here and the
        // false at remainder 3 are values that are set, so they must be written and not be taken
        // for absent ones.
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
        // These details belong to no plug-in, and their key holds the first byte of a two-byte
        // UTF-8 sequence followed by a digit. They test that keys are repaired too and that
        // details without a plug-in are kept.
        if (i % 9 == 0)
            l.details["orphan\xc3" + std::to_string(i)] = PluginDetails{};
        if (i % 10 == 0)
            l.purchases.push_back(Purchase("Kauf " + std::to_string(i),
                                           Money(*Decimal::parse("1234.5"), "EUR"), Date{700000000.0 + i},
                                           {p.id}));
        // The plug-in is moved only now because its id and name are used up to this point.
        l.plugins.push_back(std::move(p));
    }
    l.disabledPlugins = std::vector<Plugin>{l.plugins.front()};
    // The second entry has an empty list of formats, so a key without values is covered as well.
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
    // The library itself is thrown away, as only the verdict counts. An exception other than
    // JsonError is not taken for a refusal and fails the test.
    try {
        Library::fromJson(json::parse(text));
        return true;
    } catch (const json::JsonError&) {
        return false;
    }
}

// Decodes the text handed over `piece` bytes at a time; the error's message, or "" when read.
std::string decodedInPieces(std::string_view text, std::size_t piece) {
    std::size_t at = 0;
    try {
        Library::decode([&](char* buffer, std::size_t size) {
            // The piece is limited by the wanted size, by the room in the buffer and by what is
            // left of the text. Once everything has been handed over n is 0, which tells the
            // decoder that the input has ended.
            const std::size_t n = std::min({piece, size, text.size() - at});
            std::copy_n(text.data() + at, n, buffer);
            at += n;
            return n;
        });
        return "";
    } catch (const json::JsonError& e) {
        // The result "" stands for success, so this relies on every error having a message.
        return e.what();
    }
}

// Gives its result in the same form as decodedInPieces(), so that the two can be compared
// directly, messages included.
std::string decodedWhole(std::string_view text) {
    try {
        Library::decode(text);
        return "";
    } catch (const json::JsonError& e) {
        return e.what();
    }
}

} // namespace

TEST(LibraryStreaming, WritesAndReadsTheFormerBytesExactly) {
    // With 1 the first and last plug-in are the same record, 2 needs a single separator, and 600
    // covers many combinations of the members.
    for (int count : {1, 2, 600}) {
        SCOPED_TRACE(count);
        const Library l = variedLibrary(count);
        const std::string text = l.encoded();
        // The test stops here if the texts differ, since every later check starts from this text.
        ASSERT_EQ(text, referenceEncoded(l));
        const Library back = Library::decode(text);
        EXPECT_EQ(back.encoded(), text);
        // The tree path has to give the same bytes when it reads and writes the text again. This
        // keeps the reference itself honest.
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
    // A complete plug-in record to be placed in the lists below.
    const std::string plugin =
        R"({"id": "x", "name": "n", "manufacturer": "m", "installations": [{"format": "vst3", "path": "/p",)"
        R"( "version": "", "bundleID": "", "architectures": []}]})";
    // The cases leave the outer object open and this tail closes it with the two members still
    // required. A case that tests those members themselves is written out in full.
    const std::string tail = R"(, "details": {}, "purchases": []})";
    // The cases carry no expected result: the tree reader decides each one, so a change of its
    // rules moves the expectation too. The NUL bytes are added as strings of length one, because a
    // plain literal would end at them.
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
        // After the value: white space only, and no NUL byte taken for the end.
        R"({"schemaVersion": 1, "plugins": [])" + tail + " \n\t\r ",
        R"({"schemaVersion": 1, "plugins": [])" + tail + " x",
        R"({"schemaVersion": 1, "plugins": [])" + tail + std::string(1, '\0'),
        R"({"schemaVersion": 1, "plugins": [], "n": "a)" + std::string(1, '\0') + "\"" + tail,
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        const std::string whole = decodedWhole(text);
        // An empty message means that the text was accepted, so this compares verdicts and not
        // wording. The wording is compared between the whole read and the reads in pieces.
        EXPECT_EQ(whole.empty(), referenceAccepts(text));
        // Read a piece at a time, from a file, the text gives the same answer to the byte.
        for (std::size_t piece : {1, 7, 65536})
            EXPECT_EQ(decodedInPieces(text, piece), whole) << piece;
    }
}

TEST(LibraryStreaming, ReadsTheSameRecordsAPieceAtATime) {
    const Library l = variedLibrary(600);
    const std::string text = l.encoded();
    std::size_t at = 0;
    // Pieces of an odd size cut strings, escapes and UTF-8 sequences at every place.
    const Library back = Library::decode([&](char* buffer, std::size_t size) {
        // The type is named because the list mixes an int with two sizes, from which min() could
        // not deduce one type.
        const std::size_t n = std::min<std::size_t>({997, size, text.size() - at});
        std::copy_n(text.data() + at, n, buffer);
        at += n;
        return n;
    });
    EXPECT_EQ(back.encoded(), text);

    TempDir dir;
    // The same library now takes the way through a real file, so the reader behind load() has to
    // cut and join the text correctly too.
    LibraryFile::save(dir.path(), l);
    const auto loaded = LibraryFile::load(dir.path());
    // The value is used on the next line, so an empty result has to end the test here.
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->encoded(), text);
}

// Plug-ins, installations and details are read straight from the events: their members are held
// against the tree reader one fault at a time.
TEST(LibraryStreaming, RecordsReadFromEventsRefuseAndAcceptAsTheTreeReaderDid) {
    // These are the bare members without their braces, so a case can append another one. Appending
    // "path" a second time, for instance, makes a duplicate key.
    const std::string installation =
        R"("format": "VST3", "path": "/p", "version": "", "bundleID": "", "architectures": [])";
    auto withInstallation = [](const std::string& members) {
        return R"({"schemaVersion": 1, "plugins": [{"id": "x", "name": "n", "manufacturer": "m", "installations": [{)" +
               members + R"(}]}], "details": {}, "purchases": []})";
    };
    // The record goes into "disabledPlugins" while the installations above go into "plugins", so
    // both lists are read with faulty records.
    auto withPlugin = [&](const std::string& members) {
        return R"({"schemaVersion": 1, "disabledPlugins": [{)" + members +
               R"(}], "plugins": [], "details": {}, "purchases": []})";
    };
    // These five members make up the details the cases start from. A case either appends to them
    // or writes all five out with one value changed.
    const std::string details =
        R"("favorite": true, "website": "", "updateURL": "", "notes": "", "licenseReference": "")";
    auto withDetails = [](const std::string& members) {
        return R"({"schemaVersion": 1, "plugins": [], "details": {"a": {)" + members +
               R"(}}, "purchases": []})";
    };
    const std::string quote = R"("quote": {"money": {"amount": 19.990, "currency": "CHF"}, "source": "s", )"
                              R"("checkedAt": 1, "productName": "p"})";
    // Arrays nested 600 deep, used as the value of an unknown member and in place of a quote.
    // Skipping a value and reading a known one must treat great depth as the tree reader does.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::string plugin = R"("id": "x", "name": "n", "manufacturer": "m")";
    // Several numbers stand right at a limit. 4294967295 is the largest unsigned 32-bit value and
    // 4294967296 is one more; -9223372036854775809 is one below the smallest signed 64-bit value;
    // 1e400 and 1e999 are beyond the range of a double. A value such as 1.0 or 1.5 tests whether a
    // fraction is taken for a member that holds an integer.
    const std::vector<std::string> cases = {
        withInstallation(installation),
        withInstallation(installation +
                         R"(, "bundledHost": null, "warning": null, "componentType": 4294967295)"),
        withInstallation(installation + R"(, "future": [1, {"a": [null, {}]}], "more": {"k": {"k": 1}})"),
        withInstallation(installation + R"(, "future": {"k": 1, "k": 2})"),
        withInstallation(installation + R"(, "future": )" + deep),
        withInstallation(installation + R"(, "path": "/q")"),
        withInstallation(
            R"("format": null, "path": "/p", "version": "", "bundleID": "", "architectures": [])"),
        withInstallation(R"("format": 3, "path": "/p", "version": "", "bundleID": "", "architectures": [])"),
        withInstallation(
            R"("format": "xyz", "path": "/p", "version": "", "bundleID": "", "architectures": [])"),
        withInstallation(
            R"("format": "REAPER", "path": "/p", "version": "", "bundleID": "", "architectures": [])"),
        withInstallation(
            R"("format": "VST3", "path": {}, "version": "", "bundleID": "", "architectures": [])"),
        withInstallation(
            R"("format": "VST3", "path": "/p", "version": "", "bundleID": "", "architectures": null)"),
        withInstallation(
            R"("format": "VST3", "path": "/p", "version": "", "bundleID": "", "architectures": [1])"),
        withInstallation(
            R"("format": "VST3", "path": "/p", "version": "", "bundleID": "", "architectures": {})"),
        withInstallation(
            R"("format": "VST3", "path": "/p", "version": "", "bundleID": "", "architectures": [[]])"),
        withInstallation(installation + R"(, "bundledHost": "Nope")"),
        withInstallation(installation + R"(, "componentType": 4294967296)"),
        withInstallation(installation + R"(, "componentType": -1)"),
        withInstallation(installation + R"(, "componentVersion": 1.0)"),
        withInstallation(installation + R"(, "reaperVSTID": -9223372036854775809)"),
        withInstallation(installation + R"(, "isBundleReference": "yes")"),
        withInstallation(installation + R"(, "warning": [])"),
        withPlugin(plugin + R"(, "installations": [])"),
        withPlugin(plugin + R"(, "installations": null)"),
        withPlugin(plugin + R"(, "installations": {})"),
        withPlugin(plugin + R"(, "installations": [null])"),
        withPlugin(plugin + R"(, "installations": [[]])"),
        withPlugin(plugin + R"(, "installations": [], "categories": null, "category": null, "future": null)"),
        withPlugin(plugin + R"(, "installations": [], "categories": ["a", null])"),
        withPlugin(plugin + R"(, "installations": [], "category": 1)"),
        withPlugin(R"("id": null, "name": "n", "manufacturer": "m", "installations": [])"),
        withPlugin(R"("name": "n", "manufacturer": "m", "installations": [])"),
        withPlugin(plugin + R"(, "installations": [], "name": "again")"),
        withDetails(details),
        withDetails(details + ", " + quote + R"(, "freeOffer": null, "images": [], "visibility": "hidden")"),
        withDetails(details + R"(, "future": {"x": [{"y": null}]}, "summaryCheckedAt": -5.5, "rating": -3)"),
        withDetails(details + R"(, "favorite": false)"),
        withDetails(
            R"("favorite": null, "website": "", "updateURL": "", "notes": "", "licenseReference": "")"),
        withDetails(
            R"("favorite": "true", "website": "", "updateURL": "", "notes": "", "licenseReference": "")"),
        withDetails(
            R"("favorite": true, "website": {}, "updateURL": "", "notes": "", "licenseReference": "")"),
        withDetails(details + R"(, "rating": 1.5)"),
        withDetails(details + R"(, "visibility": "sometimes")"),
        withDetails(details + R"(, "summaryCheckedAt": "x")"),
        withDetails(details + R"(, "summaryCheckedAt": 1e400)"),
        withDetails(details + R"(, "quote": 5)"),
        withDetails(details + R"(, "quote": {"money": {"amount": 1, "currency": "CHF"}, "source": "s"})"),
        withDetails(details +
                    R"(, "quote": {"money": {"amount": 1, "amount": 2, "currency": "CHF"}, "source": "s", )"
                    R"("checkedAt": 1, "productName": "p"})"),
        withDetails(details + R"(, "quote": )" + deep),
        withDetails(details + R"(, "images": [null])"),
        withDetails(details + R"(, "images": {})"),
        // The nested members in their usual form, and each way out of it.
        withDetails(details +
                    R"(, "images": [{"file": "a.png", "page": "p", "reviewWarning": "w"}, {"file": "b"}])"),
        withDetails(details + R"(, "images": [{"file": "a.png", "source": null, "future": [1, {"k": 2}]}])"),
        withDetails(details + R"(, "images": [{"file": "a.png", "page": "p"}, {"file": "b", "future": 1}])"),
        withDetails(details + R"(, "images": [{"source": "s"}])"),
        withDetails(details + R"(, "images": [{"file": "a", "file": "b"}])"),
        withDetails(details + R"(, "images": [{"file": 1}])"),
        withDetails(details + R"(, "freeOffer": {"source": "s", "checkedAt": 2.5e3})"),
        withDetails(details + R"(, "freeOffer": {"source": "s"})"),
        withDetails(details + R"(, "freeOffer": [])"),
        withDetails(details + R"(, "quote": {"money": {"amount": 1, "currency": "CHF"}, "source": "s", )"
                              R"("checkedAt": 1, "productName": "p", "future": {"a": null}})"),
        withDetails(details + R"(, "quote": {"money": {"amount": 1e999, "currency": "CHF"}, "source": "s", )"
                              R"("checkedAt": 1, "productName": "p"})"),
        withDetails(details + R"(, "quote": {"money": {"amount": 1, "currency": "CHF"}, "source": "s", )"
                              R"("checkedAt": "1", "productName": "p"})"),
        withDetails(details + R"(, "quote": {"money": {"amount": 1, "currency": "CHF"}, "source": "s", )"
                              R"("checkedAt": 1, "productName": "p", "source": "t"})"),
        withDetails(details + R"(, "tags": [1])"),
        withDetails(details + R"(, "tags": ["a"], "manualDSP": 0)"),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        bool accepted = true;
        try {
            const Library read = Library::decode(text);
            const Library reference = Library::fromJson(json::parse(text));
            // Two readers that both accept a text could still fill the records differently, so the
            // lists the cases touch are compared one by one.
            EXPECT_TRUE(read.disabledPlugins == reference.disabledPlugins);
            EXPECT_TRUE(read.plugins == reference.plugins);
            EXPECT_TRUE(read.details == reference.details);
        } catch (const json::JsonError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, referenceAccepts(text));
        // The file's reader, which runs through the text another way, answers the same.
        for (std::size_t piece : {3, 65536})
            EXPECT_EQ(decodedInPieces(text, piece), decodedWhole(text)) << piece;
    }
    // The fault is named by its member path.
    try {
        // All the members are there except "architectures".
        Library::decode(withInstallation(R"("format": "VST3", "path": "/p", "version": "", "bundleID": "")"));
        FAIL();
    } catch (const json::JsonError& e) {
        // The path runs from the outermost member inwards and ends with the reason. The position
        // in the list is not part of it, so the message does not say which plug-in is meant.
        EXPECT_EQ(std::string(e.what()),
                  "\"plugins\": \"installations\": \"architectures\": missing required key "
                  "\"architectures\"");
    }
}

TEST(LibraryStreaming, AnotherSchemaVersionIsToldApartFromDamage) {
    // A later version may change the records too: that is still "another version", as long as
    // the text itself is well-formed.
    EXPECT_THROW(
        Library::decode(R"({"plugins": [{"id": 1}], "details": {}, "purchases": [], "schemaVersion": 2})"),
        UnsupportedSchemaVersion);
    // A lower number is another version just as a higher one is.
    EXPECT_THROW(Library::decode(R"({"schemaVersion": 0, "plugins": [], "details": {}, "purchases": []})"),
                 UnsupportedSchemaVersion);
    // The version 2 is seen before the damage in the first two texts, yet the damage has to win:
    // one breaks off and the other names a key twice. In the third the version is a string, which
    // is a wrong type and not another version.
    for (const char* damaged :
         {R"({"schemaVersion": 2, "plugins": [)", R"({"schemaVersion": 2, "plugins": [], "plugins": []})",
          R"({"schemaVersion": "2", "plugins": [], "details": {}, "purchases": []})"}) {
        SCOPED_TRACE(damaged);
        // UnsupportedSchemaVersion is a JsonError too, so its handler stands first; the other way
        // round it would never be reached. The empty handler at the end is the outcome that
        // passes.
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
// Some compilers announce AddressSanitizer with a macro and others answer through __has_feature.
// That question has an #if of its own because a preprocessor without __has_feature could not parse
// it, even behind a defined() check on the same line.
#define QEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_ASAN 1
#endif
#endif

namespace {

// A valid library document of about `bytes` bytes, written without building it in memory.
[[maybe_unused]] void writeLargeLibrary(const fs::path& file, std::size_t bytes) {
    std::ofstream out(file, std::ios::binary);
    out << R"({"details" : {}, "plugins" : [)";
    // The filler is used twice in each record, for the name and for the path, so a record takes a
    // little under 2000 bytes.
    const std::string filler(900, 'x');
    std::size_t written = 0;
    // Writing stops after the record that reaches the wanted size, so the file ends up slightly
    // larger. For 200 MB that makes roughly a hundred thousand records, each with its own id.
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
    // A limit on the address space cannot be tried out in the test program itself, as it would
    // hold for the tests that follow. The child gets a copy of the process, takes the limit for
    // itself and reports back by its exit code alone.
    pid_t child = ::fork();
    if (child == 0) {
        long pages = 0;
        // The first number in this file is the size of the process's address space in pages. Where
        // it cannot be read the count stays 0, and the headroom alone becomes the limit.
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit limit{};
        // With `absolute` the headroom is the whole limit, and what the process uses already
        // counts against it. Otherwise the present size is added: 1000 pages of 4096 bytes and a
        // headroom of 100 MB allow 4,096,000 bytes more than the headroom.
        limit.rlim_cur = limit.rlim_max =
            absolute ? headroom
                     : static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
        // The code 3 keeps a limit that could not be set apart from any outcome of the load.
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        try {
            // The child leaves through _exit() on each path. Returning or throwing would let it go
            // on running the remaining tests as a second copy of the program, and exit() would
            // flush the output buffers it shares by copy with the parent.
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
    // A child ended by a signal gives 100 plus the signal's number, which cannot be confused with
    // the exit codes 0 to 3. An abort after an uncaught exception, signal 6, would show as 106.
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
    // The size and the time of the last change are noted before the loads, to show afterwards that
    // neither attempt wrote to the file.
    const auto size = fs::file_size(file);
    const auto modified = fs::last_write_time(file);

    // The file is read a piece at a time: room for half its records is too little.
    EXPECT_EQ(loadUnderLimit(folder, size / 2, false), 1);
    // The limit of the issue: a 200 MB library in 1 GB of address space either loads within its
    // bounded memory or is refused; it never ends the program.
    const int underOneGigabyte = loadUnderLimit(folder, 1024u * 1024 * 1024, true);
    // The codes 2 and 3 and anything from 100 up fail the test, and the number is printed to tell
    // which it was.
    EXPECT_TRUE(underOneGigabyte == 0 || underOneGigabyte == 1) << underOneGigabyte;
    std::printf("200 MB library under a 1 GB address-space limit: %s\n",
                underOneGigabyte == 0 ? "loaded" : "refused as unreadable");

    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(fs::last_write_time(file), modified);
    // Loading must not make a backup either, since only a save keeps the previous library.
    EXPECT_FALSE(fs::exists(folder / LibraryFile::previousFileName));
#endif
}
