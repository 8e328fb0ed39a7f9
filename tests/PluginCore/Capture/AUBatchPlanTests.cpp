// The capture batch's plan and candidate choice on small libraries: order, one picture per
// product, the mode tests, the automatic runs' memory of attempts and fallback searches.

#include "PluginCore/Capture/AUBatchPlan.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

Plugin plugin(const std::string& name, std::vector<PluginFormat> formats, const std::string& maker = "Acme") {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    for (PluginFormat format : formats) {
        const std::string extension = format == PluginFormat::au     ? ".component"
                                      : format == PluginFormat::vst3 ? ".vst3"
                                      : format == PluginFormat::aax  ? ".aaxplugin"
                                                                     : ".vst";
        p.installations.emplace_back("/Library/Audio/Plug-Ins/" + rawValue(format) + "/" + name + extension,
                                     format, "1.0", "com.acme." + Plugin::normalized(name),
                                     std::vector<std::string>{"arm64"});
    }
    return p;
}

std::vector<std::string> names(const std::vector<Plugin>& plugins) {
    std::vector<std::string> out;
    for (const auto& p : plugins)
        out.push_back(p.name);
    return out;
}

struct PlanTest : ::testing::Test {
    AUBatchPlan::Choice choose(ScanOptions options, bool automatic = false) {
        inputs.options = std::move(options);
        inputs.automatic = automatic;
        plan = AUBatchPlan::make(library, inputs);
        return plan.choose(lookups);
    }

    Library library;
    AUBatchPlan::Inputs inputs;
    AUBatchPlan plan;
    std::set<std::string> pictured;
    AUBatchPlan::Lookups lookups{
        [this](const PluginDetails& d) { return d.imageFile && pictured.contains(*d.imageFile); },
        [](const Plugin& p) { return "print-" + p.id; }, nullptr, Date::fromSecondsSinceReference(1'000'000)};
};

TEST_F(PlanTest, AudioUnitsComeFirstThenVST3AndOnePluginPerProduct) {
    library.plugins = {
        plugin("Verb", {PluginFormat::vst}),         plugin("Echo", {PluginFormat::vst3}),
        plugin("Chorus Mono", {PluginFormat::vst3}), plugin("Chorus Stereo", {PluginFormat::au}),
        plugin("Tape", {PluginFormat::au}),          plugin("Gate", {PluginFormat::aax})};
    const auto choice = choose(ScanOptions(ScanMode::hybrid));
    EXPECT_EQ(names(choice.candidates),
              (std::vector<std::string>{"Chorus Stereo", "Tape", "Echo", "Verb", "Gate"}));
    EXPECT_TRUE(choice.decided.empty());
}

TEST_F(PlanTest, APendingRetakeIsChosenUnderItsOwnIdBesideItsProduct) {
    library.plugins = {plugin("Chorus Mono", {PluginFormat::au}),
                       plugin("Chorus Stereo", {PluginFormat::au})};
    library.pendingArtworkRetakes =
        std::map<std::string, std::vector<PluginFormat>>{{library.plugins[1].id, {PluginFormat::au}}};
    const auto choice = choose(ScanOptions(ScanMode::plugins));
    EXPECT_EQ(names(choice.candidates), (std::vector<std::string>{"Chorus Mono", "Chorus Stereo"}));
    EXPECT_TRUE(plan.forcedIDs.contains(library.plugins[1].id));
}

TEST_F(PlanTest, ThePluginsModeDecidesNoMatchForPluginsWithoutAHelperFormat) {
    library.plugins = {plugin("Vintage", {PluginFormat::vst, PluginFormat::logic}),
                       plugin("Tape", {PluginFormat::au})};
    const auto choice = choose(ScanOptions(ScanMode::plugins));
    EXPECT_EQ(names(choice.candidates), std::vector<std::string>{"Tape"});
    ASSERT_EQ(choice.decided.size(), 1u);
    EXPECT_EQ(choice.decided[0].state, AUBatchState::noMatch);
    EXPECT_EQ(choice.decided[0].message, AUBatchPlan::noMatchMessage());
    EXPECT_EQ(choice.decided[0].name, "Vintage");
}

TEST_F(PlanTest, TheAAXModeTakesOnlyAAXOnlyPluginsWithoutASelection) {
    library.plugins = {plugin("Both", {PluginFormat::au, PluginFormat::aax}),
                       plugin("Only", {PluginFormat::aax})};
    EXPECT_EQ(names(choose(ScanOptions(ScanMode::aax)).candidates), std::vector<std::string>{"Only"});
    ScanOptions selected(ScanMode::aax);
    selected.pluginIDs = std::vector<std::string>{library.plugins[0].id};
    EXPECT_EQ(names(choose(selected).candidates), std::vector<std::string>{"Both"});
    EXPECT_TRUE(plan.allowFallback);
}

TEST_F(PlanTest, HiddenPluginsPicturedPluginsAndSystemComponentsAreNoCandidates) {
    Plugin reference = plugin("Reference", {PluginFormat::au});
    reference.installations[0].isBundleReference = true;
    library.plugins = {plugin("Hidden", {PluginFormat::au}, "Shy"), plugin("Pictured", {PluginFormat::au}),
                       reference, plugin("Bare", {PluginFormat::au})};
    library.manufacturerVisibility =
        std::map<std::string, LibraryVisibility>{{"Shy", LibraryVisibility::hidden}};
    library.details[library.plugins[1].id].imageFile = "own.png";
    pictured.insert("own.png");
    EXPECT_EQ(names(choose(ScanOptions(ScanMode::hybrid)).candidates), std::vector<std::string>{"Bare"});

    // A web cover gives way when web artwork is to be replaced.
    library.details[library.plugins[1].id].imageSource = "https://acme.example/p.png";
    inputs.replacingWebArtwork = true;
    EXPECT_EQ(names(choose(ScanOptions(ScanMode::hybrid)).candidates),
              (std::vector<std::string>{"Pictured", "Bare"}));
    inputs.replacingWebArtwork = false;
    EXPECT_EQ(names(choose(ScanOptions(ScanMode::hybrid)).candidates), std::vector<std::string>{"Bare"});
}

TEST_F(PlanTest, AnAutomaticRunSkipsTriedPluginsUntilTheirFallbackIsDueAgain) {
    library.plugins = {plugin("Tried", {PluginFormat::au}), plugin("New", {PluginFormat::au})};
    inputs.attempts = {{library.plugins[0].id, "print-" + library.plugins[0].id}};
    inputs.fallbackAttempts = {{library.plugins[0].id, Date::fromSecondsSinceReference(1'000'000 - 86'399)}};
    EXPECT_EQ(names(choose(ScanOptions(ScanMode::hybrid), true).candidates), std::vector<std::string>{"New"});
    inputs.fallbackAttempts = {{library.plugins[0].id, Date::fromSecondsSinceReference(1'000'000 - 86'400)}};
    EXPECT_EQ(names(choose(ScanOptions(ScanMode::hybrid), true).candidates),
              (std::vector<std::string>{"Tried", "New"}));
    // A manual run takes it regardless.
    inputs.fallbackAttempts.clear();
    inputs.attempts[library.plugins[0].id] = "print-" + library.plugins[0].id;
    library.details[library.plugins[0].id].imageFile = "own.png";
    pictured.insert("own.png");
    EXPECT_TRUE(choose(ScanOptions(ScanMode::hybrid), true).candidates.size() == 1);
}

TEST_F(PlanTest, ARetakeWithASelectionForcesEverySelectedPluginEvenWithAPicture) {
    library.plugins = {plugin("Tape", {PluginFormat::au}), plugin("Echo", {PluginFormat::vst3}),
                       plugin("Other", {PluginFormat::au})};
    library.details[library.plugins[0].id].imageFile = "own.png";
    pictured.insert("own.png");
    ScanOptions options(ScanMode::plugins);
    options.retakeExistingArtwork = true;
    options.pluginIDs = std::vector<std::string>{library.plugins[0].id, library.plugins[1].id};
    EXPECT_EQ(names(choose(options).candidates), (std::vector<std::string>{"Tape", "Echo"}));
    EXPECT_EQ(plan.forcedIDs, (std::set<std::string>{library.plugins[0].id, library.plugins[1].id}));
    EXPECT_FALSE(plan.compatibleOnly); // a selection of a manual run is taken as it is
}

TEST_F(PlanTest, InstalledDAWsNarrowTheHelperFormats) {
    library.plugins = {plugin("Tape", {PluginFormat::au}), plugin("Echo", {PluginFormat::vst3})};
    const auto free = choose(ScanOptions(ScanMode::plugins));
    EXPECT_EQ(plan.helperFormats, (std::set<PluginFormat>{PluginFormat::au, PluginFormat::vst3}));
    EXPECT_EQ(free.candidates.size(), 2u);
    inputs.installedDAWs = {DAWTarget::reason};
    const auto narrowed = choose(ScanOptions(ScanMode::plugins));
    EXPECT_TRUE(plan.compatibleOnly);
    EXPECT_FALSE(plan.helperFormats.contains(PluginFormat::au));
    EXPECT_EQ(names(narrowed.candidates), std::vector<std::string>{"Echo"});
}

} // namespace
} // namespace qel
