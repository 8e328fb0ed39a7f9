/*
 * Checks how one project reference is judged against the plug-ins on the computer. Each case
 * builds plug-ins in memory, sends a single reference through inspect with a list of active and a
 * list of deactivated plug-ins, and looks at the status and the German note of its entry. Identity
 * codes are preferred to names, active plug-ins to deactivated ones, and several fitting products
 * lead to a review instead of a guess. The notes are part of the checked behaviour, since they
 * tell cases of equal status apart.
 */
#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"

#include <gtest/gtest.h>

using namespace qel;
using PPI = ProjectPluginInventory;
using F = PPI::Format;
using S = PPI::Status;

namespace {

const std::string cidA = "0123456789ABCDEF0123456789ABCDEF";
const std::string cidB = "FEDCBA9876543210FEDCBA9876543210";

// Path, version and bundle id are the same for each installation, so a match can depend only on
// the format, the class id and whatever a test sets afterwards.
Installation installation(PluginFormat format, std::optional<std::string> cid = std::nullopt) {
    Installation i("/Library/Audio/Plug-Ins/x", format, "1.0", "com.acme.x", {"arm64"});
    i.processorCID = std::move(cid);
    return i;
}

// The id comes from name and maker, so equal names from two makers are two products. The ambiguity
// cases rely on this.
Plugin plugin(const std::string& name, const std::string& maker, std::vector<Installation> installations) {
    Plugin p;
    p.id = Plugin::identity(name, maker);
    p.name = name;
    p.manufacturer = maker;
    p.installations = std::move(installations);
    return p;
}

// Leaves the occurrences absent. The review flag is what a project reader sets when a reference
// without a match needs a special hint.
PPI::Reference ref(std::string name, F format, std::optional<std::string> classID = std::nullopt,
                   std::optional<PPI::AUIdentity> au = std::nullopt, bool review = false) {
    return PPI::Reference{std::move(name), format, std::move(classID), au, std::nullopt, review};
}

// Goes through a real Project, so the reference passes the same constructor as one read from a
// file. One reference must give one entry; at(0) throws if there is none, and the entry is
// returned by value because the report ends here.
PPI::Entry check(const PPI::Reference& r, const std::vector<Plugin>& active,
                 const std::vector<Plugin>& parked = {}) {
    const auto report = PPI::inspect(PPI::Project("P", "S", {r}, 0, std::nullopt), active, parked);
    EXPECT_EQ(report.entries.size(), 1u);
    return report.entries.at(0);
}

} // namespace

TEST(ProjectPluginMatching, ByIdentityAndByName) {
    // The installation has its class id in braces, with hyphens and in lower case, the reference
    // in canonical form. They match although the names differ, so both sides are compared in one
    // form.
    const auto proQ = plugin("Pro-Q 3", "FabFilter",
                             {installation(PluginFormat::vst3, "{01234567-89ab-cdef-0123-456789abcdef}")});
    auto e = check(ref("Renamed", F::vst3, cidA), {proQ});
    EXPECT_EQ(e.status, S::installed);
    EXPECT_EQ(e.note, "FabFilter · Pro-Q 3 (Kennung)");

    auto tape = plugin("Tape Delay 2", "Acme", {installation(PluginFormat::vst)});
    // The component name carries the maker as prefix. The loop reaches the same plug-in by its
    // loose name, by the component name without the prefix and by the full component name.
    tape.installations[0].componentName = "Acme: Echo Box";
    for (const char* name : {"tape-delay 2", "Echo Box", "Acme: Echo Box"}) {
        e = check(ref(name, F::vst), {tape});
        EXPECT_EQ(e.status, S::installed) << name;
        EXPECT_EQ(e.note, "Acme · Tape Delay 2 (Namensabgleich)") << name;
    }
    // The name fits but only in another format. That does not count as installed; the note names
    // the format found and the one needed.
    e = check(ref("Tape Delay 2", F::vst3), {tape});
    EXPECT_EQ(e.status, S::missing);
    EXPECT_EQ(e.note, "VST vorhanden. Das Projekt benötigt VST3.");
    e = check(ref("Nothing like it", F::vst3), {tape});
    EXPECT_EQ(e.status, S::missing);
    EXPECT_EQ(e.note, "");
}

TEST(ProjectPluginMatching, AmbiguityDeactivatedAndReview) {
    // Two installations of one product with the same class id are no ambiguity. Only a second
    // product with that id makes the result uncertain.
    const auto one =
        plugin("Comp", "A", {installation(PluginFormat::vst3, cidA), installation(PluginFormat::vst3, cidA)});
    EXPECT_EQ(check(ref("Comp", F::vst3, cidA), {one}).status, S::installed);
    const auto other = plugin("Comp Twin", "B", {installation(PluginFormat::vst3, cidA)});
    auto e = check(ref("Comp", F::vst3, cidA), {one, other});
    EXPECT_EQ(e.status, S::review);
    EXPECT_EQ(e.note, "Mehrere passende Installationen haben unterschiedliche Produktzuordnungen.");

    e = check(ref("Comp", F::vst3, cidA), {}, {one});
    EXPECT_EQ(e.status, S::disabled);
    // The same plug-in in both lists counts as installed: a deactivated copy matters only when no
    // active one fits.
    EXPECT_EQ(check(ref("Comp", F::vst3, cidA), {one}, {one}).status, S::installed);
    EXPECT_EQ(check(ref("Comp", F::vst3, cidA), {}, {one, other}).note,
              "Mehrere deaktivierte Einträge passen auf diese Referenz.");

    // These formats are not judged from the inventory, so even an installed plug-in named Comp
    // leaves the hint to look in the host.
    for (F f : {F::clap, F::jsfx, F::host, F::unknown})
        EXPECT_EQ(check(ref("Comp", f), {one}).note, "Im Host oder im zugehörigen Plugin-Ordner prüfen.");

    // REAPER references are never matched by name.
    const auto reaEQ = plugin("ReaEQ", "Cockos", {installation(PluginFormat::vst)});
    EXPECT_EQ(check(ref("ReaEQ", F::reaper), {reaEQ}).status, S::missing);
    EXPECT_EQ(
        check(ref("ReaEQ", F::reaper, std::nullopt, std::nullopt, true), {reaEQ}).note,
        "Mit REAPER mitgeliefertes Plugin. Prüfe den FX-Browser und aktualisiere den lokalen Plugin-Scan.");
    // Neither the id nor the name X is known here. The review flag turns a plain miss into a hint
    // that the plug-in may belong to the DAW.
    EXPECT_EQ(check(ref("X", F::vst3, cidB, std::nullopt, true), {one}).note,
              "Kennung lokal ohne Treffer. DAW-internes Plugin oder fehlende Installation im Host prüfen.");

    // The name fits but the installation has no class id to compare, so it can be neither
    // confirmed nor ruled out. With a known but different id, as in the next check, the reference
    // is missing despite the equal name.
    const auto noCID = plugin("Comp", "A", {installation(PluginFormat::vst3)});
    EXPECT_EQ(check(ref("Comp", F::vst3, cidB), {noCID}).note,
              "Namensgleiches Plugin ohne prüfbare Kennung im Inventar.");
    e = check(ref("Comp", F::vst3, cidB), {one});
    EXPECT_EQ(e.status, S::missing);
    EXPECT_EQ(e.note, "Ein Plugin mit gleichem Namen hat eine andere Kennung.");

    auto shell = plugin("Comp", "Shell", {installation(PluginFormat::vst3, cidA)});
    // An installation with this warning stands for a bundle of several plug-ins, so its own id and
    // name prove nothing about a single one. Neither the equal class id nor the equal name may
    // match.
    shell.installations[0].warning = "Shell-Bundle: many inside";
    EXPECT_EQ(check(ref("Comp", F::vst3, cidA), {shell}).status, S::missing);
    EXPECT_EQ(check(ref("Comp", F::vst3), {shell}).status, S::missing);
}

TEST(ProjectPluginMatching, AudioUnitAndProTools) {
    // All three codes must be set for a match by identity. The reference is called Whatever, so
    // its name cannot be what finds the plug-in.
    auto au = installation(PluginFormat::au);
    au.componentType = 1635083896;
    au.componentSubType = 11;
    au.componentManufacturer = 22;
    const auto eq = plugin("Channel EQ", "Acme", {au});
    EXPECT_EQ(check(ref("Whatever", F::au, std::nullopt, PPI::AUIdentity{1635083896, 11, 22}), {eq}).note,
              "Acme · Channel EQ (Kennung)");
    // The same codes named by a Logic reference share the id.
    EXPECT_EQ(
        check(ref("Whatever", F::logic, std::nullopt, PPI::AUIdentity{1635083896, 11, 22}), {eq}).status,
        S::installed);

    // AAX references have no class id here and are matched by name alone. Two makers with a Pro-L
    // 2 therefore cannot be told apart, which gives a review instead of a choice.
    const auto one = plugin("Pro-L 2", "FabFilter", {installation(PluginFormat::aax)});
    auto e = check(ref("Pro-L 2", F::aax), {one});
    EXPECT_EQ(e.status, S::installed);
    EXPECT_NE(e.note.find(" (Namensabgleich)"), std::string::npos);
    const auto twin = plugin("Pro-L 2", "Other", {installation(PluginFormat::aax)});
    e = check(ref("Pro-L 2", F::aax), {one, twin});
    EXPECT_EQ(e.status, S::review);
    EXPECT_NE(e.note.find(" · "), std::string::npos);
    EXPECT_EQ(check(ref("Pro-L 2", F::aax), {}, {one}).status, S::disabled);
    // The same rule as for VST and VST3: an equal name in another format is reported as missing,
    // with the format that is present.
    const auto vstOnly = plugin("Pro-L 2", "FabFilter", {installation(PluginFormat::vst3)});
    e = check(ref("Pro-L 2", F::aax), {vstOnly});
    EXPECT_EQ(e.status, S::missing);
    EXPECT_EQ(e.note, "VST3 vorhanden. Das Projekt benötigt AAX.");
}
