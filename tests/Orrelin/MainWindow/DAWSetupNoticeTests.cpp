// The DAW setup notice: which DAWs it announces, how the seen list is kept, and what its two
// actions do to the settings and the store.

#include "Orrelin/MainWindow/Setup/DAWSetupNotice.h"
#include "Orrelin/Store/StoreFixture.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace qel;

namespace {

using Hosts = std::vector<DAWTarget>;

// The installed DAWs arrive as a set, so the order they are written in here has no effect: REAPER
// is named first and still comes out second.
TEST(DAWSetupNotice, AnnouncesInstalledDAWsNotInTheSeenListInDeclarationOrder) {
    const std::set<DAWTarget> installed{DAWTarget::reaper, DAWTarget::logic};
    struct Case {
        const char* seen;
        Hosts hosts;
    };
    // Pieces are compared exactly. Empty ones between commas are skipped, but " logic" with its
    // leading space does not match, so Logic is announced again. Seen DAWs that are not installed
    // change nothing.
    for (const auto& c :
         {Case{"", {DAWTarget::logic, DAWTarget::reaper}}, Case{"logic", {DAWTarget::reaper}},
          Case{",,logic,", {DAWTarget::reaper}}, Case{" logic", {DAWTarget::logic, DAWTarget::reaper}},
          Case{"proTools,bitwig", {DAWTarget::logic, DAWTarget::reaper}}, Case{"reaper,logic", {}}})
        EXPECT_EQ(DAWSetupNotice::unseenHosts(installed, c.seen), c.hosts) << c.seen;
    EXPECT_TRUE(DAWSetupNotice::unseenHosts({}, "").empty());
}

TEST(DAWSetupNotice, TheSeenListIsWrittenSortedWithoutDuplicatesOrEmptyPieces) {
    EXPECT_EQ(DAWSetupNotice::markedSeen(",logic,,logic,", {DAWTarget::proTools}), "logic,proTools");
    // The ids are sorted as text and not in declaration order: bitwig goes before logic although
    // the notice itself lists Bitwig after REAPER.
    EXPECT_EQ(DAWSetupNotice::markedSeen(",reaper,,logic", {DAWTarget::bitwig}), "bitwig,logic,reaper");
    EXPECT_EQ(DAWSetupNotice::markedSeen("", {DAWTarget::reaper, DAWTarget::logic}), "logic,reaper");
    EXPECT_EQ(DAWSetupNotice::markedSeen("", {}), "");
    // Pieces that name no DAW are kept as they are.
    EXPECT_EQ(DAWSetupNotice::markedSeen("zzz", {DAWTarget::ableton}), "ableton,zzz");
}

TEST(DAWSetupNotice, TitleAndLineNameTheDAWs) {
    EXPECT_EQ(DAWSetupNotice::title(1), "DAW auf diesem Computer erkannt");
    EXPECT_EQ(DAWSetupNotice::title(3), "DAWs auf diesem Computer erkannt");
    EXPECT_EQ(DAWSetupNotice::hostsLine({DAWTarget::bitwig}), "Bitwig Studio");
    // The names are joined in the order given; sorting is left to whoever builds the list.
    EXPECT_EQ(DAWSetupNotice::hostsLine({DAWTarget::proTools, DAWTarget::logic, DAWTarget::reaper}),
              "Pro Tools, Logic Pro, REAPER");
}

class DAWSetupNoticeActionsTest : public test::StoreTest {};

TEST_F(DAWSetupNoticeActionsTest, OpeningMarksOnlyThatDAWAndOpensItsGuide) {
    auto& localStore = open();
    localStore.hosts().setInstalledDAWs({DAWTarget::logic, DAWTarget::reaper, DAWTarget::bitwig});
    std::vector<DAWTarget> guides;
    // Starts with a tool that is never opened here, so that finding it empty later proves the
    // callback ran and looked before the settings tool was set.
    std::optional<WorkspaceTool> toolWhenGuideShown = WorkspaceTool::project;
    DAWSetupNoticeActions actions(settings, localStore, [&](DAWTarget target) {
        guides.push_back(target);
        toolWhenGuideShown = localStore.requests().workspaceTool();
    });
    ASSERT_EQ(actions.hosts(), (Hosts{DAWTarget::logic, DAWTarget::reaper, DAWTarget::bitwig}));

    actions.open(DAWTarget::reaper);
    EXPECT_EQ(guides, Hosts{DAWTarget::reaper});
    // The guide is pointed at the DAW before the settings tool opens.
    EXPECT_EQ(toolWhenGuideShown, std::nullopt);
    EXPECT_EQ(localStore.requests().workspaceTool(), WorkspaceTool::settings);
    EXPECT_EQ(settings.value("seenDAWSetupIDs").toString(), "reaper");
    // Worked out anew from the store and the settings after the mark was written, so the same
    // object drops REAPER and keeps the other two.
    EXPECT_EQ(actions.hosts(), (Hosts{DAWTarget::logic, DAWTarget::bitwig}));
}

TEST_F(DAWSetupNoticeActionsTest, DismissingMarksEveryAnnouncedDAWUntilANewOneIsInstalled) {
    auto& localStore = open();
    // An untidy list with one DAW already seen: dismissing must keep that entry, add the two
    // announced ones and drop the empty pieces.
    settings.setValue("seenDAWSetupIDs", ",,proTools");
    localStore.hosts().setInstalledDAWs({DAWTarget::logic, DAWTarget::reaper, DAWTarget::proTools});
    // No guide callback is needed, because dismissing only writes the seen list and opens no tool.
    DAWSetupNoticeActions actions(settings, localStore, {});

    actions.dismiss();
    EXPECT_EQ(settings.value("seenDAWSetupIDs").toString(), "logic,proTools,reaper");
    EXPECT_TRUE(actions.hosts().empty());
    EXPECT_EQ(localStore.requests().workspaceTool(), std::nullopt);

    localStore.hosts().setInstalledDAWs(
        {DAWTarget::logic, DAWTarget::reaper, DAWTarget::proTools, DAWTarget::ableton});
    // The four DAWs differ from the seen list by one, so only the newcomer is announced.
    EXPECT_EQ(actions.hosts(), Hosts{DAWTarget::ableton});
}

} // namespace
