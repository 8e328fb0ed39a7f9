// Two inventories compared: partners by key and by name, the guards against pairing two distinct
// products, and the status of each pair.

#include "PluginCore/Health/MacInventory.h"

#include <gtest/gtest.h>
#include <set>

using namespace qel;
using Entry = MacInventory::Entry;
using Status = MacInventory::Status;

namespace {

// The defaults give a complete VST3 with one version and one architecture, so a test that passes
// just a name and an identifier gets data that can count as common. Without an identifier the key
// falls back to format, maker and name, as in VST3|fabfilter|timeless.
Entry entry(std::string name, std::optional<std::string> identifier,
            std::vector<std::string> versions = {"1.0"}, std::vector<std::string> architectures = {"arm64"},
            PluginFormat format = PluginFormat::vst3) {
    Entry e;
    e.name = std::move(name);
    e.manufacturer = "FabFilter";
    e.fileFormat = format;
    e.identifier = std::move(identifier);
    e.versions = std::move(versions);
    e.architectures = std::move(architectures);
    return e;
}

// Runs the list through merged, which sorts it and folds entries of equal key, so a test may list
// its entries in any order while the expected rows follow the sorted one.
MacInventory::Snapshot side(std::vector<Entry> entries) {
    return {1, "Mac", Date{0}, MacInventory::merged(std::move(entries))};
}

// A row's id is the side that supplies it, a or b, followed by that entry's key. A matched pair
// takes its id from side a. nameMatch tells a pair found by name from one found by equal keys.
struct Expected {
    std::string id;
    Status status;
    bool nameMatch;
    bool a;
    bool b;
};

void expectRows(const MacInventory::Difference& difference, const std::vector<Expected>& expected) {
    // A failed ASSERT leaves this helper before an index can run past the shorter list, but the
    // calling test goes on.
    ASSERT_EQ(difference.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& row = difference.rows[i];
        EXPECT_EQ(row.id, expected[i].id) << i;
        EXPECT_EQ(row.status, expected[i].status) << row.id;
        EXPECT_EQ(row.nameMatch, expected[i].nameMatch) << row.id;
        EXPECT_EQ(row.a.has_value(), expected[i].a) << row.id;
        EXPECT_EQ(row.b.has_value(), expected[i].b) << row.id;
    }
}

} // namespace

TEST(MacInventoryComparison, EveryStatusAndEveryWayOfPairing) {
    const auto a = side({
        entry("Pro-Q 3", "cid|AAAA", {"3.0"}, {"arm64"}),
        entry("Pro-C 2", "cid|C1", {"2.0"}, {"arm64"}),
        entry("Saturn", "cid|S1", {"1.0"}, {}),
        entry("Timeless", std::nullopt, {"3"}, {"arm64", "x86_64"}),
        entry("Volcano", "cid|V1", {"1.1"}, {}),
        entry("Micro", "cid|M1", {"1.0"}, {"arm64"}),
        entry("Twin", "cid|T1"),
        entry("Twin", "cid|T2"),
        entry("Only Here", "bundle|x|onlyhere"),
    });
    // Volcano differs in version, which outweighs the architectures missing on Mac A, while Saturn
    // has equal versions and no architectures there, so it stays unverified. Micro has a cid on
    // both sides with different values, and equal names don't make those partners. Twin on B could
    // belong to either of two entries on A, so it is paired with neither.
    const auto b = side({
        entry("Pro-Q 3", "cid|AAAA", {"3.0"}, {"arm64"}),
        entry("Pro-C 2", "bundle|com.fabfilter.proc2|proc2", {"2.0"}, {"arm64"}),
        entry("Saturn", "cid|S1", {"1.0"}, {"arm64"}),
        entry("Timeless", std::nullopt, {"3"}, {"arm64"}),
        entry("Volcano", "cid|V1", {"1.0"}, {"x86_64"}),
        entry("Micro", "cid|M2"),
        entry("Twin", "bundle|t|twin"),
        entry("Also There", "cid|Z"),
        entry("Aa There", "cid|Y"),
    });
    // Rows for A's entries come first, matched or not, then what is left of B in B's own order: Aa
    // There, Also There, Micro, Twin.
    const auto difference = MacInventory::compare(a, b);
    // Sides in entry order: Micro, Only Here, Pro-C 2, Pro-Q 3, Saturn, Timeless, Twin, Twin, Volcano.
    expectRows(difference, {
                               {"a|VST3|cid|M1", Status::onlyA, false, true, false}, // same kind, other id
                               {"a|VST3|bundle|x|onlyhere", Status::onlyA, false, true, false},
                               {"a|VST3|cid|C1", Status::common, true, true, true}, // cid against bundle
                               {"a|VST3|cid|AAAA", Status::common, false, true, true},
                               {"a|VST3|cid|S1", Status::unverified, false, true, true},
                               {"a|VST3|fabfilter|timeless", Status::different, true, true, true},
                               {"a|VST3|cid|T1", Status::onlyA, false, true, false}, // two on Mac A
                               {"a|VST3|cid|T2", Status::onlyA, false, true, false},
                               {"a|VST3|cid|V1", Status::different, false, true, true},
                               {"b|VST3|cid|Y", Status::onlyB, false, false, true},
                               {"b|VST3|cid|Z", Status::onlyB, false, false, true},
                               {"b|VST3|cid|M2", Status::onlyB, false, false, true},
                               {"b|VST3|bundle|t|twin", Status::onlyB, false, false, true},
                           });
    std::set<std::string> ids;
    for (const auto& row : difference.rows)
        ids.insert(row.id);
    EXPECT_EQ(ids.size(), difference.rows.size());
    EXPECT_EQ(difference.rows.back().entry().name, "Twin");
}

TEST(MacInventoryComparison, AMacBEntryWhoseKeyMacAHasWaitsForItsExactPartner) {
    // "Echo" on A has a cid; B's one "Echo" carries the key of A's "Echo Pro" entry, so the name
    // pairing must leave it for that one.
    auto echoPro = entry("Echo Pro", "bundle|e|echo");
    auto echoB = entry("Echo", "bundle|e|echo");
    // A sorts Echo before Echo Pro. A single pass in that order, trying the name as soon as the
    // key finds nothing, would hand B's entry to cid|E, since a cid may pair with a bundle
    // identifier by name. The second row is a key match between entries of different names, hence
    // nameMatch false.
    const auto a = side({entry("Echo", "cid|E"), echoPro});
    const auto b = side({echoB});
    expectRows(MacInventory::compare(a, b), {
                                                {"a|VST3|cid|E", Status::onlyA, false, true, false},
                                                {"a|VST3|bundle|e|echo", Status::common, false, true, true},
                                            });
}

TEST(MacInventoryComparison, VersionsAndArchitecturesDecideTheStatus) {
    struct Case {
        std::vector<std::string> versionsA, architecturesA, versionsB, architecturesB;
        Status status;
    };
    // A known difference wins over a gap: 1.0 against 1.1 is different even though B lists no
    // architectures. With no difference, one empty list is enough for unverified, and two empty
    // lists count as unknown rather than equal. Common needs versions and architectures filled and
    // equal on both sides.
    const std::vector<Case> cases{
        {{"1.0"}, {"arm64"}, {"1.1"}, {}, Status::different},
        {{"1.0"}, {"arm64"}, {"1.0"}, {"arm64", "x86_64"}, Status::different},
        {{"1.0"}, {"arm64"}, {}, {"arm64"}, Status::unverified},
        {{"1.0"}, {"arm64"}, {"1.0"}, {"arm64"}, Status::common},
        {{}, {}, {}, {}, Status::unverified},
    };
    for (const auto& c : cases) {
        const auto difference =
            MacInventory::compare(side({entry("P", "cid|P", c.versionsA, c.architecturesA)}),
                                  side({entry("P", "cid|P", c.versionsB, c.architecturesB)}));
        ASSERT_EQ(difference.rows.size(), 1u);
        EXPECT_EQ(difference.rows[0].status, c.status);
    }
}

TEST(MacInventoryComparison, EmptySidesAndItself) {
    // Entry A has neither identifier nor versions but keeps the default architecture. It sorts
    // first, and compared with itself it is a name match that stays unverified, because identical
    // gaps prove nothing.
    const auto some = side({entry("B", "cid|B"), entry("A", std::nullopt, {}), entry("C", "cid|C")});
    EXPECT_TRUE(MacInventory::compare(side({}), side({})).rows.empty());
    expectRows(MacInventory::compare(side({}), some),
               {
                   {"b|VST3|fabfilter|a", Status::onlyB, false, false, true},
                   {"b|VST3|cid|B", Status::onlyB, false, false, true},
                   {"b|VST3|cid|C", Status::onlyB, false, false, true},
               });
    const auto alone = MacInventory::compare(some, side({}));
    ASSERT_EQ(alone.rows.size(), 3u);
    for (const auto& row : alone.rows)
        EXPECT_EQ(row.status, Status::onlyA);
    expectRows(MacInventory::compare(some, some),
               {
                   {"a|VST3|fabfilter|a", Status::unverified, true, true, true},
                   {"a|VST3|cid|B", Status::common, false, true, true},
                   {"a|VST3|cid|C", Status::common, false, true, true},
               });
}

TEST(MacInventoryComparison, StatusesHaveTheirDisplayTexts) {
    // The text names the Mac that lacks the plug-in, the status the one that has it, so "missing
    // on Mac A" maps to onlyB.
    EXPECT_EQ(MacInventory::statusFromRaw("Fehlt auf Mac A"), Status::onlyB);
    EXPECT_EQ(MacInventory::statusFromRaw("Fehlt auf Mac C"), std::nullopt);
    for (const auto status : MacInventory::allStatuses)
        EXPECT_EQ(MacInventory::statusFromRaw(MacInventory::rawValue(status)), status);
    EXPECT_EQ(MacInventory::rawValue(Status::unverified), "Auf beiden installiert · Angaben fehlen");
}
