#include "LiveFixtures.h"
#include "PluginCore/Bridges/Live/AbletonProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Text.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace qel;
using namespace qel::livefixtures;
using K = DAWInsertError::Kind;
using F = PluginFormat;

namespace {

Plugin plugin(std::vector<std::pair<F, std::string>> installations, std::string name = "Pro Verb",
              std::string maker = "Acme Audio") {
    Plugin p;
    p.name = std::move(name);
    p.manufacturer = std::move(maker);
    p.id = Plugin::identity(p.name, p.manufacturer);
    for (auto& [format, path] : installations)
        p.installations.emplace_back(path, format, "1.0", "com.acme.verb", std::vector<std::string>{"arm64"});
    return p;
}

AbletonCatalogEntry entry(std::string format, std::string name = "Pro Verb",
                          std::string vendor = "Acme Audio") {
    const std::string tag = format == "VST3" ? "Plugins#VST3"
                            : format == "AU" ? "Plugins#AUv2"
                                             : "Plugins#VST";
    const std::string third = format == "VST2" ? "Local" : vendor;
    return {"query:" + tag + ":" + text::percentEncoded(third) + ":" + text::percentEncoded(name),
            name,
            vendor,
            format,
            std::nullopt,
            std::nullopt,
            std::nullopt,
            std::nullopt};
}

template <typename F_> std::optional<K> failure(F_&& f) {
    try {
        f();
        return std::nullopt;
    } catch (const DAWInsertError& e) {
        return e.kind();
    }
}

} // namespace

TEST(AbletonProtocol, Formats) {
    EXPECT_EQ(
        AbletonProtocol::formats(plugin({{F::vst, "/a.vst"}, {F::au, "/a.component"}, {F::vst3, "/a.vst3"}})),
        (std::vector<std::string>{"VST3", "AU", "VST2"}));
    EXPECT_EQ(AbletonProtocol::formats(plugin({{F::vst, "/a.vst"}, {F::au, "/a.component"}})),
              (std::vector<std::string>{"AU", "VST2"}));
    EXPECT_TRUE(AbletonProtocol::formats(plugin({{F::aax, "/a.aaxplugin"}})).empty());
    auto reference = plugin({{F::vst3, "/a.vst3"}});
    reference.installations[0].isBundleReference = true;
    EXPECT_TRUE(AbletonProtocol::formats(reference).empty());
}

TEST(AbletonProtocol, MatchPrefersFormatsInOrderAndRefusesDoubt) {
    const auto both = plugin({{F::vst3, "/v.vst3"}, {F::au, "/v.component"}});
    EXPECT_EQ(AbletonProtocol::match(both, {entry("AU")}, {}).format, "AU");
    EXPECT_EQ(AbletonProtocol::match(both, {entry("AU"), entry("VST3")}, {}).format, "VST3");
    // Vendors compare by maker key: case, spaces and punctuation do not count.
    EXPECT_EQ(AbletonProtocol::match(both, {entry("VST3", "Pro Verb", "ACME-Audio")}, {}).vendor,
              "ACME-Audio");
    EXPECT_EQ(failure([&] { AbletonProtocol::match(both, {entry("VST3", "Pro Verb", "Other")}, {}); }),
              K::pluginNotFound);
    // The same entry twice is one entry; two that differ only in their URI are ambiguous.
    EXPECT_EQ(AbletonProtocol::match(both, {entry("VST3"), entry("VST3")}, {}), entry("VST3"));
    auto other = entry("VST3");
    other.uri += "x";
    EXPECT_EQ(failure([&] { AbletonProtocol::match(both, {entry("VST3"), other}, {}); }), K::ambiguous);
    auto flagged = entry("VST3");
    flagged.ambiguous = true;
    EXPECT_EQ(failure([&] { AbletonProtocol::match(both, {flagged}, {}); }), K::ambiguous);
    flagged.ambiguous = false;
    EXPECT_NO_THROW(AbletonProtocol::match(both, {flagged}, {}));
    EXPECT_EQ(failure([&] {
                  AbletonProtocol::match(plugin({{F::vst3, "/v"}}, "Pro Verb", "+++"), {entry("VST3")}, {});
              }),
              K::pluginNotFound);
}

TEST(AbletonProtocol, MatchChecksTheChosenURI) {
    const auto vst3 = plugin({{F::vst3, "/v.vst3"}});
    const auto withURI = [](std::string uri) {
        auto e = entry("VST3");
        e.uri = std::move(uri);
        return e;
    };
    EXPECT_EQ(AbletonProtocol::match(vst3, {withURI("query:Plugins#VST3:Acme%20Audio:Pro%20Verb")}, {}).name,
              "Pro Verb");
    for (const char* bad :
         {"query:Plugins#VST3:Acme%20Audio", "query:Plugins#VST3:Other:Pro%20Verb",
          "query:Plugins#VST3:Acme%zz:Pro", "query:Plugins#AUv2:Acme%20Audio:Pro%20Verb",
          "browse:Plugins#VST3:Acme%20Audio:Pro%20Verb", "query:Plugins#VST3:Acme%20Audio:Pro%20Verb:x"})
        EXPECT_EQ(failure([&] { AbletonProtocol::match(vst3, {withURI(bad)}, {}); }), K::pluginNotFound)
            << bad;
    auto longest = withURI("query:Plugins#VST3:Acme%20Audio:Pro%20Verb");
    longest.name = "Pro Verb" + std::string(2049 - longest.uri.size(), 'x');
    longest.uri = "query:Plugins#VST3:Acme%20Audio:" + text::percentEncoded(longest.name);
    ASSERT_EQ(longest.uri.size(), 2049u);
    EXPECT_EQ(failure([&] { AbletonProtocol::match(vst3, {longest}, {}); }), K::pluginNotFound);
}

TEST(AbletonProtocol, MatchVST2ByModuleAndRegistration) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "VST/Pro Verb.vst/Contents");
    std::filesystem::create_directory_symlink(dir / "VST/Pro Verb.vst", dir / "Link.vst");
    const std::string bundle = (dir / "VST/Pro Verb.vst").string();
    const auto vst2 = plugin({{F::vst, bundle}});
    const auto vstEntry = [&](std::string name, std::string path, std::optional<std::string> id) {
        auto e = entry("VST2", std::move(name));
        e.module_path = std::move(path);
        e.device_id = std::move(id);
        e.module_fingerprint = "12d687:6553f100";
        return e;
    };
    EXPECT_EQ(
        AbletonProtocol::match(vst2, {vstEntry("Pro Verb", bundle, "device:vst:audiofx:1234")}, {}).format,
        "VST2");
    std::string upper = bundle;
    upper.replace(upper.size() - 4, 4, ".VST");
    std::filesystem::create_directory_symlink(dir / "VST/Pro Verb.vst", upper);
    EXPECT_NO_THROW(AbletonProtocol::match(vst2, {vstEntry("Pro Verb", upper, "device:vst:audiofx:1")}, {}));
    EXPECT_NO_THROW(AbletonProtocol::match(
        vst2, {vstEntry("Pro Verb", (dir / "Link.vst").string(), "device:vst:audiofx:1")}, {}));
    const std::pair<const char*, AbletonCatalogEntry> refused[] = {
        {"relative path", vstEntry("Pro Verb", "VST/Pro Verb.vst", "device:vst:audiofx:1")},
        {"bare prefix", vstEntry("Pro Verb", bundle, "device:vst:audiofx:")},
        {"prefix and query", vstEntry("Pro Verb", bundle, "device:vst:audiofx:?x")},
        {"no device id", vstEntry("Pro Verb", bundle, std::nullopt)},
        {"another bundle",
         vstEntry("Pro Verb", "/Library/Audio/Plug-Ins/VST/Other.vst", "device:vst:audiofx:1")},
    };
    for (const auto& [what, e] : refused)
        EXPECT_EQ(failure([&] { AbletonProtocol::match(vst2, {e}, {}); }), K::pluginNotFound) << what;
    auto vendorURI = vstEntry("Pro Verb", bundle, "device:vst:audiofx:1");
    vendorURI.uri = "query:Plugins#VST:Acme%20Audio:Pro%20Verb";
    EXPECT_EQ(failure([&] { AbletonProtocol::match(vst2, {vendorURI}, {}); }), K::pluginNotFound);

    // A name Live gives differently is taken only when Live's database vouches for exactly it.
    const auto renamed = vstEntry("PV-1", bundle, "device:vst:audiofx:77");
    const AbletonVST2Registry::Record record{"PV-1", "Acme Audio", "device:vst:audiofx:77", bundle,
                                             "12d687:6553f100"};
    EXPECT_EQ(AbletonProtocol::match(vst2, {renamed}, {record}).name, "PV-1");
    EXPECT_EQ(failure([&] { AbletonProtocol::match(vst2, {renamed}, {}); }), K::pluginNotFound);
    auto unprinted = renamed;
    unprinted.module_fingerprint.reset();
    EXPECT_EQ(failure([&] { AbletonProtocol::match(vst2, {unprinted}, {record}); }), K::pluginNotFound);
}

TEST(AbletonProtocol, KnownInitializationFailure) {
    EXPECT_TRUE(AbletonProtocol::knownInitializationFailure("Goyo", "Supertone", "0.9.4"));
    EXPECT_TRUE(AbletonProtocol::knownInitializationFailure("GOYO", "supertone", "0.9.4"));
    for (const char* version : {"0.9.5", "0.9.4.0", " 0.9.4"})
        EXPECT_FALSE(AbletonProtocol::knownInitializationFailure("Goyo", "Supertone", version)) << version;
    EXPECT_FALSE(AbletonProtocol::knownInitializationFailure("Goyo", "Supertone Inc.", "0.9.4"));
}

TEST(AbletonProtocol, ValidateInsertion) {
    const auto before = track({device("1", "A"), device("2", "B")});
    const auto with = [&](std::size_t at, AbletonDevice added) {
        auto after = before;
        after.devices.insert(after.devices.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
        return after;
    };
    const auto verb = device("9", "Verb");
    EXPECT_NO_THROW(AbletonProtocol::validateInsertion(before, with(0, verb), "Verb", 0));
    EXPECT_NO_THROW(AbletonProtocol::validateInsertion(before, with(2, verb), "Verb", std::nullopt));
    EXPECT_EQ(
        failure([&] { AbletonProtocol::validateInsertion(before, with(0, verb), "Verb", std::nullopt); }),
        K::unconfirmed);

    auto returnTrack = before;
    returnTrack.kind = "return";
    auto renamedReturn = with(1, verb);
    renamedReturn.kind = "return";
    renamedReturn.name = "A-Reverb";
    EXPECT_NO_THROW(AbletonProtocol::validateInsertion(returnTrack, renamedReturn, "Verb", 1));

    struct Case {
        const char* what;
        AbletonSnapshot after;
        std::string name;
        std::optional<std::int64_t> index;
    };
    auto renamed = with(1, verb);
    renamed.name = "Vox";
    auto twoNew = with(1, verb);
    twoNew.devices.push_back(device("10", "Verb"));
    auto rackChanged = with(1, verb);
    rackChanged.devices[0].chains.push_back({"50", {}});
    auto otherSong = with(1, verb);
    otherSong.song = "18";
    const Case cases[] = {
        {"renamed audio track", renamed, "Verb", 1},
        {"instrument", with(1, device("9", "Verb", 1)), "Verb", 1},
        {"MIDI effect", with(1, device("9", "Verb", 4)), "Verb", 1},
        {"name in other case", with(1, verb), "verb", 1},
        {"two new devices", twoNew, "Verb", 1},
        {"changed rack", rackChanged, "Verb", 1},
        {"index -1", with(1, verb), "Verb", -1},
        {"index past the end", with(1, verb), "Verb", 3},
        {"wrong index", with(1, verb), "Verb", 0},
        {"other set", otherSong, "Verb", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure([&] { AbletonProtocol::validateInsertion(before, c.after, c.name, c.index); }),
                  K::unconfirmed)
            << c.what;
    auto twoSelected = before;
    twoSelected.selected_count = 2;
    EXPECT_EQ(failure([&] { AbletonProtocol::validateInsertion(twoSelected, with(1, verb), "Verb", 1); }),
              K::selection);
}
