// The list rows over a real store: which rows a list gets, family expansion, the columns of
// regular and compact rows and what the rows' actions act on.

#include "CardsFixture.h"
#include "Orrelin/MainWindow/Cards/PluginListRow.h"
#include "Orrelin/MainWindow/Cards/PluginListRows.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

class PluginListRowTest : public CardsTest {
protected:
    // Two channel variants that the store gathers into one family, and a single plug-in.
    void SetUp() override {
        mono = pluginWith("Echo Mono", {PluginFormat::au});
        stereo = pluginWith("Echo Stereo", {PluginFormat::au, PluginFormat::vst3});
        single = pluginWith("Solo", {PluginFormat::vst3, PluginFormat::au});
        openWith(libraryWith({mono, stereo, single}));
    }

    std::vector<std::string> ids(const std::vector<PluginListEntry>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back((row.member ? "  " : "") + row.rowID);
        return out;
    }

    Plugin mono, stereo, single;
};

TEST_F(PluginListRowTest, FamiliesComeFirstAndShowMembersOnlyWhileExpanded) {
    const auto collapsed = listRows(*store, {mono, stereo, single}, false, {});
    ASSERT_EQ(collapsed.size(), 2u);
    EXPECT_EQ(collapsed[0].kind, PluginListEntry::Kind::family);
    const std::string familyID = collapsed[0].rowID;
    EXPECT_EQ(ids(collapsed), (std::vector<std::string>{familyID, single.id}));

    const auto expanded = listRows(*store, {mono, stereo, single}, false, {familyID});
    EXPECT_EQ(ids(expanded),
              (std::vector<std::string>{familyID, "  " + mono.id, "  " + stereo.id, single.id}));
    EXPECT_TRUE(expanded[0].expanded);
    const PluginListRow member(*store, expanded[1], false);
    EXPECT_DOUBLE_EQ(member.indent(), 23);
    EXPECT_DOUBLE_EQ(PluginListRow(*store, expanded[0], false).chevronRotation(), 90);
    EXPECT_DOUBLE_EQ(PluginListRow(*store, collapsed[0], false).chevronRotation(), 0);
    EXPECT_EQ(PluginListRow(*store, expanded[0], false).expandAccessibilityLabel(),
              QString::fromStdString(expanded[0].family->name) + QStringLiteral(" zuklappen"));
    EXPECT_EQ(PluginListRow(*store, collapsed[0], false).expandAccessibilityLabel(),
              QString::fromStdString(collapsed[0].family->name) + QStringLiteral(" aufklappen"));
}

TEST_F(PluginListRowTest, WithoutGroupingEveryPluginIsAPlainRow) {
    const auto rows = listRows(*store, {mono, stereo, single}, true, {});
    EXPECT_EQ(ids(rows), (std::vector<std::string>{mono.id, stereo.id, single.id}));
    for (const auto& row : rows)
        EXPECT_EQ(row.kind, PluginListEntry::Kind::plain);
}

TEST_F(PluginListRowTest, CategoryColumnWidthFollowsTheWindowWithinItsLimits) {
    struct Case {
        qreal available;
        qreal width;
    };
    for (const auto& c : std::vector<Case>{{1040, 240}, {720, 135}, {620, 112}, {1000, 240}, {900, 225}})
        EXPECT_DOUBLE_EQ(PluginListRow::categoryColumnWidth(c.available + 260, 260), c.width) << c.available;
}

TEST_F(PluginListRowTest, CompactAndRegularRowsPlaceTheCategoriesDifferently) {
    const auto entry = plainListRows({single}).front();
    const PluginListRow regular(*store, entry, false);
    const PluginListRow compact(*store, entry, true);
    EXPECT_TRUE(regular.showsColumns());
    EXPECT_FALSE(regular.showsBadgesUnderName());
    EXPECT_FALSE(compact.showsColumns());
    EXPECT_TRUE(compact.showsBadgesUnderName());
    EXPECT_DOUBLE_EQ(regular.spacing(), 12);
    EXPECT_DOUBLE_EQ(compact.spacing(), 8);
    EXPECT_DOUBLE_EQ(regular.verticalPadding(), 6);
    EXPECT_DOUBLE_EQ(compact.verticalPadding(), 4);
    EXPECT_EQ(regular.formatsText(), QStringLiteral("AU · VST3"));
    EXPECT_EQ(PluginListRow::accessibilityActions(),
              (QStringList{QStringLiteral("Details öffnen"), QStringLiteral("In DAW einfügen")}));
}

TEST_F(PluginListRowTest, FamilyRowActsOnAllMembersAndAMemberlessFamilyOpensNothing) {
    const auto rows = listRows(*store, {mono, stereo}, false, {});
    const PluginListRow family(*store, rows[0], false);
    EXPECT_EQ(family.plugins().size(), 2u);
    EXPECT_EQ(family.detailsPlugin()->id, rows[0].family->members.front().id);
    EXPECT_EQ(family.dragIDs(), std::make_pair(rows[0].rowID, rows[0].family->members.front().id));
    EXPECT_EQ(family.primaryActions().name(), rows[0].family->name);
    EXPECT_EQ(family.browsedMaker(), "Acme");

    PluginListEntry empty = rows[0];
    empty.family->members.clear();
    const PluginListRow memberless(*store, empty, false);
    EXPECT_FALSE(memberless.detailsPlugin());
    EXPECT_EQ(memberless.dragIDs(), std::make_pair(empty.rowID, empty.rowID));

    const auto plainEntry = plainListRows({single}).front();
    const PluginListRow plain(*store, plainEntry, false);
    EXPECT_EQ(plain.dragIDs(), std::make_pair(single.id, single.id));
    EXPECT_EQ(plain.detailsPlugin()->id, single.id);
}

} // namespace
