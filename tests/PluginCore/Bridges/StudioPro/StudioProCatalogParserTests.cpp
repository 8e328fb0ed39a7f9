// Studio Pro's plug-in settings for one architecture: the VST catalogue, the Audio Unit catalogue
// and the plug-in manager's visibility file, as small fixtures in a temporary settings folder.

#include "PluginCore/Bridges/StudioPro/StudioProCatalogParser.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace qel;
namespace fs = std::filesystem;
using Kind = DAWInsertError::Kind;
using Parser = StudioProCatalogParser;

namespace {

constexpr const char* vst3ID = "{5653544D-4551-3370-726F-2D7120330000}";
constexpr const char* vst2ID = "{56535446-5051-3270-726F-2D7120330000}";
// The Audio Unit aufx / PQ3x / FabF in Studio Pro's GUID form.
constexpr const char* auID = "{61756678-3378-5051-4662-614642414C4B}";

std::string classDescription(const std::string& id, const std::string& name, const std::string& sub,
                             const std::string& vendor, const std::string& category = "AudioEffect") {
    return "<ClassDescription classID=\"" + id + "\" category=\"" + category + "\" subCategory=\"" + sub +
           "\" name=\"" + name + "\"><Attributes><Attribute id=\"Class:Vendor\" value=\"" + vendor +
           "\"/></Attributes></ClassDescription>";
}

std::string vstCatalog(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Plugins><ClassInfoList>" + body +
           "</ClassInfoList></Plugins>";
}

std::string auObject(const std::string& id, const std::string& name = "Pro-Q 3",
                     const std::string& vendor = "FabFilter") {
    return "<Object x:id=\"default\" classID=\"" + id + "\" name=\"" + name + "\" vendor=\"" + vendor +
           "\"/>";
}

std::string auCatalog(const std::string& body) {
    return "<AudioUnits xmlns:x=\"x\">" + body + "</AudioUnits>";
}

std::string presentation(const std::vector<std::pair<std::string, std::string>>& flags) {
    std::string body;
    for (const auto& [id, value] : flags)
        body += "<PlugInInfo classID=\"" + id + "\" flags=\"" + value + "\"/>";
    return "<Settings><Section path=\"plugins\"><Attributes>" + body + "</Attributes></Section></Settings>";
}

Plugin proQ(std::set<PluginFormat> formats) {
    Plugin plugin;
    plugin.name = "Pro-Q 3";
    plugin.manufacturer = "FabFilter";
    for (auto format : formats) {
        Installation installation;
        installation.path = "/Library/Audio/Plug-Ins/Pro-Q 3";
        installation.setFormat(format);
        installation.bundleID = "com.fabfilter.Pro-Q.3";
        if (format == PluginFormat::au) {
            installation.componentType = fourCharCode("aufx");
            installation.componentSubType = fourCharCode("PQ3x");
            installation.componentManufacturer = fourCharCode("FabF");
        }
        plugin.installations.push_back(installation);
    }
    return plugin;
}

struct Settings {
    test::TempDir dir;
    void vst(const std::string& body, const std::string& name = "Plugins-1.settings") {
        dir.write("x64/" + name, vstCatalog(body));
    }
    void au(const std::string& body) { dir.write("x64/AUPlugins.settings", auCatalog(body)); }
    void visibility(const std::vector<std::pair<std::string, std::string>>& flags) {
        dir.write("PluginPresentation.settings", presentation(flags));
    }
    Parser::Entry lookup(const Plugin& plugin, std::uint32_t arch = Parser::x86_64) {
        return Parser::entry(plugin, arch, dir.path());
    }
};

std::string failureText(const std::function<void()>& call) {
    try {
        call();
    } catch (const DAWInsertError& error) {
        return error.what();
    }
    return "(no failure)";
}

const std::string allFormatsBody = classDescription(vst3ID, "Pro-Q 3", "Fx|EQ", "FabFilter") +
                                   classDescription(vst3ID, "Pro-Q 3", "VST3/Fx/EQ", "FabFilter") +
                                   classDescription(vst2ID, "Pro-Q 3", "VST2", "FabFilter");

} // namespace

TEST(StudioProCatalogParser, FormatsAreTriedVST3ThenAUThenVST2) {
    Settings s;
    s.vst(allFormatsBody);
    s.au(auObject(auID));
    auto all = proQ({PluginFormat::vst3, PluginFormat::au, PluginFormat::vst});
    EXPECT_EQ(s.lookup(all), (Parser::Entry{"{5653544D-4551-3370-726F-2D7120330000}", "Pro-Q 3"}));
    // The arm64 folder is another catalogue: here it has none of them.
    EXPECT_EQ(failureText([&] { s.lookup(all, Parser::arm64); }),
              DAWInsertError::message(Kind::pluginNotFound));

    s.visibility({{vst3ID, "1"}});
    EXPECT_EQ(s.lookup(all), (Parser::Entry{auID, "Pro-Q 3"}));
    s.visibility({{vst3ID, "3"}, {auID, "1"}});
    EXPECT_EQ(s.lookup(all), (Parser::Entry{vst2ID, "Pro-Q 3"}));
    s.visibility({{vst3ID, "1"}, {auID, "1"}});
    EXPECT_EQ(
        failureText([&] {
            s.lookup(proQ({PluginFormat::vst3, PluginFormat::au}));
        }),
        "Fender blendet «Pro-Q 3» (VST3, AU) aus. Öffne «Ansicht → Plug-in-Manager», suche nach dem Plugin "
        "und klicke auf den Punkt links neben dem gewünschten Format. Klicke danach in Vellumo erneut auf "
        "«Einsetzen».");
}

TEST(StudioProCatalogParser, VisibilityFlags) {
    const std::string unclear =
        "Die Sichtbarkeit des Effekts in Fender ist unklar. Öffne «Ansicht → "
        "Plug-in-Manager», prüfe den Punkt links neben dem gewünschten Format und versuche es "
        "erneut.";
    Settings s;
    s.vst(allFormatsBody);
    s.au(auObject(auID));
    auto vst3Only = proQ({PluginFormat::vst3});
    struct Case {
        std::vector<std::pair<std::string, std::string>> flags;
        std::string outcome;
    };
    for (const auto& c : std::vector<Case>{
             {{{vst3ID, "2"}}, "Pro-Q 3"},
             {{{vst3ID, "0"}}, "Pro-Q 3"},
             {{{vst3ID, "-2"}}, "Pro-Q 3"},
             {{{vst3ID, "3"}}, "hidden"},
             {{{vst3ID, ""}}, unclear},
             {{{vst3ID, "on"}}, unclear},
             {{{vst3ID, "0"}, {vst3ID, "1"}}, unclear},
             {{{vst3ID, "1"}, {vst3ID, "1"}}, "hidden"},
             // Lower case and without braces is the same class id.
             {{{"5653544d-4551-3370-726f-2d7120330000", "1"}}, "hidden"},
         }) {
        s.visibility(c.flags);
        std::string got;
        try {
            got = s.lookup(vst3Only).name;
        } catch (const DAWInsertError& error) {
            got = std::string(error.what()).rfind("Fender blendet", 0) == 0 ? "hidden" : error.what();
        }
        EXPECT_EQ(got, c.outcome) << c.flags.front().second;
    }
    // An unclear VST3 outweighs a hidden AU.
    s.visibility({{vst3ID, "x"}, {auID, "1"}});
    EXPECT_EQ(failureText([&] { s.lookup(proQ({PluginFormat::vst3, PluginFormat::au})); }), unclear);
    // A visibility file that is not Studio Pro's settings.
    s.dir.write("PluginPresentation.settings", "<Other/>");
    EXPECT_EQ(failureText([&] { s.lookup(vst3Only); }), unclear);
    s.dir.write("PluginPresentation.settings", "<Settings><unclosed>");
    EXPECT_EQ(failureText([&] { s.lookup(vst3Only); }), unclear);
}

TEST(StudioProCatalogParser, OnlyTheNewestPluginsFileIsRead) {
    Settings s;
    s.vst(classDescription(vst3ID, "Pro-Q 3", "VST3", "FabFilter"), "Plugins-old.settings");
    s.vst(classDescription("{11111111-2222-3333-4444-555555555555}", "Saturn 2", "VST3", "FabFilter"),
          "Plugins-new.settings");
    auto now = fs::file_time_type::clock::now();
    fs::last_write_time(s.dir / "x64/Plugins-old.settings", now - std::chrono::hours(2));
    fs::last_write_time(s.dir / "x64/Plugins-new.settings", now);
    s.dir.write("x64/Plugins-newest.xml",
                vstCatalog(classDescription(vst3ID, "Pro-Q 3", "VST3", "FabFilter")));
    EXPECT_EQ(failureText([&] { s.lookup(proQ({PluginFormat::vst3})); }),
              DAWInsertError::message(Kind::pluginNotFound));
    fs::last_write_time(s.dir / "x64/Plugins-old.settings", now + std::chrono::hours(1));
    EXPECT_EQ(s.lookup(proQ({PluginFormat::vst3})).name, "Pro-Q 3");
}

TEST(StudioProCatalogParser, ClassDescriptionsAndVendors) {
    Parser vst3(PluginFormat::vst3);
    ASSERT_TRUE(
        vst3.parse(vstCatalog("<Attribute id=\"Class:Vendor\" value=\"Stray\"/>" +
                              classDescription("{A}", "Slash", "VST3/Fx", "Maker") +
                              classDescription("{B}", "Bare", "VST3", "Maker") +
                              classDescription("{C}", "NoSlash", "VST3Fx", "Maker") +
                              classDescription("{D}", "Instrument", "VST3", "Maker", "Instrument") +
                              "<ClassDescription classID=\"{E}\" category=\"AudioEffect\" name=\"NoSub\">"
                              "<Attribute id=\"Class:Vendor\" value=\"Skipped\"/></ClassDescription>"
                              "<ClassDescription classID=\"{F}\" category=\"AudioEffect\" "
                              "subCategory=\"VST3\" name=\"Unnamed\"/>")));
    ASSERT_EQ(vst3.entries().size(), 3u);
    EXPECT_EQ(vst3.entries()[0], (CubasePluginEntry{"Slash", "Maker", "VST3", "Fx", "{A}"}));
    EXPECT_EQ(vst3.entries()[1].mPluginName, "Bare");
    EXPECT_EQ(vst3.entries()[2], (CubasePluginEntry{"Unnamed", "", "VST3", "Fx", "{F}"}));

    Parser vst2(PluginFormat::vst);
    ASSERT_TRUE(vst2.parse(vstCatalog(classDescription("{A}", "Two", "VST2", "M") +
                                      classDescription("{B}", "Three", "VST3", "M"))));
    ASSERT_EQ(vst2.entries().size(), 1u);
    EXPECT_EQ(vst2.entries()[0].mFormatVersion, "VST2");
    EXPECT_FALSE(Parser(PluginFormat::vst3).parse("<Plugins><ClassInfoList>"));
}

TEST(StudioProCatalogParser, AudioUnitObjects) {
    Parser au(PluginFormat::au);
    ASSERT_TRUE(
        au.parse(auCatalog(auObject(auID) + auObject("{61756D75-3378-5051-4662-614642414C4B}", "Synth") +
                           auObject("{61756678-3378-5051-4662-614642414c4b}", "lower") +
                           auObject("61756D66-0000-0000-0000-000042414C4B", "music effect") +
                           "<Object x:id=\"other\" classID=\"" + std::string(auID) +
                           "\" name=\"n\" vendor=\"v\"/>" + auObject("{not-a-uuid}"))));
    ASSERT_EQ(au.entries().size(), 3u);
    EXPECT_EQ(au.entries()[0], (CubasePluginEntry{"Pro-Q 3", "FabFilter", "AU", "Fx", auID}));
    EXPECT_EQ(au.entries()[1].mPluginUID, "{61756678-3378-5051-4662-614642414c4b}");
    EXPECT_EQ(au.entries()[2].mPluginName, "music effect");

    EXPECT_EQ(Parser::audioUnitID(proQ({PluginFormat::au})), auID);
    EXPECT_EQ(Parser::audioUnitID(proQ({PluginFormat::vst3})), std::nullopt);

    // Studio Pro may write the id in lower case: the comparison is on upper case.
    Settings s;
    s.au(auObject("{61756678-3378-5051-4662-614642414c4b}", "Pro-Q 3 (AU)"));
    EXPECT_EQ(s.lookup(proQ({PluginFormat::au})), (Parser::Entry{auID, "Pro-Q 3 (AU)"}));
}

TEST(StudioProCatalogParser, MatchingByMakerAndAmbiguity) {
    Settings s;
    auto vst2Only = proQ({PluginFormat::vst});
    // Two identical entries are one.
    s.vst(classDescription(vst2ID, "FabFilter: Pro-Q 3", "VST2", "FabFilter") +
          classDescription(vst2ID, "FabFilter: Pro-Q 3", "VST2", "FabFilter"));
    EXPECT_EQ(s.lookup(vst2Only).name, "FabFilter: Pro-Q 3");

    s.vst(classDescription(vst2ID, "Pro-Q 3", "VST2", "FabFilter") +
          classDescription(vst2ID, "Pro-Q 3", "VST2", "Fabfilter"));
    EXPECT_EQ(failureText([&] { s.lookup(vst2Only); }), DAWInsertError::message(Kind::ambiguous));

    auto nameless = vst2Only;
    nameless.manufacturer = "---";
    s.vst(classDescription(vst2ID, "Pro-Q 3", "VST2", "---"));
    EXPECT_EQ(failureText([&] { s.lookup(nameless); }), DAWInsertError::message(Kind::pluginNotFound));

    // A VST3 matched by the library's processor class id, whatever the name says.
    auto byCID = proQ({PluginFormat::vst3});
    byCID.installations[0].processorCID = "5653544D455133706F2D712033000000";
    s.vst(classDescription("{5653544D-4551-3370-6F2D-712033000000}", "Renamed", "VST3", "Other") +
          classDescription(vst3ID, "Pro-Q 3", "VST3", "FabFilter"));
    EXPECT_EQ(s.lookup(byCID), (Parser::Entry{"{5653544D-4551-3370-6F2D-712033000000}", "Renamed"}));

    // A matching entry whose class id is no UUID.
    s.vst(classDescription("PROQ3", "Pro-Q 3", "VST2", "FabFilter"));
    EXPECT_EQ(failureText([&] { s.lookup(vst2Only); }), DAWInsertError::message(Kind::pluginNotFound));
}

TEST(StudioProCatalogParser, FileRulesAndTheArchitecture) {
    Settings s;
    EXPECT_EQ(failureText([&] { s.lookup(proQ({PluginFormat::vst3}), 0x01000012); }),
              "Die Prozessorarchitektur von Fender Studio Pro konnte nicht bestimmt werden. Öffne Studio Pro "
              "erneut "
              "und prüfe die Plugin-Liste.");
    const std::string unreadable = "Der Plugin-Katalog von Fender Studio Pro lässt sich nicht lesen. Prüfe "
                                   "die Plugin-Liste in Studio Pro.";
    s.vst(classDescription(vst3ID, "Pro-Q 3", "VST3", "FabFilter"), "real.xml");
    fs::create_symlink(s.dir / "x64/real.xml", s.dir / "x64/Plugins-1.settings");
    EXPECT_EQ(failureText([&] { s.lookup(proQ({PluginFormat::vst3})); }), unreadable);
    fs::remove(s.dir / "x64/Plugins-1.settings");
    fs::create_directories(s.dir / "x64/AUPlugins.settings");
    EXPECT_EQ(failureText([&] { s.lookup(proQ({PluginFormat::au})); }), unreadable);
    fs::remove(s.dir / "x64/AUPlugins.settings");
    {
        std::string big = vstCatalog(std::string(Parser::maxFileBytes, ' '));
        s.dir.write("x64/Plugins-1.settings", big);
    }
    EXPECT_EQ(failureText([&] { s.lookup(proQ({PluginFormat::vst3})); }), unreadable);
    // A missing architecture folder only removes what depends on it.
    fs::remove_all(s.dir / "x64");
    EXPECT_EQ(failureText([&] {
                  s.lookup(proQ({PluginFormat::vst3, PluginFormat::au}));
              }),
              DAWInsertError::message(Kind::pluginNotFound));
}

TEST(StudioProCatalogParser, ExternalEntitiesAreNotLoaded) {
    test::TempDir dir;
    auto secret = dir.write("secret.txt", "Leaked");
    Parser parser(PluginFormat::vst3);
    ASSERT_TRUE(parser.parse("<?xml version=\"1.0\"?><!DOCTYPE Plugins [<!ENTITY x SYSTEM \"file://" +
                             secret.string() +
                             "\">]><Plugins><ClassDescription classID=\"{A}\" category=\"AudioEffect\" "
                             "subCategory=\"VST3\" name=\"N&x;\"/></Plugins>"));
    ASSERT_EQ(parser.entries().size(), 1u);
    EXPECT_EQ(parser.entries()[0].mPluginName.find("Leaked"), std::string::npos);
}
