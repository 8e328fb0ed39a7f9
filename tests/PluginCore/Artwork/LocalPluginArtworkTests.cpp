/*
 * Checks which picture files inside installed plug-in bundles are offered for a plug-in. Each test
 * builds bundles in a temporary folder, describes them as installations and asks for candidates,
 * which filters by format, location, class ID, file name, file type and size. What remains is
 * sorted by scale within each bundle and cut to fixed limits. The pictures need no real image
 * content, since only names, sizes and file types are looked at, together with the optional module
 * description.
 */
#include "PluginCore/Artwork/Bundles/LocalPluginArtwork.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace qel;
namespace fs = std::filesystem;

namespace {

// 32 hexadecimal digits with lower case in one half and upper case in the other, so a comparison
// that depends on case cannot pass unnoticed.
constexpr std::string_view cid = "0123456789abcdef0123456789ABCDEF";
constexpr std::string_view other = "FEDCBA9876543210FEDCBA9876543210";

class LocalPluginArtworkTest : public ::testing::Test {
protected:
    test::TempDir dir;

    // A VST 3 bundle under the folder, with the given snapshot files of 10 bytes each.
    fs::path bundle(const std::string& relative, const std::vector<std::string>& snapshots) {
        for (const auto& name : snapshots)
            dir.write(relative + "/Contents/Resources/Snapshots/" + name, "0123456789");
        // Creates the bundle folder even when the list of snapshots is empty.
        fs::create_directories(dir / relative);
        return dir / relative;
    }

    // The same processor class ID is given to each installation. Without one, the choice has to
    // rest on what the bundle itself contains.
    static Plugin pluginWith(const std::vector<std::pair<fs::path, PluginFormat>>& installs,
                             std::optional<std::string> processorCID = std::nullopt) {
        Plugin p;
        p.id = "id";
        p.name = "Verb";
        p.manufacturer = "Acme";
        for (const auto& [path, format] : installs)
            p.installations.emplace_back(path.string(), format, "1.0", "com.acme.verb",
                                         std::vector<std::string>{"arm64"}, std::nullopt, processorCID);
        return p;
    }

    static std::vector<std::string> names(const std::vector<fs::path>& files) {
        std::vector<std::string> out;
        for (const auto& f : files)
            out.push_back(f.filename().string());
        return out;
    }
};

using Names = std::vector<std::string>;

// For example, the suffix "_2x" gives the ID followed by "_snapshot_2x.png"; no suffix stands for
// the plain picture.
std::string snap(std::string_view id, std::string_view suffix = "") {
    return std::string(id) + "_snapshot" + std::string(suffix) + ".png";
}

} // namespace

// Scales 3 and 2.0 come before the plain file. The other names each break one part of the pattern:
// an upper-case extension, an ID with 31 digits, a scale without a number, an unrelated file and a
// prefix before the ID.
TEST_F(LocalPluginArtworkTest, HigherScaleFirstAndNamesMustMatchExactly) {
    const fs::path b =
        bundle("Verb.vst3", {snap(cid), snap(cid, "_2.0x"), snap(cid, "_3x"),
                             std::string(cid) + "_snapshot.PNG", std::string(cid.substr(1)) + "_snapshot.png",
                             snap(cid, "_x"), "notes.txt", ".hidden_" + snap(cid)});
    EXPECT_EQ(names(LocalPluginArtwork::candidates(pluginWith({{b, PluginFormat::vst3}}))),
              (Names{snap(cid, "_3x"), snap(cid, "_2.0x"), snap(cid)}));
}

TEST_F(LocalPluginArtworkTest, TheWantedClassDecidesBetweenSeveral) {
    const fs::path b = bundle("Two.vst3", {snap(cid), snap(other), snap(other, "_2x")});
    EXPECT_TRUE(LocalPluginArtwork::candidates(pluginWith({{b, PluginFormat::vst3}})).empty())
        << "two classes without a processor class ID cannot be told apart";
    // Lower-case digits in the name match the upper-cased processor class ID.
    EXPECT_EQ(names(LocalPluginArtwork::candidates(
                  pluginWith({{b, PluginFormat::vst3}}, "0123456789ABCDEF0123456789abcdef"))),
              (Names{snap(cid)}));
    EXPECT_EQ(
        names(LocalPluginArtwork::candidates(pluginWith({{b, PluginFormat::vst3}}, std::string(other)))),
        (Names{snap(other, "_2x"), snap(other)}));
}

TEST_F(LocalPluginArtworkTest, AModuleDescriptionWithTwoAudioClassesRefusesTheBundle) {
    const fs::path one = bundle("One.vst3", {snap(cid)});
    // JSON5 as the SDK writes it: comments and trailing commas.
    dir.write("One.vst3/Contents/Resources/moduleinfo.json",
              "{ // module\n \"Classes\": [ {\"Category\": \"Audio Module Class\", \"CID\": \"x\",}, "
              "{\"Category\": \"Component Controller Class\"}, ],\n}");
    // The controller class does not count as an audio class. That leaves one, and the snapshot is
    // accepted.
    EXPECT_EQ(names(LocalPluginArtwork::candidates(pluginWith({{one, PluginFormat::vst3}}))),
              (Names{snap(cid)}));

    const fs::path two = bundle("Two.vst3", {snap(cid)});
    // This description lies directly in Contents, the second place looked at. Two audio classes
    // make it unclear whose picture it is, even though there is just one snapshot.
    dir.write("Two.vst3/Contents/moduleinfo.json",
              R"({"Classes": [{"Category": "Audio Module Class"}, {"Category": "Audio Module Class"}]})");
    EXPECT_TRUE(LocalPluginArtwork::candidates(pluginWith({{two, PluginFormat::vst3}})).empty());

    // An unusable first description gives way to the second place.
    dir.write("Two.vst3/Contents/Resources/moduleinfo.json", R"({"Classes": "none"})");
    // Still empty because the description in Contents is reached and again reports two classes.
    // Had the search ended at the unusable one, the single snapshot would have been returned.
    EXPECT_TRUE(LocalPluginArtwork::candidates(pluginWith({{two, PluginFormat::vst3}})).empty());
}

TEST_F(LocalPluginArtworkTest, OnlySmallRegularFilesInsideTheBundle) {
    const fs::path b = bundle("Verb.vst3", {snap(cid)});
    const fs::path snapshots = b / "Contents/Resources/Snapshots";
    // The size limits are tested at their edges: 0 bytes is refused, 5,000,000 is accepted and
    // 5,000,001 is refused.
    dir.write("Verb.vst3/Contents/Resources/Snapshots/" + snap(cid, "_2x"), "");
    dir.write("Verb.vst3/Contents/Resources/Snapshots/" + snap(cid, "_3x"), std::string(5'000'001, 'x'));
    dir.write("Verb.vst3/Contents/Resources/Snapshots/" + snap(cid, "_1.5x"), std::string(5'000'000, 'x'));
    const fs::path outside = dir.write("elsewhere.png", "0123456789");
    // The link and the folder have valid names and the highest scales, so they would lead the list
    // if the name alone decided.
    fs::create_symlink(outside, snapshots / snap(cid, "_4x"));
    fs::create_directory(snapshots / snap(cid, "_5x"));
    EXPECT_EQ(names(LocalPluginArtwork::candidates(pluginWith({{b, PluginFormat::vst3}}))),
              (Names{snap(cid, "_1.5x"), snap(cid)}));

    // A Snapshots folder that is a link out of the bundle is not looked into.
    const fs::path linked = dir / "Linked.vst3";
    fs::create_directories(linked / "Contents/Resources");
    // The target holds pictures that were accepted a moment ago, so the empty result comes from
    // the link and not from the contents.
    fs::create_directory_symlink(snapshots, linked / "Contents/Resources/Snapshots");
    EXPECT_TRUE(LocalPluginArtwork::candidates(pluginWith({{linked, PluginFormat::vst3}})).empty());
}

// One valid bundle layout is used throughout, and each check changes a single condition: the
// format, the warning on the installation or the folder the bundle lies in.
TEST_F(LocalPluginArtworkTest, NoPicturesFromOtherFormatsShellsOrDeactivatedFolders) {
    const fs::path b = bundle("Verb.vst3", {snap(cid)});
    EXPECT_TRUE(LocalPluginArtwork::candidates(pluginWith({{b, PluginFormat::au}})).empty());

    Plugin shell = pluginWith({{b, PluginFormat::vst3}});
    shell.installations[0].warning = "Shell-Bundle: hält mehrere Plugins";
    EXPECT_TRUE(LocalPluginArtwork::candidates(shell).empty());

    const fs::path disabled = bundle("Plug-Ins (Disabled)/Verb.vst3", {snap(cid)});
    EXPECT_TRUE(LocalPluginArtwork::candidates(pluginWith({{disabled, PluginFormat::vst3}})).empty());
}

// Three bundles with five pictures each offer 15. Four from A and four from B reach the total of
// eight, so C contributes nothing; installations are taken in their given order.
TEST_F(LocalPluginArtworkTest, FourABundleAndEightInAll) {
    std::vector<std::pair<fs::path, PluginFormat>> installs;
    for (const char* name : {"A.vst3", "B.vst3", "C.vst3"})
        installs.emplace_back(
            bundle(name, {snap(cid), snap(cid, "_2x"), snap(cid, "_3x"), snap(cid, "_4x"), snap(cid, "_5x")}),
            PluginFormat::vst3);
    const auto files = LocalPluginArtwork::candidates(pluginWith(installs));
    ASSERT_EQ(files.size(), 8u);
    // Four steps up from the file lead through Snapshots, Resources and Contents to the bundle
    // folder.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(files[i].parent_path().parent_path().parent_path().parent_path().filename(),
                  i < 4 ? "A.vst3" : "B.vst3");
    // The limit per bundle is applied after sorting: scales 5 to 2 stay, and the plain picture is
    // the one dropped.
    EXPECT_EQ(files[0].filename(), snap(cid, "_5x"));
    EXPECT_EQ(files[3].filename(), snap(cid, "_2x"));
}
