#include "PluginCore/Insert/InstalledDAWs.h"
#include "support/ChildProcess.h"
#include "support/SimulatedApplicationLocator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

namespace fs = std::filesystem;

class InstalledDAWsTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator.folders = {dir / "home/Applications", dir / "Applications"};
        for (const auto& folder : locator.folders)
            fs::create_directories(folder);
    }
    // An application bundle (a folder with the extension) in the second folder.
    void install(const std::string& name, const fs::path& folder = {}) {
        fs::create_directories((folder.empty() ? dir / "Applications" : folder) / name / "Contents");
    }

    test::TempDir dir;
    test::SimulatedApplicationLocator locator;
};

TEST_F(InstalledDAWsTest, BundleNamesFindTheirDAWs) {
    const struct {
        std::vector<std::string> bundles;
        std::set<DAWTarget> found;
    } cases[] = {
        {{"Pro Tools.app", "Logic Pro.app", "Logic Pro X.app"}, {DAWTarget::proTools, DAWTarget::logic}},
        {{"Cubase 14.app", "Nuendo 13.app"}, {DAWTarget::cubase, DAWTarget::nuendo}},
        {{"Studio One 6.app"}, {DAWTarget::studioPro}},
        {{"Fender Studio Pro.app"}, {DAWTarget::studioPro}},
        {{"Studio Pro.app"}, {DAWTarget::studioPro}},
        {{"Ableton Live 12 Suite.app", "Bitwig Studio.app", "LUNA.app"},
         {DAWTarget::ableton, DAWTarget::bitwig, DAWTarget::luna}},
        {{"Digital Performer 11.app", "FL Studio 2024.app", "Reason 13.app", "REAPER.app"},
         {DAWTarget::digitalPerformer, DAWTarget::flStudio, DAWTarget::reason, DAWTarget::reaper}},
        // No blank after the name: only the registry could tell.
        {{"REAPER64.app", "Mixbus32C-10.app", "Reasonable.app"}, {}},
        // Hidden, capital extension, a plain folder, a file named like a bundle's name.
        {{".Pro Tools.app", "Cubase 14.APP", "Nuendo 13"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "Applications");
        fs::create_directories(dir / "Applications");
        for (const auto& bundle : c.bundles)
            install(bundle);
        EXPECT_EQ(InstalledDAWs::detect(locator), c.found) << (c.bundles.empty() ? "" : c.bundles.front());
    }
}

TEST_F(InstalledDAWsTest, TheRegistryFindsWhatTheNamesMiss) {
    install("Tools/REAPER.app"); // below a subfolder: the names never see it
    install("Mixbus32C-10.app");
    EXPECT_EQ(InstalledDAWs::detect(locator), std::set<DAWTarget>{});
    locator.add(daw::bundleID(DAWTarget::reaper), dir / "Applications/Tools/REAPER.app");
    locator.add(daw::bundleID(DAWTarget::mixbus), dir / "Applications/Mixbus32C-10.app");
    EXPECT_EQ(InstalledDAWs::detect(locator), (std::set<DAWTarget>{DAWTarget::reaper, DAWTarget::mixbus}));
    // One lookup per DAW, in the table's order.
    std::vector<std::string> asked;
    for (DAWTarget target : allDAWTargets)
        asked.push_back(daw::bundleID(target));
    const auto queries = locator.queries();
    EXPECT_EQ(std::vector<std::string>(queries.end() - 13, queries.end()), asked);
}

TEST_F(InstalledDAWsTest, AnUnreadableFolderDoesNotStopTheOthers) {
    install("Cubase 14.app", dir / "home/Applications");
    install("Bitwig Studio.app");
    EXPECT_EQ(InstalledDAWs::applicationURLs(locator),
              (std::vector<fs::path>{dir / "home/Applications/Cubase 14.app",
                                     dir / "Applications/Bitwig Studio.app"}));
    fs::permissions(dir / "home/Applications", fs::perms::none);
    // Permissions keep only an ordinary user out.
    const auto found = test::runUnprivileged(dir.path(), [&] {
        std::string names;
        for (DAWTarget target : InstalledDAWs::detect(locator))
            names += rawValue(target) + " ";
        return names;
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, rawValue(DAWTarget::bitwig) + " ");
}

} // namespace
} // namespace qel
