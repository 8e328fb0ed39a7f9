// This Mac's inventory from a library, its file written and read back, and the files the reader
// refuses.

#include "PluginCore/Health/MacInventory.h"
#include "PluginCore/ProjectCheck/ProjectPluginReader.h"
#include "PluginCore/Support/CocoaFileError.h"
#include "PluginCore/Support/Json.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
using Entry = MacInventory::Entry;

namespace {

// The bundle identifier is built from the path, so copies at different paths get different bundle
// keys. A cid takes precedence over it: both Zeta copies share one key despite their two paths. An
// empty cid counts as none and the bundle identifier is used.
Installation vst3(const std::string& path, const std::string& version, const std::string& cid,
                  std::vector<std::string> architectures = {"arm64"}) {
    Installation i(path, PluginFormat::vst3, version, "com.maker." + path, std::move(architectures));
    i.processorCID = cid;
    return i;
}

Plugin plugin(std::string name, std::string maker, std::vector<Installation> installations) {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    // The id is derived from the members, not the parameters, which have been moved from by now.
    // Name and maker must therefore be set first.
    p.id = Plugin::identity(p.name, p.manufacturer);
    p.installations = std::move(installations);
    return p;
}

// hostFormat stays unset here; a test that needs a host sets it on the returned entry.
Entry entry(std::string name, PluginFormat format, std::optional<std::string> identifier,
            std::vector<std::string> versions = {"1.0"}, std::vector<std::string> architectures = {"arm64"}) {
    Entry e;
    e.name = std::move(name);
    e.manufacturer = "Acme";
    e.fileFormat = format;
    e.identifier = std::move(identifier);
    e.versions = std::move(versions);
    e.architectures = std::move(architectures);
    return e;
}

// An inventory file with one entry whose fields the case may replace.
std::string file(const std::string& computer = "\"Studio\"", const std::string& entryFields = "",
                 const std::string& schema = "1") {
    // The extra fields land at the end of the same entry object, so a replaced field occurs twice
    // and the later value counts. The limit cases depend on that: a name of 261 characters is
    // refused although the valid name Echo stands before it. The computer is passed with its
    // quotes and the schema as bare text, so a case can put in a value of another type, such as
    // the number 3 for the computer.
    return "{\"schemaVersion\": " + schema + ", \"computer\": " + computer +
           ", \"scannedAt\": 12.5, \"entries\": [{\"name\": \"Echo\", \"manufacturer\": \"Acme\", "
           "\"format\": \"VST3\", \"versions\": [\"1.0\"], \"architectures\": [\"arm64\"]" +
           entryFields + "}]}";
}

// The count is in pieces, not bytes: 160 times "é" makes 320 bytes of UTF-8.
std::string repeated(const std::string& piece, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// A count of 3 gives ["v0","v1","v2"]. The values are distinct, so folding equal ones could not
// bring a list back under its limit.
std::string quotedList(std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? ",\"v" : "\"v") + std::to_string(i) + "\"";
    return out + "]";
}

// Returns nothing when the bytes are accepted. A parser error is not caught here and would end the
// calling test, so text that fails in the parser has to be checked with EXPECT_THROW instead.
std::optional<CocoaFileError::Code> refusal(const std::string& bytes) {
    try {
        MacInventory::decode(bytes);
    } catch (const CocoaFileError& e) {
        return e.code();
    }
    return std::nullopt;
}

} // namespace

TEST(MacInventory, SnapshotLeavesOutShellsReferencesAndAppleInternalsAndMergesByKey) {
    // Written in lower case with hyphens on purpose: the key expected below has the same digits in
    // upper case without hyphens.
    const auto cid = "01234567-89ab-cdef-0123-456789abcdef";
    Installation reference = vst3("/a/Ref.vst3", "1", "");
    reference.isBundleReference = true;
    Installation shell("/a/Shell.vst3", PluginFormat::vst3, "1", "com.shell", {"arm64"}, "Shell-Bundle: 12");
    Installation reaEQ("/Applications/REAPER.app/Contents/Plugins/FX/reaeq.vst.dylib", PluginFormat::vst, "7",
                       "", {"arm64"});
    // The installation is built as a VST and then given its host's format. The entry has to keep
    // both facts, the file format VST and the host, which the checks on the reaper entry below
    // confirm.
    reaEQ.setFormat(PluginFormat::reaper);
    reaEQ.reaperVSTID = 1919247729;
    // The array of five holds four characters and the terminator, so a code of another length does
    // not compile. The component's manufacturer code is the same for each unit made here, which is
    // why the key of the ASAF Renderer from "Other" ends in the code for Acme.
    const auto au = [](const char(&subType)[5], std::string version, std::vector<std::string> architectures) {
        Installation i("/a/Echo.component", PluginFormat::au, std::move(version), "com.acme.echo",
                       std::move(architectures));
        i.componentType = fourCharCode("aufx");
        i.componentSubType = fourCharCode(subType);
        i.componentManufacturer = fourCharCode("Acme");
        return i;
    };
    // A plug-in whose installations are all references is left out, but one real copy keeps it in,
    // and then its reference gets an entry too. A shell is stricter: it removes the whole plug-in,
    // so /a/Ok.vst3 yields no key either. The system units are dropped by name and maker together,
    // since the same ASAF Renderer from another maker stays and Channel EQ from Apple stays as
    // well.
    const std::vector<Plugin> library{
        plugin("Zeta", "Acme",
               {vst3("/a/Zeta.vst3", "2.0", cid), vst3("/b/Zeta.vst3", "2.1", cid, {"x86_64"})}),
        plugin("Only References", "Acme", {reference, reference}),
        plugin("Partly Referenced", "", {reference, vst3("/a/Part.vst3", "UnKnown", "")}),
        plugin("Shelled", "Acme", {vst3("/a/Ok.vst3", "1", ""), shell}),
        plugin("ASAF Renderer", "Apple", {au("asaf", "1", {})}),
        plugin("AAC Audio Decoder", "Apple", {au("aacd", "1", {})}),
        plugin("ASAF Renderer", "Other", {au("asaf", "1", {})}),
        plugin("Spectra", "Steinberg",
               {Installation("/a/SpectraLayers.aaxplugin", PluginFormat::aax, "1",
                             "com.SpectraLayers-Bridge.aax.Bridge", {"arm64"})}),
        plugin("ReaEQ", "Cockos", {reaEQ}),
        plugin("Echo", "Acme", {au("echo", " ", {"x86_64", " arm64 ", ""})}),
        plugin("Channel EQ", "Apple",
               {Installation("/Logic/Channel EQ", PluginFormat::logic, "", "com.apple.logic", {})}),
    };
    const auto snapshot = MacInventory::snapshot("Studio/Mac", Date{77.25}, library);
    EXPECT_EQ(snapshot.schemaVersion, 1);
    EXPECT_EQ(snapshot.computer, "Studio/Mac");
    EXPECT_EQ(snapshot.scannedAt, Date{77.25});

    const auto code = [](const char(&c)[5]) { return std::to_string(fourCharCode(c)); };
    const std::string auKey = "AU|au|" + code("aufx") + "|";
    std::vector<std::string> keys;
    for (const auto& e : snapshot.entries)
        keys.push_back(e.key());
    // Sorted by name first, so Partly Referenced comes before ReaEQ whatever their keys. Its two
    // entries have the same name, and there the key decides: part.vst3 before ref.vst3. Component
    // codes appear in the key as decimal numbers.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        auKey + code("asaf") + "|" + code("Acme"),
                        "Logic|apple|channeleq",
                        auKey + code("echo") + "|" + code("Acme"),
                        "VST3|bundle|com.maker./a/part.vst3|partlyreferenced",
                        "VST3|bundle|com.maker./a/ref.vst3|partlyreferenced",
                        "REAPER|reaper|reaeq|1919247729",
                        "VST3|cid|0123456789ABCDEF0123456789ABCDEF",
                    }));
    // The blank version is trimmed to nothing and dropped, which leaves the list empty and gives
    // the label for an unknown version. The architectures lose their spaces and the empty item,
    // then are sorted.
    const auto& echo = snapshot.entries[2];
    EXPECT_EQ(echo.versionLabel(), "Version unbekannt");
    EXPECT_EQ(echo.architectures, (std::vector<std::string>{"arm64", "x86_64"}));
    EXPECT_EQ(echo.architectureLabel(), "Universal · Apple Silicon + Intel 64 Bit");
    EXPECT_FALSE(snapshot.entries[1].identifier);
    const auto& part = snapshot.entries[3];
    // An empty maker is replaced by a fixed word, and the name key uses that word in lower case,
    // so entries without a maker can still be paired by name.
    EXPECT_EQ(part.manufacturer, "Unbekannt");
    EXPECT_EQ(part.nameKey(), "VST3|unbekannt|partlyreferenced");
    EXPECT_TRUE(part.versions.empty()); // "UnKnown" is a placeholder
    const auto& reaper = snapshot.entries[5];
    EXPECT_EQ(reaper.fileFormat, PluginFormat::vst);
    EXPECT_EQ(reaper.hostFormat, "REAPER");
    EXPECT_EQ(reaper.format(), PluginFormat::reaper);
    // Two copies with the same cid became one entry that collects the versions and architectures
    // of both. It therefore doesn't tell which version belongs to which architecture.
    const auto& zeta = snapshot.entries[6];
    EXPECT_EQ(zeta.versions, (std::vector<std::string>{"2.0", "2.1"}));
    EXPECT_EQ(zeta.versionLabel(), "2.0, 2.1");
    EXPECT_EQ(zeta.architectures, (std::vector<std::string>{"arm64", "x86_64"}));

    EXPECT_TRUE(MacInventory::snapshot("Leer", Date{0}, {}).entries.empty());
}

TEST(MacInventory, MergingKeepsTheFirstNameAndDropsPlaceholdersAndForeignHosts) {
    auto later = entry("Tape B", PluginFormat::vst, "bundle|x", {"—", "2"}, {"Architektur offen"});
    auto first = entry("Tape A", PluginFormat::vst, "bundle|x", {" 1 ", "-"}, {"arm64"});
    first.hostFormat = "Bitwig";
    // Tape B is passed first, yet Tape A gives the merged entry its name: the first in sorted
    // order counts, not the first in the input. The dashes and "Architektur offen" are
    // placeholders and vanish, and " 1 " is trimmed before it joins the list.
    const auto merged = MacInventory::merged({later, first});
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].name, "Tape A");
    EXPECT_FALSE(merged[0].hostFormat);
    EXPECT_EQ(merged[0].versions, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(merged[0].architectures, (std::vector<std::string>{"arm64"}));
    // File-manager order: digits by value, letter case ignored, then the key.
    EXPECT_TRUE(MacInventory::ordered(entry("Comp 2", PluginFormat::au, "b"),
                                      entry("comp 10", PluginFormat::au, "a")));
    EXPECT_TRUE(
        MacInventory::ordered(entry("Comp", PluginFormat::au, "a"), entry("Comp", PluginFormat::au, "b")));
}

TEST(MacInventory, TheFileReadsBackAsWritten) {
    Entry reaper = entry("ReaEQ", PluginFormat::vst, "reaper|reaeq|1");
    reaper.hostFormat = "REAPER";
    // Built directly, without merged, so the entries must already be in the sorted and trimmed
    // form that reading produces, or the comparison at the end would fail. The fraction in the
    // time shows whether writing cuts it to whole seconds.
    const MacInventory::Snapshot snapshot{1,
                                          "Studio \"A\"",
                                          Date{788'918'400.123456789},
                                          {entry("Echo", PluginFormat::au, std::nullopt, {}, {}), reaper}};
    const std::string bytes = MacInventory::encode(snapshot);
    const auto parsed = json::parse(bytes);
    std::vector<std::string> keys;
    for (const auto& [key, value] : parsed.asObject())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"computer", "entries", "scannedAt", "schemaVersion"}));
    const auto& echo = parsed.at("entries").asArray()[0];
    // An unset optional is left out of the file altogether rather than written as null, though the
    // reader accepts null as well.
    EXPECT_FALSE(echo.contains("identifier"));
    EXPECT_FALSE(echo.contains("hostFormat"));
    EXPECT_TRUE(echo.at("versions").asArray().empty()); // lists are written also when empty
    // The file stores the file format, so the second entry says VST here although its host is set.
    EXPECT_EQ(parsed.at("entries").asArray()[1].at("format").asString(), "VST");
    EXPECT_NE(bytes.find("\n  "), std::string::npos); // pretty-printed

    test::TempDir dir;
    // The slash in the computer's name would act as a path separator, so the file name has a
    // hyphen in its place. The computer field inside the file is a separate value and keeps its
    // own text.
    const auto path = dir.write(MacInventory::fileName("Studio/Mac"), bytes);
    EXPECT_EQ(path.filename().string(), "Vellumo – Inventar – Studio-Mac.json");
    EXPECT_EQ(MacInventory::read(path), snapshot);

    // Keys in any order, unknown keys ignored, null optional keys absent.
    const auto other = MacInventory::decode(
        "{\"entries\":[{\"versions\":[],\"architectures\":[],\"identifier\":null,\"format\":\"AAX\","
        "\"manufacturer\":\"M\",\"name\":\"N\",\"extra\":1}],\"scannedAt\":-3,\"computer\":\"B\","
        "\"schemaVersion\":1,\"more\":{}}");
    ASSERT_EQ(other.entries.size(), 1u);
    EXPECT_FALSE(other.entries[0].identifier);
    EXPECT_EQ(other.scannedAt, Date{-3});
    EXPECT_TRUE(
        MacInventory::decode("{\"schemaVersion\":1,\"computer\":\"S\",\"scannedAt\":0,\"entries\":[]}")
            .entries.empty());
}

TEST(MacInventory, RepeatedKeysInAFileBecomeOneEntry) {
    // Reading merges like a fresh scan does: the shared key folds both entries, the versions come
    // out sorted although 2 stands first in the file, the placeholder "unbekannt" is dropped, and
    // so is the host "Live".
    const auto snapshot = MacInventory::decode(
        "{\"schemaVersion\":1,\"computer\":\"B\",\"scannedAt\":0,\"entries\":["
        "{\"name\":\"Echo\",\"manufacturer\":\"Acme\",\"format\":\"VST\",\"identifier\":\"bundle|e\","
        "\"hostFormat\":\"Live\",\"versions\":[\"2\"],\"architectures\":[]},"
        "{\"name\":\"Echo\",\"manufacturer\":\"Acme\",\"format\":\"VST\",\"identifier\":\"bundle|e\","
        "\"versions\":[\"1\",\"unbekannt\"],\"architectures\":[\"arm64\"]}]}");
    ASSERT_EQ(snapshot.entries.size(), 1u);
    EXPECT_EQ(snapshot.entries[0].versions, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(snapshot.entries[0].hostFormat);
}

TEST(MacInventory, DamagedOversizedAndWrongFilesAreRefused) {
    using Code = CocoaFileError::Code;
    const auto corruptFile = std::optional<Code>(Code::fileReadCorruptFile);
    const auto tooLarge = std::optional<Code>(Code::fileReadTooLarge);
    // An empty optional matches what refusal returns when decode doesn't throw.
    const auto accepted = std::optional<Code>();
    const std::string base = file();
    // Exactly the byte limit, padded with white space after the object.
    const std::string atLimit = base + std::string(MacInventory::byteLimit - base.size(), ' ');
    // The names P0, P1 and so on keep the entries from folding into one. The text stays open at
    // first because oneMore copies it and adds its own entry and ending; closing it before that
    // copy would make oneMore invalid JSON, which fails in the parser instead of at the entry
    // limit.
    std::string manyEntries = "{\"schemaVersion\":1,\"computer\":\"B\",\"scannedAt\":0,\"entries\":[";
    for (std::size_t i = 0; i < MacInventory::entryLimit; ++i)
        manyEntries += (i ? ",{" : "{") + std::string("\"name\":\"P") + std::to_string(i) +
                       "\",\"manufacturer\":\"M\",\"format\":\"AU\",\"versions\":[],\"architectures\":[]}";
    const std::string oneMore = manyEntries +
                                ",{\"name\":\"X\",\"manufacturer\":\"M\",\"format\":\"AU\",\"versions\":[],"
                                "\"architectures\":[]}]}";
    manyEntries += "]}";
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Code> expected;
    };
    // Most limits are tested in pairs, the last accepted value and the first refused one. The
    // computer's limit counts characters, since 160 times "é" passes at 320 bytes. The tab and the
    // format character are written as JSON escapes, so the text parses and the refusal comes from
    // the check on the decoded value. The host format has no such check, so even a control
    // character there is accepted.
    const std::vector<Case> cases{
        {"the limit", atLimit, accepted},
        {"one byte over", atLimit + " ", tooLarge},
        {"schema 2", file("\"Studio\"", "", "2"), corruptFile},
        {"32,000 entries", manyEntries, accepted},
        {"32,001 entries", oneMore, corruptFile},
        {"empty computer", file("\"\""), corruptFile},
        {"computer of 160", file("\"" + repeated("é", 160) + "\""), accepted},
        {"computer of 161", file("\"" + repeated("e", 161) + "\""), corruptFile},
        {"tab in the computer", file("\"A\\tB\""), corruptFile},
        {"format character", file("\"A\\u200BB\""), corruptFile},
        {"name of 260", file("\"S\"", ",\"name\":\"" + repeated("n", 260) + "\""), accepted},
        {"name of 261", file("\"S\"", ",\"name\":\"" + repeated("n", 261) + "\""), corruptFile},
        {"empty maker", file("\"S\"", ",\"manufacturer\":\"\""), corruptFile},
        {"identifier of 520", file("\"S\"", ",\"identifier\":\"" + repeated("i", 520) + "\""), accepted},
        {"identifier of 521", file("\"S\"", ",\"identifier\":\"" + repeated("i", 521) + "\""), corruptFile},
        {"empty identifier", file("\"S\"", ",\"identifier\":\"\""), corruptFile},
        {"32 versions", file("\"S\"", ",\"versions\":" + quotedList(32)), accepted},
        {"33 versions", file("\"S\"", ",\"versions\":" + quotedList(33)), corruptFile},
        {"16 architectures", file("\"S\"", ",\"architectures\":" + quotedList(16)), accepted},
        {"17 architectures", file("\"S\"", ",\"architectures\":" + quotedList(17)), corruptFile},
        {"version of 101", file("\"S\"", ",\"versions\":[\"" + repeated("1", 101) + "\"]"), corruptFile},
        {"blank version", file("\"S\"", ",\"versions\":[\"\"]"), corruptFile},
        {"host format unchecked", file("\"S\"", ",\"hostFormat\":\"\\u0007\""), accepted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.bytes), c.expected) << c.what;

    // What is no inventory fails in the parser, not as a corrupt file.
    for (const std::string& bytes :
         {file("\"S\"", ",\"format\":\"CLAP\""), std::string("{\"schemaVersion\":1"), file("3"),
          file("\"S\"").replace(0, 1, "["),
          std::string("{\"computer\":\"S\",\"scannedAt\":0,\"entries\":[]}"),
          std::string("{\"schemaVersion\":1,\"computer\":\"S\",\"scannedAt\":\"2026-01-01T00:00:00Z\","
                      "\"entries\":[]}")})
        EXPECT_THROW(MacInventory::decode(bytes), json::JsonError) << bytes;
}

TEST(MacInventory, ReadingRefusesWhatIsNoFileWithinTheLimit) {
    test::TempDir dir;
    const auto big = dir.write("big.json", std::string(MacInventory::byteLimit + 1, ' '));
    // Caught by hand because the kind matters, not just the type. The content is nothing but
    // spaces and so no valid JSON either; tooLarge shows that the size is checked before parsing.
    // This is the file reader's own error, while decode reports too many bytes as a
    // CocoaFileError.
    try {
        MacInventory::read(big);
        ADD_FAILURE() << "read";
    } catch (const ProjectPluginReader::ReadError& e) {
        EXPECT_EQ(e.kind(), ProjectPluginReader::ReadError::Kind::tooLarge);
    }
    std::filesystem::create_directory(dir / "folder.json");
    EXPECT_THROW(MacInventory::read(dir / "folder.json"), ProjectPluginReader::ReadError);
    // Accepts an exception of any type, so the error for a missing file is not fixed by this test.
    EXPECT_ANY_THROW(MacInventory::read(dir / "missing.json"));
}

TEST(MacInventory, ArchitectureLabels) {
    // Universal needs arm64 together with x86_64; x86_64 without arm64 gets the Rosetta note.
    // arm64 and arm64e share one display name, which is shown once. Names are matched with their
    // letter case, so "ARM64" is unknown and is shown as it stands, sorted before "ppc".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "Architektur unbekannt"},
        {{"arm64"}, "Apple Silicon"},
        {{"arm64", "x86_64"}, "Universal · Apple Silicon + Intel 64 Bit"},
        {{"x86_64"}, "Intel 64 Bit · Rosetta auf Apple Silicon"},
        {{"i386", "x86_64"}, "Intel 32 Bit + Intel 64 Bit · Rosetta auf Apple Silicon"},
        {{"arm64", "arm64e"}, "Apple Silicon"},
        {{"ppc", "ARM64"}, "ARM64 + ppc"},
    };
    for (const auto& [names, label] : cases)
        EXPECT_EQ(MacInventory::architectureLabel(names), label);
}
