#include "PluginCore/Capture/AudioUnitComponentID.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/PropertyListWriter.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <unordered_set>

using namespace qel;
using qel::test::TempDir;
namespace fs = std::filesystem;

namespace {

Installation unit(const std::string& path, std::optional<std::uint32_t> subtype,
                  PluginFormat format = PluginFormat::au) {
    Installation i(path, format, "1.0", "com.example.comp", {"arm64"});
    if (subtype) {
        i.componentType = fourCharCode("aufx");
        i.componentSubType = *subtype;
        i.componentManufacturer = fourCharCode("Exmp");
    }
    return i;
}

Plugin compressor(std::vector<Installation> installations) {
    Plugin p;
    p.id = "id";
    p.name = "Comp";
    p.manufacturer = "Example";
    p.installations = std::move(installations);
    return p;
}

const AudioUnitComponentID compA{fourCharCode("aufx"), fourCharCode("cmpA"), fourCharCode("Exmp")};

bool isAmbiguous(const Plugin& p) {
    try {
        AudioUnitComponentID::resolve(p);
    } catch (const DAWInsertError& e) {
        EXPECT_STREQ(e.what(),
                     "Mehrere passende Plugin-Einträge gefunden. Es wurde keiner automatisch gewählt.");
        return e.kind() == DAWInsertError::Kind::ambiguous;
    }
    return false;
}

} // namespace

TEST(AudioUnitComponentID, ResolvesFromRecordedCodes) {
    EXPECT_EQ(AudioUnitComponentID::resolve(
                  compressor({unit("/a.vst3", std::nullopt, PluginFormat::vst3),
                              unit("/a.aaxplugin", fourCharCode("cmpA"), PluginFormat::aax)})),
              std::nullopt);
    // The same unit in two Components folders counts once.
    EXPECT_EQ(
        AudioUnitComponentID::resolve(compressor(
            {unit("/Library/Audio/Plug-Ins/Components/Comp.component", fourCharCode("cmpA")),
             unit("/Users/me/Library/Audio/Plug-Ins/Components/Comp.component", fourCharCode("cmpA"))})),
        compA);
    EXPECT_TRUE(isAmbiguous(compressor(
        {unit("/a.component", fourCharCode("cmpA")), unit("/b.component", fourCharCode("cmpB"))})));
    // A bundle reference is ignored even when its codes differ.
    Installation reference = unit("/shell.component", fourCharCode("cmpZ"));
    reference.isBundleReference = true;
    EXPECT_EQ(
        AudioUnitComponentID::resolve(compressor({reference, unit("/a.component", fourCharCode("cmpA"))})),
        compA);
}

TEST(AudioUnitComponentID, LooksUpUnitsWithoutCodesInTheirBundles) {
    TempDir dir;
    plist::Value info(plist::Dictionary{
        {"AudioComponents",
         plist::Array{plist::Value(plist::Dictionary{
             {"name", "Example: Comp"}, {"type", "aufx"}, {"subtype", "cmpA"}, {"manufacturer", "Exmp"}})}}});
    fs::path bundle =
        dir.write("Comp.component/Contents/Info.plist", test::plistBytes(info, test::PlistForm::binary))
            .parent_path()
            .parent_path();
    Installation fromBundle = unit(bundle.string(), std::nullopt);
    Installation unreadable = unit((dir / "Missing.component").string(), std::nullopt);

    EXPECT_EQ(AudioUnitComponentID::resolve(compressor({fromBundle})), compA);
    EXPECT_EQ(AudioUnitComponentID::resolve(compressor({unreadable})), std::nullopt);
    EXPECT_EQ(
        AudioUnitComponentID::resolve(compressor({unreadable, unit("/b.component", fourCharCode("cmpB"))})),
        (AudioUnitComponentID{fourCharCode("aufx"), fourCharCode("cmpB"), fourCharCode("Exmp")}));
    // Codes from the bundle and recorded codes count alike.
    EXPECT_EQ(
        AudioUnitComponentID::resolve(compressor({fromBundle, unit("/x.component", fourCharCode("cmpA"))})),
        compA);
    EXPECT_TRUE(isAmbiguous(compressor({fromBundle, unit("/x.component", fourCharCode("cmpB"))})));
}

TEST(AudioUnitComponentID, InstallationOrderDoesNotMatter) {
    TempDir dir;
    Installation reference = unit("/shell.component", fourCharCode("cmpZ"));
    reference.isBundleReference = true;
    std::vector<Installation> same{unit("/a.component", fourCharCode("cmpA")), reference,
                                   unit((dir / "Missing.component").string(), std::nullopt),
                                   unit("/c.component", fourCharCode("cmpA"))};
    std::vector<Installation> differing = same;
    differing.push_back(unit("/d.component", fourCharCode("cmpD")));
    std::sort(same.begin(), same.end(), [](auto& a, auto& b) { return a.path < b.path; });
    std::sort(differing.begin(), differing.end(), [](auto& a, auto& b) { return a.path < b.path; });
    do {
        EXPECT_EQ(AudioUnitComponentID::resolve(compressor(same)), compA);
    } while (
        std::next_permutation(same.begin(), same.end(), [](auto& a, auto& b) { return a.path < b.path; }));
    do {
        EXPECT_TRUE(isAmbiguous(compressor(differing)));
    } while (std::next_permutation(differing.begin(), differing.end(),
                                   [](auto& a, auto& b) { return a.path < b.path; }));
}

TEST(AudioUnitComponentID, EqualityAndHashCoverAllThreeCodes) {
    std::unordered_set<AudioUnitComponentID> ids{compA,
                                                 compA,
                                                 {compA.type, compA.subtype, 0},
                                                 {compA.type, 0, compA.manufacturer},
                                                 {0, compA.subtype, compA.manufacturer}};
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_TRUE(ids.contains(compA));
}
