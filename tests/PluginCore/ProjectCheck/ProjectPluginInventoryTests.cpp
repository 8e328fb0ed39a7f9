/*
 * Pins down the rules of the inventory's plain values: how ids and raw names are formed, how a
 * project merges its references, what is counted, how values pass through JSON and how two reports
 * are compared. References made by a small helper go into a project, whose constructor merges and
 * sorts them. A second helper turns the merged project into a report without any matching against
 * installed plug-ins, so the tests need no files. The German texts and raw names are compared
 * literally, so a change of wording breaks them.
 */
#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include <gtest/gtest.h>

using namespace qel;
using PPI = ProjectPluginInventory;
using F = PPI::Format;
using S = PPI::Status;

namespace {

// The order differs from the struct: count comes before au here, au before count in Reference. The
// class id is stored as given, not canonicalised, and the review flag is off.
PPI::Reference ref(std::string name, F format, std::optional<std::string> classID = std::nullopt,
                   std::optional<int> count = std::nullopt,
                   std::optional<PPI::AUIdentity> au = std::nullopt) {
    return PPI::Reference{std::move(name), format, std::move(classID), au, count, false};
}

// Gives each reference the same status and an empty note. It walks project.references, so the
// entries follow the project's merged and sorted list, not the list a test passed in.
PPI::Report reportOf(const PPI::Project& project, S status = S::installed) {
    PPI::Report report{project, {}};
    for (const auto& r : project.references)
        report.entries.push_back(PPI::Entry{r, status, ""});
    return report;
}

// Canonical form of a class id: 32 upper-case hex digits without braces or hyphens.
const std::string cidA = "0123456789ABCDEF0123456789ABCDEF";

} // namespace

TEST(ProjectPluginInventory, CanonicalClassID) {
    struct Case {
        std::optional<std::string> in;
        std::optional<std::string> out;
    };
    // Braces, hyphens and lower case are normalised away; anything that does not leave exactly 32
    // hex digits gives no id. The cases cover 31 and 33 digits, then two of the right length: 16
    // digits, a space and 15 digits make 32 characters but still fail, as does a leading G.
    const Case cases[] = {
        {"{01234567-89ab-cdef-0123-456789abcdef}", cidA},
        {"0123456789abcdef0123456789abcdef", cidA},
        {"0123456789ABCDEF0123456789ABCDE", std::nullopt},
        {"0123456789ABCDEF0123456789ABCDEF0", std::nullopt},
        {"0123456789ABCDEF 0123456789ABCDE", std::nullopt},
        {"G123456789ABCDEF0123456789ABCDEF", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PPI::canonicalID(c.in), c.out) << c.in.value_or("(absent)");
}

TEST(ProjectPluginInventory, FormatsAndStatusesByRawValue) {
    // A new format must be added to this count. The loop then checks that its raw value leads back
    // to the same format, which would fail if two formats shared one raw value.
    ASSERT_EQ(PPI::allFormats().size(), 10u);
    for (auto f : PPI::allFormats())
        EXPECT_EQ(PPI::formatFromRaw(PPI::rawValue(f)), f);
    EXPECT_EQ(PPI::rawValue(F::host), "DAW-intern");
    EXPECT_EQ(PPI::rawValue(F::unknown), "Format offen");
    // Raw values are matched with their case: "VST3" is the stored form, so "vst3" is no format.
    // The same holds for "Installed" below.
    EXPECT_EQ(PPI::formatFromRaw("vst3"), std::nullopt);
    EXPECT_EQ(PPI::title(S::review), "Zu prüfen");
    EXPECT_EQ(PPI::statusFromRaw("installed"), S::installed);
    EXPECT_EQ(PPI::statusFromRaw("Installed"), std::nullopt);
}

// The id decides which references count as the same plug-in, when merging and when comparing. It
// is taken from the class id first, then the Audio Unit codes, then the loose name, in which case,
// spaces and hyphens do not count: "Tape Delay 2" and "tape-delay2" both become "tapedelay2". The
// format prefix keeps equal names in different formats apart.
TEST(ProjectPluginInventory, ReferenceIdentity) {
    const PPI::AUIdentity eq{1635083896, 1, 2};
    EXPECT_EQ(ref("Pro-Q 3", F::vst3, cidA).id(), "VST3|" + cidA);
    EXPECT_EQ(ref("Tape Delay 2", F::vst).id(), "VST|tapedelay2");
    EXPECT_EQ(ref("tape-delay2", F::vst).id(), ref("Tape Delay 2", F::vst).id());
    EXPECT_NE(ref("tape-delay2", F::vst3).id(), ref("Tape Delay 2", F::vst).id());
    // With Audio Unit codes a Logic reference takes the AU prefix too, so it is equal to an AU
    // reference to the same component.
    EXPECT_EQ(ref("X", F::logic, std::nullopt, std::nullopt, eq).id(), "AU|1635083896|1|2");
    EXPECT_EQ(ref("X", F::au, std::nullopt, std::nullopt, eq).id(), "AU|1635083896|1|2");
    // The class id wins over the Audio Unit codes.
    EXPECT_EQ(ref("X", F::au, "abc", std::nullopt, eq).id(), "AU|abc");
}

TEST(ProjectPluginInventory, SummaryCountsEntries) {
    const PPI::Project empty("P", "S", {}, 0, std::nullopt);
    EXPECT_EQ(PPI::Report({empty, {}}).summary(), "0 Plugins · 0 vorhanden · 0 fehlend");
    // The unreadable part appears only when its number is above zero, as the summary before it
    // shows. The review part behaves the same way.
    const PPI::Project unreadable("P", "S", {}, 2, std::nullopt);
    EXPECT_EQ(PPI::Report({unreadable, {}}).summary(),
              "0 Plugins · 0 vorhanden · 0 fehlend · 2 Einträge unlesbar");

    std::vector<PPI::Reference> refs;
    for (int i = 0; i < 12; ++i)
        refs.push_back(ref("Plugin " + std::to_string(i), F::vst));
    PPI::Report report{PPI::Project("P", "S", refs, 3, std::nullopt), {}};
    // Indexes 0 to 8 are installed (9), 9 and 10 missing (2), 11 to review (1), which makes the 12
    // entries of the summary.
    for (std::size_t i = 0; i < report.project.references.size(); ++i)
        report.entries.push_back({report.project.references[i],
                                  i < 9    ? S::installed
                                  : i < 11 ? S::missing
                                           : S::review,
                                  ""});
    EXPECT_EQ(report.summary(), "12 Plugins · 9 vorhanden · 2 fehlend · 1 zu prüfen · 3 Einträge unlesbar");
    // The project still holds 12 references, so this shows that the summary counts entries. The
    // space as ninth character tells the singular "1 Plugin " from "1 Plugins".
    report.entries.resize(1);
    EXPECT_EQ(report.summary().substr(0, 9), "1 Plugin ");
}

// A total is given only when it is complete: 2 + 3 = 5. One unreadable entry or one reference
// without a count makes it absent, so that a partial sum is not taken for the real number.
TEST(ProjectPluginInventory, TotalOccurrences) {
    EXPECT_EQ(PPI::Project("P", "S", {}, 0, std::nullopt).totalOccurrences(), 0);
    EXPECT_EQ(
        PPI::Project("P", "S", {ref("A", F::vst, {}, 2), ref("B", F::vst, {}, 3)}, 0, {}).totalOccurrences(),
        5);
    EXPECT_EQ(PPI::Project("P", "S", {ref("A", F::vst, {}, 2)}, 1, {}).totalOccurrences(), std::nullopt);
    EXPECT_EQ(PPI::Project("P", "S", {ref("A", F::vst, {}, 2), ref("B", F::vst)}, 0, {}).totalOccurrences(),
              std::nullopt);
}

TEST(ProjectPluginInventory, CreatingAProjectMergesAndSorts) {
    // Eight references become five. The two with cidA merge although their names differ; the first
    // name stays and the counts add up, 2 + 3 = 5. The three VST spellings of Tape Delay 2 merge
    // as well, while the AU one stays apart. Sorting by name reads digits as numbers, so Mix 2
    // comes before Mix 10.
    const PPI::Project p("P", "S",
                         {ref("Mix 10", F::vst, {}, 1), ref("Pro-Q 3", F::vst3, cidA, 2),
                          ref("Other name", F::vst3, cidA, 3), ref("Mix 2", F::vst, {}, 1),
                          ref("Tape Delay 2", F::vst, {}, 2), ref("tape-delay2", F::vst),
                          ref("Tape Delay 2", F::vst, {}, 4), ref("Tape Delay 2", F::au, {}, 1)},
                         0, std::nullopt);
    ASSERT_EQ(p.references.size(), 5u);
    EXPECT_EQ(p.references[0].name, "Mix 2");
    EXPECT_EQ(p.references[1].name, "Mix 10");
    EXPECT_EQ(p.references[2].name, "Pro-Q 3");
    EXPECT_EQ(p.references[2].occurrences, 5);
    // Same name in two formats: two references, ordered by id (AU| before VST|).
    EXPECT_EQ(p.references[3].format, F::au);
    EXPECT_EQ(p.references[4].format, F::vst);
    EXPECT_EQ(p.references[4].occurrences, std::nullopt); // 2 + absent, then 4: stays absent
}

TEST(ProjectPluginInventory, JsonForm) {
    // Absent optional values are left out of the object instead of being written as null, so a
    // plain reference has just these three keys.
    const auto plain = PPI::encode(ref("Pro-Q 3", F::vst3));
    std::vector<std::string> keys;
    for (const auto& [k, v] : plain.asObject())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"format", "name", "reviewIfUnmatched"}));

    // 4294967295 is the largest 32-bit value and must survive the round trip; the list of refused
    // texts below has the next number, 4294967296.
    const auto full = ref("EQ", F::au, cidA, 3, PPI::AUIdentity{4294967295u, 2, 3});
    EXPECT_EQ(PPI::decodeReference(PPI::encode(full)), full);

    // Decoding keeps what was stored, without merging.
    const auto twice =
        PPI::Project::unmerged("P", "S", {ref("A", F::vst), ref("a", F::vst)}, 0, std::nullopt);
    const auto decoded = PPI::decodeProject(json::parse(json::write(PPI::encode(twice))));
    EXPECT_EQ(decoded.references.size(), 2u);
    // The ordinary constructor would merge the same two, as "A" and "a" share the id "VST|a".
    // Decoding therefore must not go through it, or stored lists would change on loading.
    EXPECT_EQ(PPI::Project("P", "S", twice.references, 0, std::nullopt).references.size(), 1u);

    // Only a JsonError counts as a refusal; another exception leaves the lambda and fails the
    // test.
    const auto fails = [](std::string_view text) {
        try {
            PPI::decodeReference(json::parse(text));
        } catch (const json::JsonError&) {
            return true;
        }
        return false;
    };
    // Refused are a raw format in the wrong case, a missing reviewIfUnmatched and a code beyond 32
    // bits. An unknown key is ignored.
    EXPECT_TRUE(fails(R"({"name":"A","format":"vst3","reviewIfUnmatched":false})"));
    EXPECT_TRUE(fails(R"({"name":"A","format":"VST3"})"));
    EXPECT_TRUE(fails(
        R"({"name":"A","format":"AU","reviewIfUnmatched":false,"audioUnit":{"type":4294967296,"subtype":1,"manufacturer":1}})"));
    EXPECT_FALSE(fails(R"({"name":"A","format":"AU","reviewIfUnmatched":false,"extra":1})"));
}

TEST(ProjectPluginInventory, DifferencePairsByIdAndLooseName) {
    const PPI::Project a(
        "A", "S", {ref("Pro-Q 3", F::vst3), ref("Only A", F::vst), ref("Comp", F::vst3, {}, 1)}, 0, {});
    // Pro-Q 3 has no class id in A and has one in B, so the ids differ and the pair is found by
    // the loose name "proq3" within VST3. Comp is VST3 in A and AU in B, and the format keeps the
    // two apart.
    const PPI::Project b("B", "S", {ref("Pro Q3", F::vst3, cidA), ref("Comp", F::au), ref("Only B", F::vst)},
                         0, {});
    const PPI::Difference d(reportOf(a), reportOf(b));
    EXPECT_FALSE(d.isPartial);
    ASSERT_EQ(d.common().size(), 1u);
    EXPECT_EQ(d.common()[0].reference.name, "Pro-Q 3"); // A's reference and id
    EXPECT_EQ(d.common()[0].id, "VST3|proq3");
    EXPECT_EQ(d.onlyA().size(), 2u); // Only A, Comp (VST3)
    EXPECT_EQ(d.onlyB().size(), 2u); // Comp (AU), Only B
    // One shared row and two on each side make five, in one list sorted by name and not grouped by
    // side.
    std::vector<std::string> order;
    for (const auto& row : d.rows)
        order.push_back(row.reference.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Comp", "Comp", "Only A", "Only B", "Pro-Q 3"}));

    // A second VST3 plug-in of that loose name in B: no loose pairing.
    const PPI::Project b2(
        "B", "S", {ref("Pro Q3", F::vst3, cidA), ref("ProQ3", F::vst3, "FEDCBA9876543210FEDCBA9876543210")},
        0, {});
    const PPI::Project a2("A", "S", {ref("Pro-Q 3", F::vst3)}, 0, {});
    const PPI::Difference d2(reportOf(a2), reportOf(b2));
    EXPECT_EQ(d2.common().size(), 0u);
    EXPECT_EQ(d2.onlyA().size(), 1u);
    EXPECT_EQ(d2.onlyB().size(), 2u);

    // The same references with one unreadable entry on the second side: the pairs are still found,
    // but the result is marked partial, because the unread entry could be a further difference.
    const PPI::Difference same(reportOf(a), reportOf(PPI::Project("A", "S", a.references, 1, {})));
    EXPECT_TRUE(same.isPartial);
    EXPECT_EQ(same.common().size(), 3u);
}
