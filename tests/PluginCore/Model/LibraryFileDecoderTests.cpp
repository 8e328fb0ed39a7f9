// The library file read on several threads, held against the plain reader of the same file: the
// same library, or the same error of the same type with the same message.

#include "PluginCore/Model/LibraryFileDecoder.h"
#include "PluginCore/Support/Files.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qel;
using qel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Texts that hold what the cutting looks for, and what needs escaping.
const std::vector<std::string> names = {
    "Plain",
    "Braces {in} [the] name, and commas,",
    "Line\nbreak and \"quotes\" \\ back",
    ",\n    {\n",
    "\n  ]\n  }",
    "Grüße ✓ 音",
    "Tab\tand / slash",
};

// Builds a library whose records differ by the remainders of their index, so that neighbouring
// records have different members and lengths. With `everything` each plug-in gets details and the
// optional members of the library are set; without it only every third plug-in has details. A
// count of 0 gives an empty library.
Library sample(int count, bool everything) {
    Library l;
    for (int i = 0; i < count; ++i) {
        Plugin p;
        // The names repeat after seven records, and the number appended keeps them distinct.
        p.name = names[static_cast<std::size_t>(i) % names.size()] + " " + std::to_string(i);
        p.manufacturer = i % 3 ? "Acme Audio" : "Mäker, {Inc}";
        // The id is derived from the name and the manufacturer, so both must be set before this
        // line. The details and the purchases below refer to the plug-in by it.
        p.id = Plugin::identity(p.name, p.manufacturer);
        p.installations.emplace_back("/Library/Audio/Plug-Ins/VST3/" + p.name + ".vst3", PluginFormat::vst3,
                                     "1." + std::to_string(i), "com.acme.p" + std::to_string(i),
                                     std::vector<std::string>{"x86_64", "arm64"});
        if (i % 4 == 1)
            p.installations.emplace_back("/Library/Audio/Plug-Ins/Components/" + p.name + ".component",
                                         PluginFormat::au, "2", "com.acme.au", std::vector<std::string>{});
        if (i % 2)
            p.categories = std::vector<std::string>{"EQ", "Filter, [x]"};
        if (everything || i % 3 == 0) {
            PluginDetails d;
            d.favorite = i % 2 == 0;
            // The notes imitate the end of one record and the start of the next. Inside a JSON
            // string the line break and the quotes are escaped, so a reader that looks for record
            // borders must not stop here.
            d.notes = "Notizen {" + std::to_string(i) + "},\n    \"x\" : {";
            if (i % 5 == 1)
                d.quote = MarketQuote(Money(*Decimal::parse("19.990"), "CHF"), "https://shop/p", p.name,
                                      Date{1e9 + i});
            if (i % 2)
                d.tags = std::vector<std::string>{"mix", "bus"};
            l.details[p.id] = d;
        }
        if (everything && i % 5 == 0)
            l.purchases.push_back(Purchase("Kauf " + std::to_string(i), Money(*Decimal::parse("12.5"), "EUR"),
                                           Date{700000000.0 + i}, {p.id}));
        // The move comes last because the details and the purchase above still read p.id and
        // p.name.
        l.plugins.push_back(std::move(p));
    }
    // front() and back() need at least one plug-in. With a count of 1 both give the same record,
    // which then stands in the lists of enabled and disabled plug-ins alike.
    if (everything && count > 0) {
        l.disabledPlugins = std::vector<Plugin>{l.plugins.front(), l.plugins.back()};
        l.savedSearches = std::vector<SavedPluginSearch>{SavedPluginSearch{"s1", "Meine [Suche]", {}}};
        l.folders = std::vector<PluginFolder>{PluginFolder("F1", "Mixing / Bus", {l.plugins.back().id})};
        l.pluginGroups = std::vector<PluginGroup>{PluginGroup("G1", "Gruppe", {l.plugins.front().id})};
        l.manufacturerAliases = std::map<std::string, std::string>{{"acme", "acmeaudio"}};
        l.favoriteManufacturers = std::vector<std::string>{"acmeaudio"};
        l.lastScan = Date{789000000.25};
    }
    return l;
}

// The library written back, or the error's type and message.
std::string outcome(const std::function<Library()>& read) {
    // Turns a read into one string that can be compared: the encoded library, or the error's type
    // and message. An UnsupportedSchemaVersion is also a JsonError, so it has to be caught first
    // or its type would be lost. An exception of another type passes through and fails the test.
    try {
        return read().encoded();
    } catch (const UnsupportedSchemaVersion& e) {
        return std::string("UnsupportedSchemaVersion: ") + e.what();
    } catch (const json::JsonError& e) {
        return std::string("JsonError: ") + e.what();
    } catch (const files::FileError& e) {
        return std::string("FileError: ") + e.what();
    }
}

std::string plainOutcome(const fs::path& file) {
    // The reader is opened inside the function handed over, so that a file that cannot be opened
    // ends as a FileError text as well.
    return outcome([&] {
        files::PieceReader reader(file);
        return Library::decode([&](char* buffer, std::size_t size) { return reader.read(buffer, size); });
    });
}

struct Held {
    bool threaded = false; // the threaded read gave the answer
    bool accepted = false;
};

// Reads the text both ways with the options; the threaded read alone never answers where the plain
// reader refuses, and never differs from it.
Held holdToPlain(const TempDir& dir, const std::string& text, const LibraryFileDecoder::Options& options) {
    const fs::path file = dir.write("library.json", text);
    const std::string plain = plainOutcome(file);
    // An encoded library begins with a brace and an error text with the name of its type, so the
    // first character tells the two apart.
    const bool accepted = plain.rfind("{", 0) == 0;
    // decode() must give the plain reader's answer for every text, whether or not the threads
    // could deal with it.
    EXPECT_EQ(outcome([&] { return LibraryFileDecoder::decode(file, options); }), plain);
    // This call may return nothing, which leaves the answer to the plain reader. It stands outside
    // outcome(), so an exception from it fails the test: damage has to show as an empty result.
    const auto threaded = LibraryFileDecoder::decodeInParallel(file, options);
    if (threaded) {
        EXPECT_TRUE(accepted) << plain;
        EXPECT_EQ(threaded->encoded(), plain);
    }
    return Held{threaded.has_value(), accepted};
}

LibraryFileDecoder::Options options(std::size_t chunkSize, unsigned workers = 3) {
    LibraryFileDecoder::Options o;
    o.chunkSize = chunkSize;
    o.workers = workers;
    return o;
}

std::string replaced(std::string text, const std::string& from, const std::string& to, bool last = false) {
    // With `last` the final occurrence is changed, which puts the damage near the end of the text,
    // after many good records.
    const std::size_t at = last ? text.rfind(from) : text.find(from);
    // A pattern that is not found is a failure of its own. Otherwise a change in how the library
    // is written would leave the text undamaged and the case would test nothing.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(LibraryFileDecoder, WrittenFilesReadOnThreadsAsTheyReadInOneGo) {
    TempDir dir;
    const std::vector<std::pair<std::string, Library>> libraries = {
        {"empty", Library()},
        {"one plug-in", sample(1, false)},
        {"one of everything", sample(1, true)},
        {"many", sample(120, false)},
        {"many with everything", sample(90, true)},
    };
    for (const auto& [label, library] : libraries) {
        const std::string text = library.encoded();
        // The sizes run from a single byte, far smaller than a record, to 1 MiB, which is more
        // than these texts hold.
        for (std::size_t chunk :
             {std::size_t{1}, std::size_t{700}, std::size_t{5000}, std::size_t{1} << 20}) {
            for (unsigned workers : {2u, 5u}) {
                SCOPED_TRACE(label + ", pieces of " + std::to_string(chunk) + ", " + std::to_string(workers) +
                             " threads");
                const Held held = holdToPlain(dir, text, options(chunk, workers));
                // Without this check, a parallel read that always gave up would still pass,
                // because decode() would then give the plain reader's answer.
                EXPECT_TRUE(held.threaded);
                EXPECT_TRUE(held.accepted);
            }
        }
    }
}

// Every size of piece over a small file puts a cut before each record, and the ends of the lists at
// each place in a piece.
TEST(LibraryFileDecoder, RecordsAtEveryPlaceOfAPieceReadTheSame) {
    TempDir dir;
    const std::string text = sample(12, true).encoded();
    // Steps of 61 give the 40 sizes 1, 62, 123 and so on up to 2380, so the cuts move through the
    // records from one round to the next.
    for (std::size_t chunk = 1; chunk < 2400; chunk += 61) {
        SCOPED_TRACE(chunk);
        EXPECT_TRUE(holdToPlain(dir, text, options(chunk, 2)).threaded);
    }
}

TEST(LibraryFileDecoder, OtherFormsAndDamagedFilesGetThePlainReadersAnswer) {
    TempDir dir;
    const Library library = sample(40, true);
    const std::string text = library.encoded();
    // The search texts in this test depend on the exact indentation and spacing of the pretty
    // style. ASSERT_NE stops the test if the layout changes, before a position that was not found
    // is used in the sums below.
    const std::string firstPlugin = "  \"plugins\" : [\n    {\n";
    const std::size_t pluginsAt = text.find(firstPlugin);
    ASSERT_NE(pluginsAt, std::string::npos);
    // A record closes with its brace four columns in. Objects inside it close further in, and line
    // breaks in strings are escaped, so the first match is the end of this record.
    const std::size_t recordEnd = text.find("\n    }", pluginsAt);
    // The last six characters of firstPlugin are the indented opening brace and its line break, so
    // the copy starts at the record's indentation. The closing pattern also has six characters, so
    // the copy ends with the brace and has no comma after it.
    const std::string pluginRecord =
        text.substr(pluginsAt + firstPlugin.size() - 6, recordEnd + 6 - (pluginsAt + firstPlugin.size() - 6));
    // The first line break followed by four spaces and a quote is the start of the first detail.
    // The + 1 below leaves that line break out, so the copy runs from the indented key to the
    // closing brace.
    const std::size_t detailAt = text.find("\n    \"", text.find("\"details\" : {"));
    const std::string detailRecord =
        text.substr(detailAt + 1, text.find("\n    }", detailAt) + 6 - (detailAt + 1));

    // With the details emptied, the only detail records in the text are those the case below puts
    // into an unknown member. They must not turn up in the library.
    Library noDetails = library;
    noDetails.details.clear();
    const std::string withoutDetails = noDetails.encoded();

    struct Case {
        std::string label;
        std::string text;
        bool accepted;
    };
    // Each case changes the text in one or two places and says whether the plain reader takes it.
    // Only the first match is replaced, so the case with Windows line breaks alters just the break
    // after the opening brace. The NUL case gives the length 14 because the key, its separator and
    // the opening quote take 13 characters and the NUL is the fourteenth; without a length the
    // string would end before it.
    const std::vector<Case> cases = {
        {"compact", json::write(library.toJson(), json::Style::compact), true},
        {"a byte order mark", "\xEF\xBB\xBF" + text, false},
        {"line breaks of Windows", replaced(text, "{\n", "{\r\n"), true},
        {"the plug-ins one column further in", replaced(text, "\n  \"plugins\" : [", "\n   \"plugins\" : ["),
         true},
        {"a list closed at the first level's column inside a record",
         replaced(text, "\n      ]", "\n  ]", true), true},
        {"a plug-in list in an unknown member",
         replaced(text, "  \"plugins\" : [",
                  "  \"future\" : {\n  \"plugins\" : [\n" + pluginRecord + "\n  ]\n  },\n  \"plugins\" : ["),
         true},
        {"details only in an unknown member",
         replaced(withoutDetails, "  \"details\" : {},\n",
                  "  \"details\" : {},\n  \"future\" : {\n  \"details\" : {\n" + detailRecord +
                      "\n  }\n  },\n"),
         true},
        {"the plug-in list twice",
         replaced(text, "  \"plugins\" : [",
                  "  \"plugins\" : [\n" + pluginRecord + "\n  ],\n  \"plugins\" : ["),
         false},
        // The plug-ins' list closes a column off, so its piece holds another member, named twice.
        {"a member named twice, once inside a piece",
         replaced(text, "\n  ],\n  \"purchases\" : [",
                  "\n ],\n  \"purchases\" : [\n  ],\n  \"purchases\" : ["),
         false},
        {"a detail id twice, far apart",
         replaced(text, "\n  },\n  \"disabledPlugins\"",
                  ",\n" + detailRecord + "\n  },\n  \"disabledPlugins\""),
         false},
        {"a blank record between commas", replaced(text, firstPlugin, "  \"plugins\" : [\n,\n    {\n"),
         false},
        {"a syntax error in the last plug-in", replaced(text, "\"name\" : ", "\"name\" ; ", true), false},
        {"a wrong type in the last plug-in",
         replaced(text, "\"manufacturer\" : \"Acme Audio\"", "\"manufacturer\" : 7", true), false},
        {"a missing required member in the last detail",
         replaced(text, "\"favorite\" : ", "\"favourite\" : ", true), false},
        {"another schema version", replaced(text, "\"schemaVersion\" : 1", "\"schemaVersion\" : 2"), false},
        {"another schema version and a bad record",
         replaced(replaced(text, "\"schemaVersion\" : 1", "\"schemaVersion\" : 2"), "\"name\" : \"",
                  "\"name\" : 3, \"x\" : \"", true),
         false},
        {"text after the document", text + "\n]", false},
        {"a NUL byte in a record",
         replaced(text, "\"version\" : \"", std::string("\"version\" : \"\0", 14), true), false},
        {"ill-formed UTF-8 in a record",
         replaced(text, "Grüße",
                  "Gr\xC3\x28\xC3\x9F"
                  "e",
                  true),
         false},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{900}}) {
            SCOPED_TRACE(c.label + ", pieces of " + std::to_string(chunk));
            // Only acceptance is fixed here, not whether the threads gave the answer, since they
            // may leave unusual forms to the plain reader.
            EXPECT_EQ(holdToPlain(dir, c.text, options(chunk)).accepted, c.accepted);
        }
    }
}

TEST(LibraryFileDecoder, ATruncatedFileIsRefusedAsByThePlainReader) {
    TempDir dir;
    const std::string text = sample(8, true).encoded();
    // Starts with the empty file and stops short of the full length, so the closing brace of the
    // document is missing in every round.
    for (std::size_t length = 0; length < text.size(); length += 89) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(holdToPlain(dir, text.substr(0, length), options(300)).accepted);
    }
}

TEST(LibraryFileDecoder, AMissingFileIsTheFileErrorOfThePlainReader) {
    TempDir dir;
    const fs::path file = dir / "library.json";
    // Nothing has been written to this folder, so both reads fail on opening the file and must
    // report it in the same words.
    EXPECT_EQ(outcome([&] { return LibraryFileDecoder::decode(file, options(1)); }), plainOutcome(file));
    // The parallel read reports the missing file as no answer and does not throw.
    EXPECT_FALSE(LibraryFileDecoder::decodeInParallel(file, options(1)).has_value());
}
