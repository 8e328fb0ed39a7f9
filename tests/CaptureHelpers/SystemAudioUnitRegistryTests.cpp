// The registry of our own Audio Unit bundles in the home folder, and loading a unit from it.

#include "CaptureHelpers/CaptureHelperTesting.h"
#include "Platform/Linux/AudioComponentLoader.h"
#include "Platform/Linux/SystemAudioUnitRegistry.h"
#include "PluginCore/Support/Files.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;
using platform::linux_impl::AudioComponentError;
using platform::linux_impl::AudioComponentLoader;
using platform::linux_impl::SystemAudioUnitRegistry;

TEST(SystemAudioUnitRegistry, ListsTheComponentsOfTheHomeFoldersBundles) {
    TempDir home;
    ScopedEnvironment environment("HOME", home.path().string());
    EXPECT_TRUE(SystemAudioUnitRegistry().find({}).empty());

    const TestComponent filter{.behaviour = "generic",
                               .bundle = "B Filter",
                               .manufacturer = "appl",
                               .name = "Apple: AUFilter",
                               .version = std::nullopt};
    const TestComponent echo{.bundle = "A Echo", .subtype = "Echo", .name = "QEL: Echo", .version = 3};
    installComponent(home.path(), filter);
    const fs::path echoBundle = installComponent(home.path(), echo);
    // Neither a broken bundle nor a link to a good one registers anything.
    home.write("Library/Audio/Plug-Ins/Components/Broken.component/Contents/Info.plist", "<plist");
    fs::create_directory_symlink(echoBundle, home / "Library/Audio/Plug-Ins/Components/Link.component");

    SystemAudioUnitRegistry registry;
    const auto all = registry.find({});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(registry.name(all[0]), "QEL: Echo"); // bundles in name order
    EXPECT_EQ(registry.version(all[0]), 3u);
    EXPECT_EQ(registry.name(all[1]), "Apple: AUFilter");
    EXPECT_EQ(registry.version(all[1]), std::nullopt);
    EXPECT_EQ(registry.code(all[0])->executable, echoBundle / "Contents/MacOS/TestUnit");
    EXPECT_EQ(registry.code(all[0])->factoryFunction, "QELTestUnitFactory");

    platform::AudioComponentDescription apple;
    apple.componentManufacturer = *AUCaptureRequest::fourCC(std::string("appl"));
    EXPECT_EQ(registry.find(apple), std::vector{all[1]});
    apple.componentSubType = *AUCaptureRequest::fourCC(std::string("Echo"));
    EXPECT_TRUE(registry.find(apple).empty());
    EXPECT_FALSE(registry.name(0));
    EXPECT_FALSE(registry.description(3));
}

TEST(AudioComponentLoader, MakesAnInstanceOrSaysWhyNot) {
    TempDir home;
    const fs::path components = home / "Library/Audio/Plug-Ins/Components";
    installComponent(home.path(), {.behaviour = "normal", .bundle = "Good"});
    installComponent(home.path(), {.behaviour = "refuse", .bundle = "Refusing"});
    const fs::path broken = installComponent(home.path(), {.behaviour = "normal", .bundle = "Truncated"});
    files::writeAtomically(broken / "Contents/MacOS/TestUnit", "not a shared object");
    SystemAudioUnitRegistry registry({components});
    const auto all = registry.find({});
    ASSERT_EQ(all.size(), 3u);

    const auto instance = AudioComponentLoader::instantiate(registry, all[0]);
    EXPECT_NE(instance.instance, nullptr);
    EXPECT_EQ(instance.unit->version, QEL_AUDIO_UNIT_INTERFACE_VERSION);
    instance.unit->dispose(instance.instance);
    try {
        AudioComponentLoader::instantiate(registry, all[1]);
        ADD_FAILURE() << "instantiated";
    } catch (const AudioComponentError& error) {
        EXPECT_STREQ(error.what(), "Das Audio Unit konnte nicht erstellt werden: Lizenz nicht gefunden");
    }
    try {
        AudioComponentLoader::instantiate(registry, all[2]);
        ADD_FAILURE() << "loaded";
    } catch (const AudioComponentError& error) {
        EXPECT_TRUE(
            std::string_view(error.what()).starts_with("Das Audio Unit konnte nicht geladen werden ("));
    }
    EXPECT_THROW(AudioComponentLoader::instantiate(registry, 9), AudioComponentError);
}

} // namespace
} // namespace qel::test
