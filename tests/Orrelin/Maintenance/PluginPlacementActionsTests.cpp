// What the placement actions offer for real bundles in a home folder, the request a choice
// records, and the menu entries they add.

#include "Orrelin/Maintenance/Placement/PluginPlacementActions.h"
#include "Orrelin/Store/StoreFixture.h"
#include "PluginCore/Scanning/PluginScanner.h"

#include <QMenu>
#include <fstream>
#include <gtest/gtest.h>

namespace qel::test {
namespace {

namespace fs = std::filesystem;

class PluginPlacementActionsTest : public StoreTest {
protected:
    Installation bundle(const std::string& relative, PluginFormat format) {
        const fs::path path = home / "Library" / relative;
        fs::create_directories(path);
        return Installation(path.string(), format, "1.0", "com.acme.x", {"x86_64"});
    }

    static std::vector<std::string> texts(const QMenu& menu) {
        std::vector<std::string> result;
        for (const QAction* action : menu.actions())
            result.push_back(action->text().toStdString());
        return result;
    }
};

TEST_F(PluginPlacementActionsTest, OffersOneEntryPerFileAndRecordsTheRequest) {
    Plugin alpha = makePlugin("Alpha");
    alpha.installations = {bundle("Audio/Plug-Ins/VST3/Pair.vst3", PluginFormat::vst3),
                           bundle("Audio/Plug-Ins/VST/Pair.vst", PluginFormat::vst)};
    Plugin beta = makePlugin("Beta");
    beta.installations = {alpha.installations[0]};
    Plugin shell = makePlugin("Shell");
    shell.installations = {bundle("Audio/Plug-Ins/VST3/WaveShell.vst3", PluginFormat::vst3)};
    shell.installations[0].warning = "Shell-Bundle: 12 Plugins";
    writeLibrary(libraryWith({beta, alpha, shell}));
    Store& s = open();

    const auto files = PluginPlacementActions::offered(s, {alpha, beta});
    ASSERT_EQ(files.size(), 2u) << "the shared file counts once";
    EXPECT_EQ(PluginPlacementActions::entryTitle(files[0]), "VST · Pair.vst · Benutzer");
    EXPECT_EQ(PluginPlacementActions::entryTitle(files[1]), "VST3 · Pair.vst3 · Benutzer");
    EXPECT_TRUE(PluginPlacementActions::offered(s, {shell}).empty());
    const auto system = PluginFilePlacement::from(
        Installation("/Library/Audio/Plug-Ins/Components/Echo.component", PluginFormat::au, "1", "x", {}),
        PluginScanner::defaultRoots());
    EXPECT_EQ(PluginPlacementActions::entryTitle(*system), "AU · Echo.component · System");

    // The shared VST3: both plug-ins, the file's name, the members in plain order.
    PluginPlacementActions::confirm(s, files[1]);
    const auto& pending = s.busy().placementConfirmation();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->name, "Pair");
    EXPECT_EQ(pending->memberNames, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(pending->memberIDs, (std::set<std::string>{alpha.id, beta.id}));
    EXPECT_EQ(pending->title(), "Pair · VST3 deaktivieren?");
    EXPECT_TRUE(pending->message().ends_with(" Diese Datei gehört zu: Alpha, Beta."));

    // Choosing another file replaces the pending request; a single member names it.
    PluginPlacementActions::confirm(s, files[0]);
    EXPECT_EQ(s.busy().placementConfirmation()->name, "Alpha");

    QMenu several;
    PluginPlacementActions::fill(several, s, {alpha}, "In DAWs deaktivieren");
    ASSERT_EQ(texts(several).size(), 1u);
    ASSERT_TRUE(several.actions()[0]->menu());
    EXPECT_EQ(texts(*several.actions()[0]->menu()),
              (std::vector<std::string>{"VST · Pair.vst · Benutzer", "VST3 · Pair.vst3 · Benutzer"}));

    Plugin single = makePlugin("Single");
    single.installations = {bundle("Audio/Plug-Ins/Components/Single.component", PluginFormat::au)};
    QMenu one;
    PluginPlacementActions::fill(one, s, {single}, "Plugin-Datei deaktivieren");
    EXPECT_EQ(texts(one), std::vector<std::string>{"Plugin-Datei deaktivieren …"});
    EXPECT_TRUE(one.actions()[0]->isEnabled());

    QMenu none;
    PluginPlacementActions::fill(none, s, {shell}, "Plugin-Datei deaktivieren");
    EXPECT_TRUE(none.actions().isEmpty()) << "a shell shows no control at all";

    s.busy().setPlacementBusy(true);
    QMenu busy;
    PluginPlacementActions::fill(busy, s, {single}, "Plugin-Datei deaktivieren");
    EXPECT_FALSE(busy.actions()[0]->isEnabled());
    s.busy().setPlacementBusy(false);
}

} // namespace
} // namespace qel::test
