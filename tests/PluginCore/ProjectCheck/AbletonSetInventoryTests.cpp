#include "PluginCore/ProjectCheck/AbletonSetInventory.h"
#include "ProjectCheckFixtures.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;
using ASI = AbletonSetInventory;

namespace {

std::string device(const std::string& descriptor, const std::string& inner) {
    return "<PluginDevice Id=\"1\"><PluginDesc><" + descriptor + " Id=\"0\">" + inner + "</" + descriptor +
           "></PluginDesc></PluginDevice>";
}

std::string set(const std::string& devices) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ableton MajorVersion=\"5\"><LiveSet><Tracks>" +
           devices + "</Tracks></LiveSet></Ableton>\n";
}

std::string uid(const std::vector<std::string>& words) {
    std::string out = "<Uid>";
    for (std::size_t i = 0; i < words.size(); ++i)
        out += "<Fields." + std::to_string(i) + " Value=\"" + words[i] + "\" />";
    return out + "</Uid>";
}

std::optional<ASI::ReadError::Kind> readError(const std::filesystem::path& file) {
    try {
        ASI::read(file);
    } catch (const ASI::ReadError& e) {
        return e.kind();
    }
    return std::nullopt;
}

} // namespace

TEST(AbletonSetInventory, ReadsTheDevicesOfAGzippedSet) {
    TempDir folder;
    const std::string proQ =
        device("Vst3PluginInfo", "<Name Value=\"Pro-Q 3\" />" + uid({"-1", "0", "1", "2147483647"}));
    const std::string xml = set(
        device("VstPluginInfo",
               "<PlugName Value=\"Tape Delay\" /><Name Value=\"second\" />" + uid({"1", "2", "3", "4"})) +
        proQ + proQ + proQ + device("AuPluginInfo", "<Deeper><Name Value=\"nested\" /></Deeper>") +
        device("SomethingElse", "<Name Value=\"X\" />") +
        device("Vst3PluginInfo", uid({"1", "2", "3"}) + "<Name Value=\"Three\"/>") +
        device("Vst3PluginInfo", "<Name Value=\"Wide\"/>" + uid({"4294967296", "0", "0", "-2147483648"})) +
        "<PluginDesc><VstPluginInfo><Name Value=\"Outside\"/></VstPluginInfo></PluginDesc>");
    const auto file = folder.write("-Song.als", gzipped(xml));
    const auto contents = ASI::read(file);
    ASSERT_EQ(contents.references.size(), 4u);
    EXPECT_EQ(contents.references[0], (ASI::Reference{"Tape Delay", PluginFormat::vst, std::nullopt}));
    EXPECT_EQ(contents.references[1],
              (ASI::Reference{"Pro-Q 3", PluginFormat::vst3, "FFFFFFFF00000000000000017FFFFFFF"}));
    EXPECT_EQ(contents.occurrences.at(contents.references[1]), 3);
    EXPECT_EQ(contents.references[2], (ASI::Reference{"Three", PluginFormat::vst3, std::nullopt}));
    EXPECT_EQ(contents.references[3], (ASI::Reference{"Wide", PluginFormat::vst3, std::nullopt}));
    EXPECT_EQ(contents.unreadableDescriptors, 2); // the nested name, the unknown kind
    EXPECT_EQ(ASI::parseXML(xml).references, contents.references);
}

TEST(AbletonSetInventory, RefusesWhatIsNoSet) {
    TempDir folder;
    EXPECT_EQ(readError(folder.write("plain.als", set(""))), ASI::ReadError::Kind::invalid);
    EXPECT_EQ(readError(folder.write("other.als", gzipped("<Other><LiveSet/></Other>"))),
              ASI::ReadError::Kind::invalid);
    EXPECT_EQ(readError(folder.write("broken.als", gzipped("<Ableton><LiveSet>"))),
              ASI::ReadError::Kind::invalid);
    std::filesystem::create_directory(folder / "Folder.als");
    EXPECT_EQ(readError(folder / "Folder.als"), ASI::ReadError::Kind::invalid);
    EXPECT_THROW(ASI::read(folder / "missing.als"), std::filesystem::filesystem_error);
    const auto gz = gzipped(set(""));
    EXPECT_EQ(readError(folder.write("cut.als", gz.substr(0, gz.size() - 6))), ASI::ReadError::Kind::invalid);
    EXPECT_EQ(readError(folder.write("twice.als", gz + gzipped(""))), std::nullopt);
    EXPECT_EQ(readError(folder.write(
                  "entity.als", gzipped("<!DOCTYPE a [<!ENTITY x \"y\">]><Ableton><LiveSet/></Ableton>"))),
              ASI::ReadError::Kind::invalid);

    std::string deep = "<Ableton><LiveSet>";
    for (int i = 0; i < 158; ++i)
        deep += "<a>";
    std::string closing;
    for (int i = 0; i < 158; ++i)
        closing += "</a>";
    EXPECT_NO_THROW(ASI::parseXML(deep + closing + "</LiveSet></Ableton>"));
    EXPECT_THROW(ASI::parseXML(deep + "<a>" + "</a>" + closing + "</LiveSet></Ableton>"), ASI::ReadError);
}

TEST(AbletonSetInventory, AGzipBombStopsAtTheCap) {
    TempDir folder;
    // 64 MiB of XML plus one byte inflates from well under a megabyte.
    const std::string head = "<Ableton><LiveSet>", tail = "</LiveSet></Ableton>";
    std::string exact = head + std::string(ASI::maxBytes - head.size() - tail.size(), ' ') + tail;
    const auto fits = folder.write("fits.als", gzipped(exact));
    EXPECT_LT(std::filesystem::file_size(fits), 1u << 20);
    EXPECT_EQ(readError(fits), std::nullopt);
    exact.insert(head.size(), " ");
    EXPECT_EQ(readError(folder.write("bomb.als", gzipped(exact))), ASI::ReadError::Kind::tooLarge);
    EXPECT_THROW(ASI::parseXML(exact), ASI::ReadError);

    // The compressed file itself: exactly the cap is read (and found to be no gzip data), one more byte is
    // not.
    const auto big = folder / "big.als";
    std::filesystem::resize_file(folder.write("big.als", ""), ASI::maxBytes);
    EXPECT_EQ(readError(big), ASI::ReadError::Kind::invalid);
    std::filesystem::resize_file(big, ASI::maxBytes + 1);
    EXPECT_EQ(readError(big), ASI::ReadError::Kind::tooLarge);
}

TEST(AbletonSetInventory, CompareWithTheLibrary) {
    const auto make = [](const std::string& name, PluginFormat f, std::optional<std::string> cid) {
        Plugin p;
        p.id = Plugin::identity(name, "M" + name);
        p.name = name;
        p.manufacturer = "M";
        Installation i("/x", f, "1", "b", {"arm64"});
        i.processorCID = std::move(cid);
        p.installations.push_back(i);
        return p;
    };
    const std::string cid = "0123456789ABCDEF0123456789ABCDEF";
    auto shell = make("Pro-Q 3", PluginFormat::vst3, cid);
    shell.installations[0].warning = "Shell-Bundle: x";
    const std::vector<ASI::Reference> refs{{"Pro-Q 3", PluginFormat::vst3, cid},
                                           {"Tape", PluginFormat::vst, std::nullopt}};
    auto entries = ASI::compare(
        refs, {make("Other", PluginFormat::vst3, cid), make("Tape", PluginFormat::vst, std::nullopt), shell});
    EXPECT_EQ(entries[0].availability, ASI::Availability::identity);
    EXPECT_EQ(entries[1].availability, ASI::Availability::nameOnly);
    entries = ASI::compare(refs, {make("A", PluginFormat::vst3, cid), make("B", PluginFormat::vst3, cid)});
    EXPECT_EQ(entries[0].availability, ASI::Availability::ambiguous);
    entries = ASI::compare(refs, {make("Pro-Q 3", PluginFormat::vst3, "FEDCBA9876543210FEDCBA9876543210")});
    EXPECT_EQ(entries[0].availability, ASI::Availability::unmatched);
}
