/*
 * Checks how a capture request is built from a plug-in's installations and how it travels through
 * JSON. The helpers write small bundles into a temporary folder and wrap their paths in
 * installations and a plug-in. That plug-in goes to make, which takes Audio Units, or to makeBest,
 * which turns to VST3 bundles when the plug-in has no Audio Unit of its own. Candidates are tried
 * in path order and unfit ones are skipped; if none is left, an AUCaptureError is thrown, and the
 * tests compare its kind. The bundles are read from disk, so a test's TempDir has to live until
 * its requests are built.
 */
#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/AUCaptureRequest.h"
#include "support/PropertyListWriter.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace qel;
using qel::test::plistBytes;
using qel::test::PlistForm;
using qel::test::TempDir;
namespace fs = std::filesystem;

namespace {

// One element of the AudioComponents list. Type and maker code are fixed, so tests tell entries
// apart by the sub-type. Passing nullopt as version leaves the key out altogether, which differs
// from a version of the wrong type.
plist::Value entry(const std::string& name, const std::string& subtype = "Pq3a",
                   std::optional<plist::Value> version = plist::Value(65536)) {
    plist::Dictionary d{{"name", name}, {"type", "aufx"}, {"subtype", subtype}, {"manufacturer", "FabF"}};
    if (version)
        d.emplace("version", *version);
    return plist::Value(d);
}

plist::Value info(plist::Array components) {
    return plist::Value(plist::Dictionary{{"CFBundleIdentifier", "com.fabfilter.Pro-Q.3"},
                                          {"AudioComponents", plist::Value(std::move(components))}});
}

fs::path writeBundle(const TempDir& dir, const std::string& relative, const plist::Value& infoPlist,
                     PlistForm form = PlistForm::xml) {
    // Two steps up lead from the written file to the bundle: X.component/Contents/Info.plist, then
    // X.component/Contents, then X.component.
    return dir.write(relative + "/Contents/Info.plist", plistBytes(infoPlist, form))
        .parent_path()
        .parent_path();
}

// Has to return void, because ASSERT_TRUE leaves the function with a plain return. It ends this
// helper, not the calling test.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good());
}

// The architectures are deliberately in a fixed order; requests are expected to pass them on
// unchanged.
Installation au(const fs::path& path) {
    return Installation(path.string(), PluginFormat::au, "3.2", "com.fabfilter.Pro-Q.3", {"x86_64", "arm64"});
}

// The default name fits the entry "FabFilter: Pro-Q 3" that most bundles here carry.
Plugin plugin(std::vector<Installation> installations, std::string name = "Pro-Q 3",
              std::string maker = "FabFilter") {
    Plugin p;
    p.id = "plugin-1";
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    p.installations = std::move(installations);
    return p;
}

// Runs the call and returns the kind of its capture error. Other exceptions pass through and are
// reported by GoogleTest. If nothing is thrown, the test is marked as failed, and the value
// returned after that merely satisfies the return type.
AUCaptureError::Kind failureOf(const std::function<void()>& build) {
    try {
        build();
    } catch (const AUCaptureError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no capture error";
    return AUCaptureError::Kind::failed;
}

// True if make refuses the plug-in with kind unsupported. A request that is built after all also
// counts as a test failure, through failureOf, so this cannot be used to ask whether a plug-in
// would be accepted.
bool isUnsupported(const Plugin& p) {
    return failureOf([&] { AUCaptureRequest::make(p, false); }) == AUCaptureError::Kind::unsupported;
}

} // namespace

TEST(AUCaptureRequest, FourCharacterCodes) {
    // The first character lands in the highest byte: 0x61, 0x75, 0x66, 0x78 give 0x61756678, which
    // is 1635083896.
    EXPECT_EQ(AUCaptureRequest::fourCC("aufx"), 1635083896u);
    EXPECT_EQ(AUCaptureRequest::fourCC("appl"), fourCharCode("appl"));
    // Control characters are allowed; the limits are the length and the ASCII range.
    EXPECT_EQ(AUCaptureRequest::fourCC(std::string("\x01\x02\x03\x04")), 0x01020304u);
    // Counting bytes is not enough: in UTF-8 "äuf" is four bytes long, and "auf\xe9" is too, yet
    // both are refused for bytes above 0x7F. A missing code gives nullopt just like a malformed
    // one.
    for (const std::optional<std::string>& bad :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("auf"),
          std::optional<std::string>("aufxx"), std::optional<std::string>("äuf"),
          std::optional<std::string>("auf\xe9")})
        EXPECT_EQ(AUCaptureRequest::fourCC(bad), std::nullopt) << bad.value_or("<none>");
}

TEST(AUCaptureRequest, TakesTheIdentityFromTheBundleInEitherForm) {
    for (auto form : {PlistForm::xml, PlistForm::binary}) {
        SCOPED_TRACE(form == PlistForm::xml ? "xml" : "binary");
        TempDir dir;
        fs::path bundle =
            writeBundle(dir, "Components/ProQ3.component", info({entry("FabFilter: Pro-Q 3")}), form);
        // The recorded path is standardized: "." and ".." folded, no trailing slash.
        auto request =
            AUCaptureRequest::make(plugin({au(dir.path() / "Components/./Other/../ProQ3.component/")}), true);
        EXPECT_EQ(request.pluginID, "plugin-1");
        EXPECT_EQ(request.name, "Pro-Q 3");
        // The installation was recorded as "Components/./Other/../ProQ3.component/" and has to
        // come out as the plain path. The folder Other is never created, so the folding must not
        // depend on its existence.
        EXPECT_EQ(request.bundlePath, bundle.string());
        EXPECT_EQ(request.componentType, fourCharCode("aufx"));
        EXPECT_EQ(request.componentSubType, fourCharCode("Pq3a"));
        EXPECT_EQ(request.componentManufacturer, fourCharCode("FabF"));
        EXPECT_EQ(request.componentName, "FabFilter: Pro-Q 3");
        EXPECT_EQ(request.componentVersion, 65536u);
        EXPECT_EQ(request.backgroundCapture, true);
        EXPECT_EQ(request.pluginArchitectures, (std::vector<std::string>{"x86_64", "arm64"}));
        // An Audio Unit request leaves format empty, and captureFormat supplies au in its place.
        // Code that needs the format should therefore ask captureFormat.
        EXPECT_EQ(request.format, std::nullopt);
        EXPECT_EQ(request.captureFormat(), PluginFormat::au);
        EXPECT_EQ(request.processorCID, std::nullopt);
        EXPECT_EQ(request.allowWindowCapture, std::nullopt);
        EXPECT_EQ(request.maximumWaitSeconds, std::nullopt);
        EXPECT_EQ(request.waitForLicenseDialogs, std::nullopt);
        // The second argument of make goes straight into backgroundCapture, and false is stored as
        // a value, not as absent.
        EXPECT_EQ(AUCaptureRequest::make(plugin({au(bundle)}), false).backgroundCapture, false);
    }
}

TEST(AUCaptureRequest, MatchesEntriesByProductName) {
    struct Case {
        std::string entryName;
        std::string pluginName;
        bool matches;
    };
    // The first colon alone splits off the maker: "FabFilter: Pro-Q 3: Mono" leaves "Pro-Q 3:
    // Mono", which fits that name but not "Pro-Q 3". Case and hyphens do not count, so "pro q 3"
    // fits, while the digit does.
    const Case cases[] = {
        {"FabFilter: Pro-Q 3", "Pro-Q 3", true},           // the blank after the colon disappears
        {"FabFilter: Pro-Q 3", "FabFilter Pro-Q 3", true}, // the library name carries the maker
        {"Pro-Q 3", "Pro-Q 3", true},                      // no colon: the whole name
        {"FabFilter: pro q 3", "Pro-Q 3", true},
        {"Pro-Q 3:", "Pro-Q 3", true}, // nothing after the colon: the whole name
        {"FabFilter: Pro-Q 3: Mono", "Pro-Q 3: Mono", true},
        {"FabFilter: Pro-Q 3: Mono", "Pro-Q 3", false},
        {"FabFilter: Pro-Q 4", "Pro-Q 3", false},
        {"Pro-Q 3", "Pro-C 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entryName + " / " + c.pluginName);
        TempDir dir;
        fs::path bundle = writeBundle(dir, "X.component", info({entry(c.entryName)}));
        Plugin p = plugin({au(bundle)}, c.pluginName);
        if (c.matches) {
            // Matching works on a reduced form, but the request keeps the entry's own spelling,
            // such as "Pro-Q 3:" with its colon.
            EXPECT_EQ(AUCaptureRequest::make(p, false).componentName, c.entryName);
        } else {
            EXPECT_TRUE(isUnsupported(p));
        }
    }
}

TEST(AUCaptureRequest, PicksTheOneMatchingEntryOfABundle) {
    TempDir dir;
    // Has valid codes but no name. Such an entry is passed over and does not spoil the others in
    // its bundle.
    plist::Value nameless(plist::Dictionary{{"type", "aufx"}, {"subtype", "none"}, {"manufacturer", "FabF"}});
    fs::path bundle = writeBundle(dir, "FabFilter.component",
                                  info({entry("FabFilter: Pro-Q 3", "Pq3a"), nameless,
                                        entry("FabFilter: Pro-C 2", "Pc2a", std::nullopt)}));
    auto request = AUCaptureRequest::make(plugin({au(bundle)}, "Pro-C 2"), false);
    // The sub-type shows which entry was taken. Its missing version leaves the field empty and
    // does not stop the request.
    EXPECT_EQ(request.componentSubType, fourCharCode("Pc2a"));
    EXPECT_EQ(request.componentName, "FabFilter: Pro-C 2");
    EXPECT_EQ(request.componentVersion, std::nullopt);
}

TEST(AUCaptureRequest, TwoFittingEntriesYieldNothingAndTheNextBundleInPathOrderIsTried) {
    TempDir dir;
    // Both entries fit "Pro-Q 3", one by the part after its colon and one by its whole name. The
    // sub-types differ, so picking either would be a guess.
    fs::path ambiguous = writeBundle(dir, "A/ProQ3.component",
                                     info({entry("FabFilter: Pro-Q 3", "Pq3a"), entry("Pro-Q 3", "Pq3b")}));
    fs::path second = writeBundle(dir, "B/ProQ3.component", info({entry("FabFilter: Pro-Q 3", "Pq3c")}));
    fs::path third = writeBundle(dir, "C/ProQ3.component", info({entry("FabFilter: Pro-Q 3", "Pq3d")}));
    // Library order does not matter; paths do.
    auto request = AUCaptureRequest::make(plugin({au(third), au(second), au(ambiguous)}), false);
    // A comes first by path but yields nothing, so B is used. C would fit as well and is first in
    // the list, yet it comes later by path.
    EXPECT_EQ(request.bundlePath, second.string());
    EXPECT_EQ(request.componentSubType, fourCharCode("Pq3c"));
    // With no further bundle to try, the ambiguity ends in an error.
    EXPECT_TRUE(isUnsupported(plugin({au(ambiguous)})));
}

TEST(AUCaptureRequest, SkipsBundlesWhoseMetadataIsMissingOrUnfit) {
    const plist::Value good = info({entry("FabFilter: Pro-Q 3")});
    struct Case {
        std::string what;
        std::function<void(const TempDir&, const fs::path& bundle)> make;
    };
    // The folders are created first, since opening an output stream does not create them.
    auto writeInfo = [](const fs::path& bundle, const std::string& bytes) {
        fs::create_directories(bundle / "Contents");
        writeFile(bundle / "Contents/Info.plist", bytes);
    };
    auto withInfo = [&](plist::Value v) {
        // The property list is captured by copy because this function outlives the call that makes
        // it. The reference to writeInfo is fine, as that lives until the end of the test.
        return [v, &writeInfo](const TempDir&, const fs::path& b) {
            writeInfo(b, plistBytes(v, PlistForm::xml));
        };
    };
    // Wraps the fields as the sole entry of an otherwise good bundle, so a refusal has to come
    // from those fields.
    auto oneEntry = [&](plist::Dictionary fields) {
        return withInfo(info({plist::Value(std::move(fields))}));
    };
    // Each case spoils the metadata in one way. Where AudioComponents holds a text beside a good
    // entry, the whole bundle is still refused: an element of the wrong type is not skipped the
    // way a nameless entry is.
    const std::vector<Case> cases = {
        {"no Info.plist", [](const TempDir&, const fs::path& b) { fs::create_directories(b / "Contents"); }},
        {"Info.plist is a folder",
         [](const TempDir&, const fs::path& b) { fs::create_directories(b / "Contents/Info.plist"); }},
        {"Info.plist is a pipe",
         [](const TempDir&, const fs::path& b) {
             fs::create_directories(b / "Contents");
             // A plain open for reading would block on a pipe that has no writer. The reader has
             // to notice the file type without waiting, or this case hangs instead of failing.
             ASSERT_EQ(::mkfifo((b / "Contents/Info.plist").c_str(), 0600), 0);
         }},
        {"Info.plist is a link",
         [&](const TempDir& dir, const fs::path& b) {
             // The link leads to perfectly good metadata, so the refusal comes from the link
             // itself and not from what it points at.
             fs::path real = dir.write("elsewhere/Info.plist", plistBytes(good, PlistForm::xml));
             fs::create_directories(b / "Contents");
             fs::create_symlink(real, b / "Contents/Info.plist");
         }},
        {"Info.plist over 2,000,000 bytes",
         [&](const TempDir&, const fs::path& b) {
             std::string bytes = plistBytes(good, PlistForm::xml);
             // Pads valid XML with line feeds to 2,000,001 bytes, one over the limit, so size is
             // the reason for the refusal.
             bytes.append(2'000'001 - bytes.size(), '\n');
             writeInfo(b, bytes);
         }},
        {"no property list",
         [&](const TempDir&, const fs::path& b) { writeInfo(b, "AudioComponents = ();"); }},
        {"top level is a list", withInfo(plist::Value(plist::Array{entry("FabFilter: Pro-Q 3")}))},
        {"no AudioComponents", withInfo(plist::Value(plist::Dictionary{{"CFBundleName", "Pro-Q 3"}}))},
        {"AudioComponents is a dictionary",
         withInfo(plist::Value(plist::Dictionary{{"AudioComponents", entry("FabFilter: Pro-Q 3")}}))},
        {"AudioComponents holds a text", withInfo(info({entry("FabFilter: Pro-Q 3"), "Pro-Q 3"}))},
        {"type of three characters", oneEntry({{"name", "FabFilter: Pro-Q 3"},
                                               {"type", "auf"},
                                               {"subtype", "Pq3a"},
                                               {"manufacturer", "FabF"}})},
        {"type with a non-ASCII character", oneEntry({{"name", "FabFilter: Pro-Q 3"},
                                                      {"type", "äuf"},
                                                      {"subtype", "Pq3a"},
                                                      {"manufacturer", "FabF"}})},
        {"no sub-type",
         oneEntry({{"name", "FabFilter: Pro-Q 3"}, {"type", "aufx"}, {"manufacturer", "FabF"}})},
        {"maker code as a number",
         oneEntry(
             {{"name", "FabFilter: Pro-Q 3"}, {"type", "aufx"}, {"subtype", "Pq3a"}, {"manufacturer", 1}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Folder A sorts before B, so the broken bundle is tried first and the good one is reached
        // only by getting past it.
        fs::path broken = dir / "A/ProQ3.component";
        c.make(dir, broken);
        fs::path fallback = writeBundle(dir, "B/ProQ3.component", good);
        // The broken bundle is tested alone before it is paired with the good one. Alone it has to
        // give an error, and together with B it has to be skipped; the second check by itself
        // would not show why B was chosen.
        EXPECT_TRUE(isUnsupported(plugin({au(broken)})));
        EXPECT_EQ(AUCaptureRequest::make(plugin({au(fallback), au(broken)}), false).bundlePath,
                  fallback.string());
    }
}

TEST(AUCaptureRequest, ReadsAnInfoPlistOfExactlyTheSizeLimit) {
    TempDir dir;
    std::string bytes = plistBytes(info({entry("FabFilter: Pro-Q 3")}), PlistForm::xml);
    // Exactly 2,000,000 bytes, so the limit is inclusive. Together with the case of one byte more
    // above, this pins the boundary from both sides.
    bytes.append(2'000'000 - bytes.size(), '\n');
    fs::path bundle = dir.write("ProQ3.component/Contents/Info.plist", bytes).parent_path().parent_path();
    EXPECT_EQ(AUCaptureRequest::make(plugin({au(bundle)}), false).componentName, "FabFilter: Pro-Q 3");
}

TEST(AUCaptureRequest, ComponentVersionOnlyFromANumber) {
    struct Case {
        std::optional<plist::Value> version;
        std::optional<std::uint32_t> expected;
    };
    // 4294967295 is 2^32 - 1, the largest value the field holds, and a real number such as 2.0
    // becomes 2. A text or a boolean gives no version, but the request is still built, unlike with
    // a bad type or maker code.
    const Case cases[] = {
        {plist::Value(65793), 65793u},
        {plist::Value(std::int64_t{4294967295}), 4294967295u},
        {plist::Value(2.0), 2u},
        {plist::Value("1.1.1"), std::nullopt},
        {plist::Value(true), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::path bundle = writeBundle(dir, "X.component", info({entry("Pro-Q 3", "Pq3a", c.version)}));
        EXPECT_EQ(AUCaptureRequest::make(plugin({au(bundle)}), false).componentVersion, c.expected);
    }
}

TEST(AUCaptureRequest, AppleUnitsUseTheirRecordedIdentity) {
    // An installation with its component codes, name and version already recorded. The "/./" in
    // the path is there to show whether the path was standardized on the way.
    auto apple = [](std::optional<std::string> componentName,
                    std::string bundleID = "com.apple.audio.units") {
        return Installation("/System/Library/Components/./CoreAudio.component", PluginFormat::au, "1.0",
                            std::move(bundleID), {"arm64"}, std::nullopt, std::nullopt, fourCharCode("aufx"),
                            fourCharCode("lpas"), fourCharCode("appl"), std::move(componentName), 0x10000u);
    };
    // The name, too, has to fit by the usual rule: "Apple: AULowpass" without its maker is the
    // plug-in's name.
    auto request = AUCaptureRequest::make(plugin({apple("Apple: AULowpass")}, "AULowpass", "Apple"), true);
    EXPECT_EQ(request.bundlePath, "/System/Library/Components/./CoreAudio.component"); // as recorded
    EXPECT_EQ(request.componentType, fourCharCode("aufx"));
    EXPECT_EQ(request.componentSubType, fourCharCode("lpas"));
    EXPECT_EQ(request.componentManufacturer, fourCharCode("appl"));
    EXPECT_EQ(request.componentName, "Apple: AULowpass");
    EXPECT_EQ(request.componentVersion, 0x10000u);
    EXPECT_EQ(request.pluginArchitectures, std::vector<std::string>{"arm64"});

    // Without a recorded name, or under another bundle identifier, the bundle is read like any
    // other, and this one does not exist.
    EXPECT_TRUE(isUnsupported(plugin({apple(std::nullopt)}, "AULowpass", "Apple")));
    // All codes, the path and the names stay the same here; the bundle identifier alone takes away
    // the use of the recorded identity.
    EXPECT_TRUE(
        isUnsupported(plugin({apple("Apple: AULowpass", "com.example.units")}, "AULowpass", "Apple")));
}

TEST(AUCaptureRequest, RecordedCodesOfOtherUnitsGiveWayToTheBundle) {
    TempDir dir;
    fs::path bundle = writeBundle(dir, "ProQ3.component", info({entry("FabFilter: Pro-Q 3", "Pq3a")}));
    Installation recorded = au(bundle);
    // These codes differ on purpose from those in the bundle, "aufx" and "Pq3a", so the result
    // shows which source was used. The recorded name equals the bundle's and would show nothing.
    recorded.componentType = fourCharCode("aumf");
    recorded.componentSubType = fourCharCode("old!");
    recorded.componentManufacturer = fourCharCode("FabF");
    recorded.componentName = "FabFilter: Pro-Q 3";
    auto request = AUCaptureRequest::make(plugin({recorded}), false);
    EXPECT_EQ(request.componentType, fourCharCode("aufx"));
    EXPECT_EQ(request.componentSubType, fourCharCode("Pq3a"));
}

TEST(AUCaptureRequest, NeverUsesBundlesInFoldersSetAside) {
    TempDir dir;
    const plist::Value good = info({entry("FabFilter: Pro-Q 3")});
    fs::path unused = writeBundle(dir, "Components (Unused)/ProQ3.component", good);
    fs::path deactivated = writeBundle(dir, "Deactivated/ProQ3.component", good);
    fs::create_directories(dir / "Components");
    // The link itself lies in an ordinary folder, and its target in one set aside. Refusing it
    // requires resolving the link before the folder names are checked.
    fs::create_symlink(deactivated, dir / "Components/Linked.component");
    // Both bundles hold good metadata, so the folder is the sole reason for the refusal.
    EXPECT_TRUE(isUnsupported(plugin({au(unused)})));
    EXPECT_TRUE(isUnsupported(plugin({au(dir / "Components/Linked.component")})));
    // Only the exact folder name counts.
    fs::path kept = writeBundle(dir, "Disabled Effects/ProQ3.component", good);
    EXPECT_EQ(AUCaptureRequest::make(plugin({au(kept)}), false).bundlePath, kept.string());
}

TEST(AUCaptureRequest, ConsidersOnlyUsableAudioUnitBundles) {
    TempDir dir;
    const plist::Value good = info({entry("FabFilter: Pro-Q 3")});
    fs::path capitals = writeBundle(dir, "ProQ3.COMPONENT", good);
    // The extension is compared without regard to case, but the path keeps its capitals.
    EXPECT_EQ(AUCaptureRequest::make(plugin({au(capitals)}), false).bundlePath, capitals.string());

    fs::path wrongExtension = writeBundle(dir, "ProQ3.vst3", good);
    EXPECT_TRUE(isUnsupported(plugin({au(wrongExtension)})));

    fs::path bundle = writeBundle(dir, "ProQ3.component", good);
    // The two installations share the path of a good bundle. What rules them out is the reference
    // flag on one and the format on the other.
    Installation reference = au(bundle);
    reference.isBundleReference = true;
    Installation vst = au(bundle);
    vst.setFormat(PluginFormat::vst);
    EXPECT_TRUE(isUnsupported(plugin({reference, vst})));
    // A plug-in without installations gives the same error as one whose bundles are all unfit.
    EXPECT_TRUE(isUnsupported(plugin({})));
    // Clearing the flag makes the same installation usable again, which confirms that nothing else
    // about it was at fault.
    reference.isBundleReference = false;
    EXPECT_EQ(AUCaptureRequest::make(plugin({reference}), false).bundlePath, bundle.string());
}

TEST(AUCaptureRequest, BestRequestPrefersTheAudioUnit) {
    TempDir dir;
    fs::path component = writeBundle(dir, "ProQ3.component", info({entry("FabFilter: Pro-Q 3")}));
    // The Info.plist of a VST3 bundle is left empty: it has to exist, but its contents are not
    // needed for the request.
    fs::path vst3 = dir.write("ProQ3.vst3/Contents/Info.plist", "").parent_path().parent_path();
    Installation v3(vst3.string(), PluginFormat::vst3, "3.2", "com.fabfilter.Pro-Q.3.vst3", {"arm64"});

    // The VST3 installation is listed first, so the preference does not come from the order of the
    // list.
    auto request = AUCaptureRequest::makeBest(plugin({v3, au(component)}), false);
    EXPECT_EQ(request.bundlePath, component.string());
    EXPECT_EQ(request.format, std::nullopt);

    // An Audio Unit that yields no identity does not fall back to the VST3 bundle.
    fs::path ambiguous =
        writeBundle(dir, "Twice.component", info({entry("Pro-Q 3"), entry("FabFilter: Pro-Q 3")}));
    // Once the plug-in has an Audio Unit of its own, makeBest stays with it and passes on the
    // error from that path, even though v3 would have been usable.
    EXPECT_EQ(failureOf([&] {
                  AUCaptureRequest::makeBest(plugin({v3, au(ambiguous)}), false);
              }),
              AUCaptureError::Kind::unsupported);

    // A bundle reference is no Audio Unit of the plug-in's own.
    Installation reference = au(ambiguous);
    reference.isBundleReference = true;
    // With the component marked as a reference, no Audio Unit counts any more, and the same VST3
    // bundle is taken.
    EXPECT_EQ(AUCaptureRequest::makeBest(plugin({reference, v3}), false).format, PluginFormat::vst3);
}

TEST(AUCaptureRequest, BestRequestForVST3Bundles) {
    TempDir dir;
    // Creates a VST3 bundle and its installation. Without withInfo just the Contents folder is
    // made, which gives a bundle that exists but lacks its Info.plist.
    auto vst3 = [&](const std::string& relative, std::optional<std::string> cid, bool withInfo = true) {
        fs::path bundle = dir / relative;
        fs::create_directories(bundle / "Contents");
        if (withInfo)
            writeFile(bundle / "Contents/Info.plist", "");
        Installation i(bundle.string(), PluginFormat::vst3, "3.2", "com.fabfilter.Pro-Q.3", {"x86_64"});
        i.processorCID = std::move(cid);
        return i;
    };
    const std::string cid32 = "0123456789abcdefABCDEF0123456789";
    // Dropping the first of the 32 hexadecimal digits leaves 31, a malformed identifier.
    Installation shortCID = vst3("A.vst3", cid32.substr(1));
    Installation noInfo = vst3("B.vst3", cid32, false);
    Installation unused = vst3("Unused/C.vst3", cid32);
    Installation noCID = vst3("D.vst3", std::nullopt);
    Installation capitals = vst3("E.VST3", cid32);

    // By path the order is A, B, D, E, then Unused/C. A falls out for its short identifier and B
    // for its missing Info.plist, so D is taken. E would fit too, but comes later.
    auto request = AUCaptureRequest::makeBest(plugin({capitals, noCID, unused, noInfo, shortCID}), true);
    EXPECT_EQ(request.bundlePath, (dir / "D.vst3").string());
    // A missing identifier is acceptable and stays empty, whereas a malformed one rules the bundle
    // out.
    EXPECT_EQ(request.processorCID, std::nullopt);
    EXPECT_EQ(request.format, PluginFormat::vst3);
    EXPECT_EQ(request.captureFormat(), PluginFormat::vst3);
    // No component entry is read for VST3, so the name comes from the plug-in and the three codes
    // stay 0. Code that uses the codes has to look at the format first.
    EXPECT_EQ(request.componentName, "Pro-Q 3");
    EXPECT_EQ(request.componentType, 0u);
    EXPECT_EQ(request.componentSubType, 0u);
    EXPECT_EQ(request.componentManufacturer, 0u);
    EXPECT_EQ(request.componentVersion, std::nullopt);
    EXPECT_EQ(request.backgroundCapture, true);
    EXPECT_EQ(request.pluginArchitectures, std::vector<std::string>{"x86_64"});

    // Without D, the bundle with the extension in capitals is reached. Its identifier is passed on
    // in mixed case, as recorded.
    auto upper = AUCaptureRequest::makeBest(plugin({capitals, shortCID}), false);
    EXPECT_EQ(upper.bundlePath, (dir / "E.VST3").string());
    EXPECT_EQ(upper.processorCID, cid32);

    // Written out instead of using failureOf, because the message is checked as well as the kind.
    // This is also where the Unused folder is shown to rule out a VST3 bundle, since above it
    // sorted behind the chosen one.
    try {
        AUCaptureRequest::makeBest(plugin({shortCID, noInfo, unused}), false);
        ADD_FAILURE() << "no error";
    } catch (const AUCaptureError& e) {
        // When no VST3 bundle fits, the kind is failed, not the unsupported that a plug-in with an
        // unfit Audio Unit gets.
        EXPECT_EQ(e.kind(), AUCaptureError::Kind::failed);
        EXPECT_STREQ(e.what(), "Kein passendes AU oder VST3 für eine Interface-Aufnahme vorhanden.");
    }
}

TEST(AUCaptureRequest, JsonFormLeavesOutAbsentFields) {
    AUCaptureRequest r;
    r.pluginID = "plugin-1";
    r.name = "Pro-Q 3";
    r.bundlePath = "/Library/Audio/Plug-Ins/Components/FabFilter Pro-Q 3.component";
    r.componentType = fourCharCode("aufx");
    r.componentSubType = fourCharCode("Pq3a");
    r.componentManufacturer = fourCharCode("FabF");
    r.componentName = "FabFilter: Pro-Q 3";

    json::Value minimal = r.toJson();
    // Seven keys for the seven fields set above; the optional ones are left out, not written as
    // null.
    EXPECT_EQ(minimal.asObject().size(), 7u);
    // Comparing the number's text makes sure the code is written as a plain decimal integer.
    EXPECT_EQ(minimal.at("componentType").asNumber().text, "1635083896");
    EXPECT_EQ(AUCaptureRequest::fromJson(json::parse(json::write(minimal, json::Style::compact))), r);

    // From here all eight optional fields are set, with the largest 32-bit number as version and a
    // fraction that is exact in binary as waiting time.
    r.componentVersion = 4294967295u;
    r.format = PluginFormat::vst3;
    r.processorCID = "0123456789ABCDEF0123456789ABCDEF";
    r.allowWindowCapture = true;
    r.backgroundCapture = false;
    r.maximumWaitSeconds = 600.5;
    r.waitForLicenseDialogs = true;
    r.pluginArchitectures = std::vector<std::string>{"x86_64", "arm64"};
    json::Value full = r.toJson();
    // Seven required and eight optional keys make 15. A new field in the request changes this
    // number.
    EXPECT_EQ(full.asObject().size(), 15u);
    EXPECT_EQ(full.at("format").asString(), "VST3");
    // A field set to false is written out, so it stays distinct from one that was not set.
    EXPECT_EQ(full.at("backgroundCapture").asBool(), false);
    EXPECT_EQ(AUCaptureRequest::fromJson(json::parse(json::write(full, json::Style::compact))), r);
}

TEST(AUCaptureRequest, JsonDecodingRules) {
    // Holds the required keys except componentName. Each case adds that itself, together with what
    // it wants to test, starting with a comma.
    const std::string base =
        R"("pluginID":"p","name":"N","bundlePath":"/x.component","componentType":1635083896,)"
        R"("componentSubType":1,"componentManufacturer":2)";
    auto decode = [&](const std::string& rest) {
        return AUCaptureRequest::fromJson(json::parse("{" + base + rest + "}"));
    };

    // Unknown keys are ignored even if they hold an object, and null for an optional field reads
    // as absent.
    auto r =
        decode(R"(,"componentName":"M: N","extra":{"ignored":true},"format":null,"backgroundCapture":true)");
    EXPECT_EQ(r.componentName, "M: N");
    EXPECT_EQ(r.format, std::nullopt);
    EXPECT_EQ(r.maximumWaitSeconds, std::nullopt);
    EXPECT_EQ(r.backgroundCapture, true);
    // An empty componentName is accepted, since the key has to be there but its text may be blank.
    // The whole number 30 reads as 30.0.
    EXPECT_EQ(decode(R"(,"componentName":"","maximumWaitSeconds":30)").maximumWaitSeconds, 30.0);

    // Apart from the first three, the cases supply a valid componentName so that the other field
    // causes the error. The version range is passed by one at both ends: -1 and 4294967296, which
    // is 2^32. Null is refused here because the field is required, and one number among the
    // architectures spoils the list.
    for (const std::string& bad : {
             std::string(), // no componentName
             std::string(R"(,"componentName":null)"),
             std::string(R"(,"componentName":7)"),
             std::string(R"(,"componentName":"","format":"AUv3")"),
             std::string(R"(,"componentName":"","componentVersion":-1)"),
             std::string(R"(,"componentName":"","componentVersion":4294967296)"),
             std::string(R"(,"componentName":"","backgroundCapture":"yes")"),
             std::string(R"(,"componentName":"","maximumWaitSeconds":"30")"),
             std::string(R"(,"componentName":"","pluginArchitectures":["arm64",1])"),
         })
        EXPECT_THROW(decode(bad), json::JsonError) << bad;
    // Component codes are numbers in JSON; the four characters as text are not converted.
    EXPECT_THROW(AUCaptureRequest::fromJson(json::parse(R"({"pluginID":"p","name":"N","bundlePath":"/x",)"
                                                        R"("componentType":"aufx","componentSubType":1,)"
                                                        R"("componentManufacturer":2,"componentName":""})")),
                 json::JsonError);
    EXPECT_THROW(AUCaptureRequest::fromJson(json::parse("[]")), json::JsonError);
}
