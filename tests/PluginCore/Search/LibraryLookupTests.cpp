/*
 * Compares the prepared lookup over a library with slower, plainer ways to the same answers. The
 * first test checks id search, details and the detection of repeated ids against a linear search.
 * The second builds one lookup with the usual number of threads and one with a single chunk, then
 * compares both with each other and visibility with the library's own rule. The library has to be
 * filled before a lookup is built from it.
 */
#include "PluginCore/Model/Library.h"
#include "PluginCore/Search/LibraryLookup.h"
#include "PluginCore/Support/ParallelChunks.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

// Name and maker are the same throughout, so entries differ by id alone.
Plugin entry(std::string id) {
    Plugin p;
    p.id = std::move(id);
    p.name = "Name";
    p.manufacturer = "Maker";
    return p;
}

} // namespace

// The ids are put in order on their first eight bytes: ids that share them, shorter ones, ones
// with bytes above 0x7F or a zero byte, and repeated ones are found as a plain search finds them.
TEST(LibraryLookup, FindsEachIDsFirstEntryAndItsDetailsAsAPlainSearch) {
    // "abcdefgh1" stands at positions 1 and 8 and "ab" at 3 and 10; the search must answer 1 and
    // 3. The id with a zero byte needs its length given, as a plain literal would end at "ab".
    const std::vector<std::string> ids{"abcdefgh2", "abcdefgh1", "abcdefgh", "ab",       std::string("ab\0c", 4),
                                       "",          "\xC3\xA4x", "Z",        "abcdefgh1", "abcdefgi",
                                       "ab",        std::string(64, 'f'),    std::string(64, '0')};
    Library library;
    for (const auto& id : ids)
        library.plugins.push_back(entry(id));
    // "absent" gets details but no entry, so having details must not make an id findable.
    for (const std::string id : {"ab", "abcdefgh1", "\xC3\xA4x", "", "absent"}) {
        PluginDetails noted;
        noted.notes = "for " + id;
        library.details[id] = noted;
    }
    const LibraryLookup lookup(library);

    EXPECT_TRUE(lookup.holdsAnIDTwice());
    for (std::size_t position = 0; position < ids.size(); ++position) {
        SCOPED_TRACE(position);
        // The plain search needs no bounds check, because the id it looks for is in the list.
        std::size_t first = 0;
        while (ids[first] != ids[position])
            ++first;
        EXPECT_EQ(lookup.firstWithID(ids[position]), first);
        EXPECT_EQ(lookup.id(position), ids[position]);
        const auto stored = library.details.find(ids[position]);
        // Addresses are compared, not contents: the lookup points into library.details, so the
        // library must outlive it and keep those elements.
        EXPECT_EQ(lookup.details(position), stored == library.details.end() ? nullptr : &stored->second);
    }
    EXPECT_EQ(lookup.firstWithID("absent"), std::nullopt);
    // Seven characters that begin several ids are still no id.
    EXPECT_EQ(lookup.firstWithID("abcdefg"), std::nullopt);

    Library distinct;
    // The two long ids agree in their first eight bytes, so only a comparison of the rest shows
    // that they differ.
    for (const std::string id : {"b", "a", "abcdefghij", "abcdefghi"})
        distinct.plugins.push_back(entry(id));
    EXPECT_FALSE(LibraryLookup(distinct).holdsAnIDTwice());
}

// Formats and visibility of a long list are read on several threads: the same as one thread
// reads them, for makers hidden or archived, own settings, system components and every format.
TEST(LibraryLookup, ThreadsReadFormatsAndVisibilityAsOneThreadDoes) {
    Library library;
    const PluginFormat formats[] = {PluginFormat::au, PluginFormat::vst3, PluginFormat::aax, PluginFormat::vst};
    for (int i = 0; i < 2600; ++i) {
        Plugin p = entry("id" + std::to_string(i));
        p.manufacturer = "Maker " + std::to_string(i % 9);
        // Entries have one to three installations with formats taken in rotation: entry 5 gets
        // formats[1], [2] and [3]. The different cycles for maker, own setting and system
        // component make the rules meet, as in entry 217, which is set active itself while its
        // Maker 1 is hidden.
        for (int f = 0; f <= i % 3; ++f) {
            Installation installation("/P/" + std::to_string(i) + "." + std::to_string(f), formats[(i + f) % 4], "1",
                                      "com.maker.p" + std::to_string(i), {"arm64"});
            if (i % 13 == 0)
                installation.isBundleReference = true; // a system component
            p.installations.push_back(installation);
        }
        if (i % 7 == 0) {
            PluginDetails own;
            own.visibility = i % 14 == 0 ? LibraryVisibility::hidden : LibraryVisibility::active;
            library.details[p.id] = own;
        }
        library.plugins.push_back(std::move(p));
    }
    library.manufacturerVisibility = std::map<std::string, LibraryVisibility>{
        {"Maker 1", LibraryVisibility::hidden}, {"Maker 2", LibraryVisibility::archived}};

    const LibraryLookup threaded(library);
    // The order matters: the threaded lookup is built first, then the limit drops to 1 for the
    // plain one. The old value is put back because the setting is shared beyond this test.
    const std::size_t most = parallel::mostChunks().exchange(1);
    const LibraryLookup plain(library);
    parallel::mostChunks() = most;

    std::size_t hidden = 0;
    for (std::size_t position = 0; position < library.plugins.size(); ++position) {
        SCOPED_TRACE(position);
        const Plugin& p = library.plugins[position];
        EXPECT_EQ(threaded.formats(position), plain.formats(position));
        for (bool system : {true, false}) {
            EXPECT_EQ(threaded.showsInBrowser(position, system), plain.showsInBrowser(position, system));
            EXPECT_EQ(plain.showsInBrowser(position, system), library.showsInBrowser(p, system));
        }
        hidden += plain.showsInBrowser(position, false) ? 0 : 1;
        EXPECT_EQ(threaded.details(position), plain.details(position));
    }
    // Guards against data that hides too little to prove anything. Makers 1 and 2 have 578 entries
    // together, so they cannot reach this bound on their own.
    EXPECT_GT(hidden, 600u);
}
