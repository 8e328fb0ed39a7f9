#include "PluginCore/Scanning/InstalledMetadata.h"

#include <gtest/gtest.h>

using namespace qel;

namespace {

Installation installation(PluginFormat format, const std::string& bundleID,
                          const std::string& version = "1.2", std::string path = "") {
    if (path.empty())
        path = "/Library/Audio/Plug-Ins/" + rawValue(format) + "/" + bundleID;
    return Installation(path, format, version, bundleID, {"arm64"});
}

Plugin plugin(const std::string& name, const std::string& maker, std::vector<Installation> installations) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations = std::move(installations);
    p.categories = std::vector<std::string>{"EQ"};
    p.category = "EQ";
    return p;
}

// The input with only makers and names replaced.
std::vector<Plugin> with(std::vector<Plugin> plugins, std::size_t index, const std::string& name,
                         const std::string& maker) {
    plugins[index].name = name;
    plugins[index].manufacturer = maker;
    return plugins;
}

} // namespace

TEST(InstalledMetadata, MakerComesFromTheAudioUnitThatRegistersAnotherMaker) {
    std::vector<Plugin> input = {
        plugin("Thing", "Alpha", {installation(PluginFormat::au, "com.beta.thing")}),
        plugin("Thing", "Beta", {installation(PluginFormat::vst3, "com.beta.thing")}),
    };
    auto output = InstalledMetadata::reconcile(input);
    EXPECT_EQ(output, with(input, 1, "Thing", "Alpha"));
    // The id is not recomputed.
    EXPECT_EQ(output[1].id, Plugin::identity("Thing", "Beta"));

    // Two Audio Units with different makers leave the VST3 entry alone.
    input.push_back(plugin("Thing", "Gamma", {installation(PluginFormat::au, "COM.beta.thing", "2.0")}));
    EXPECT_EQ(InstalledMetadata::reconcile(input), input);
}

TEST(InstalledMetadata, MakerRules) {
    struct Case {
        const char* what;
        std::string auBundle;
        std::string otherBundle;
        std::string otherMaker;
        std::string expectedMaker;
    } cases[] = {
        {"two components never change the maker", "com.thing", "com.thing", "Beta", "Beta"},
        {"empty pieces are no components", "com..thing", "com..thing", "Beta", "Beta"},
        {"a trailing dot adds no component", "com.beta.", "com.beta.", "Beta", "Beta"},
        {"letter case of the identifier", "com.beta.Thing", "COM.BETA.THING", "Beta", "Alpha"},
        {"the second component must name the entry's maker", "com.beta.thing", "com.gamma.thing", "Beta",
         "Beta"},
        {"the maker is compared normalised", "com.beta-audio.thing", "com.beta-audio.thing", "Beta Audio",
         "Alpha"},
        {"an Audio Unit naming its own maker offers none", "com.alpha.thing", "com.alpha.thing", "Alpha Inc",
         "Alpha Inc"},
    };
    for (const auto& c : cases) {
        std::vector<Plugin> input = {
            plugin("AU Name", "Alpha", {installation(PluginFormat::au, c.auBundle, "1")}),
            plugin("VST3 Name", c.otherMaker, {installation(PluginFormat::vst3, c.otherBundle, "2")}),
        };
        auto output = InstalledMetadata::reconcile(input);
        EXPECT_EQ(output[1].manufacturer, c.expectedMaker) << c.what;
        EXPECT_EQ(output[0], input[0]) << c.what;
    }
}

TEST(InstalledMetadata, NameComesFromTheAudioUnitOfTheSameBundleAndVersion) {
    struct Case {
        const char* what;
        std::string bundle;
        std::string version;
        std::string expectedName;
    } cases[] = {
        {"same identifier and version", "com.maker.comp", "1.2", "Comp AU"},
        {"identifier in another letter case", "COM.Maker.Comp", "1.2", "Comp AU"},
        {"another version text", "com.maker.comp", "1.2.0", "Comp3"},
        {"another identifier", "com.maker.comp2", "1.2", "Comp3"},
        {"two components are enough for names", "com.comp", "1.2", "Comp AU"},
    };
    for (const auto& c : cases) {
        std::string auBundle = c.bundle == "com.comp" ? "com.comp" : "com.maker.comp";
        std::vector<Plugin> input = {
            plugin("Comp AU", "Maker", {installation(PluginFormat::au, auBundle, "1.2")}),
            plugin("Comp3", "Maker", {installation(PluginFormat::vst3, c.bundle, c.version)}),
        };
        auto output = InstalledMetadata::reconcile(input);
        EXPECT_EQ(output[1].name, c.expectedName) << c.what;
        EXPECT_EQ(output[1].manufacturer, "Maker") << c.what;
    }
}

TEST(InstalledMetadata, NamesStayWhenTheyAreNotClear) {
    // A VST3 bundle that yields two plug-ins keeps both names.
    const std::string shared = "/Library/Audio/Plug-Ins/VST3/Suite.vst3";
    std::vector<Plugin> suite = {
        plugin("Suite", "Maker", {installation(PluginFormat::au, "com.maker.suite")}),
        plugin("Suite Mono", "Maker", {installation(PluginFormat::vst3, "com.maker.suite", "1.2", shared)}),
        plugin("Suite Stereo", "Maker", {installation(PluginFormat::vst3, "com.maker.suite", "1.2", shared)}),
    };
    EXPECT_EQ(InstalledMetadata::reconcile(suite), suite);

    // Installations that lead to two different Audio Unit names.
    std::vector<Plugin> two = {
        plugin("One", "Maker", {installation(PluginFormat::au, "com.maker.one")}),
        plugin("Two", "Maker", {installation(PluginFormat::au, "com.maker.two")}),
        plugin("Both", "Maker",
               {installation(PluginFormat::vst3, "com.maker.one"),
                installation(PluginFormat::vst, "com.maker.two")}),
    };
    EXPECT_EQ(InstalledMetadata::reconcile(two), two);

    // One Audio Unit name seen twice is still one name.
    std::vector<Plugin> repeated = {
        plugin("One", "Maker", {installation(PluginFormat::au, "com.maker.one")}),
        plugin("One", "Maker",
               {installation(PluginFormat::au, "com.maker.one", "1.2", "/Other/One.component")}),
        plugin("One VST", "Maker", {installation(PluginFormat::vst, "com.maker.one")}),
    };
    EXPECT_EQ(InstalledMetadata::reconcile(repeated), with(repeated, 2, "One", "Maker"));
}

TEST(InstalledMetadata, UnknownMakersAddNothingButCanReceive) {
    for (const std::string unknown : {"", "Unbekannter Hersteller"}) {
        std::vector<Plugin> input = {
            plugin("AU Name", unknown, {installation(PluginFormat::au, "com.beta.thing")}),
            plugin("VST3 Name", "Beta", {installation(PluginFormat::vst3, "com.beta.thing")}),
        };
        EXPECT_EQ(InstalledMetadata::reconcile(input), input) << unknown;

        std::vector<Plugin> receiving = {
            plugin("AU Name", "Alpha", {installation(PluginFormat::au, "com.beta.thing")}),
            plugin("VST3 Name", unknown, {installation(PluginFormat::vst3, "com.beta.thing")}),
        };
        EXPECT_EQ(InstalledMetadata::reconcile(receiving), with(receiving, 1, "AU Name", unknown)) << unknown;
    }
    // An Audio Unit without an identifier adds nothing either.
    std::vector<Plugin> noIdentifier = {
        plugin("AU Name", "Alpha", {installation(PluginFormat::au, "", "1.2", "/c/A.component")}),
        plugin("VST Name", "Alpha", {installation(PluginFormat::vst, "", "1.2", "/v/A.vst")}),
    };
    EXPECT_EQ(InstalledMetadata::reconcile(noIdentifier), noIdentifier);
}

TEST(InstalledMetadata, TrivialInputs) {
    EXPECT_TRUE(InstalledMetadata::reconcile({}).empty());
    std::vector<Plugin> noAudioUnits = {
        plugin("A", "Maker", {installation(PluginFormat::vst3, "com.maker.a")}),
        plugin("B", "Other", {installation(PluginFormat::vst, "com.maker.a")}),
        plugin("C", "Maker", {}),
    };
    EXPECT_EQ(InstalledMetadata::reconcile(noAudioUnits), noAudioUnits);
}
