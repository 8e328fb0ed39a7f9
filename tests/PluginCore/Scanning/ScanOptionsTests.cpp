/*
 * Pins the fixed tables behind the scan settings and the JSON form in which settings and skipped
 * plugins are stored. The mode and licence tests go from enum value to raw text, titles and flags
 * and back again. The option tests compare compact JSON text key by key, then read it back, so a
 * renamed key or changed default fails here. The last test builds a deferred record from a plugin
 * and a simulated clock and sends it through the same write and read path. Unusable JSON has to
 * end in json::JsonError, not in a half-filled value.
 */
#include "PluginCore/Scanning/DeferredPlugin.h"
#include "PluginCore/Scanning/ScanOptions.h"
#include "support/SimulatedClock.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

TEST(ScanMode, TablesAndFlags) {
    // Rows stand in the order of allScanModes, because the loop pairs them by index. A new mode
    // needs its row at the same position.
    struct Row {
        ScanMode mode;
        const char* raw;
        const char* startTitle;
        bool loads, metadata, web;
    } rows[] = {
        {ScanMode::hybrid, "hybrid", "Aufnehmen & suchen", true, false, true},
        {ScanMode::web, "web", "Recherche starten", false, false, true},
        {ScanMode::plugins, "plugins", "Aufnahme starten", true, false, false},
        {ScanMode::aax, "aax", "Aufnahme starten", true, false, false},
        {ScanMode::inventory, "inventory", "Inventar aktualisieren", false, false, false},
        {ScanMode::prices, "prices", "Recherche starten", false, true, true},
        {ScanMode::texts, "texts", "Recherche starten", false, true, true},
        {ScanMode::info, "info", "Recherche starten", false, true, true},
    };
    // ASSERT stops the test on a length mismatch. The loop runs to allScanModes.size(), so with
    // fewer rows it would read past the end of the array.
    ASSERT_EQ(std::size(rows), allScanModes.size());
    for (std::size_t i = 0; i < allScanModes.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(allScanModes[i], row.mode) << row.raw;
        EXPECT_EQ(rawValue(row.mode), row.raw);
        EXPECT_EQ(scanModeFromRaw(row.raw), row.mode);
        EXPECT_EQ(startTitle(row.mode), row.startTitle) << row.raw;
        EXPECT_EQ(loadsPlugins(row.mode), row.loads) << row.raw;
        EXPECT_EQ(metadataOnly(row.mode), row.metadata) << row.raw;
        EXPECT_EQ(usesWeb(row.mode), row.web) << row.raw;
    }
    EXPECT_EQ(title(ScanMode::inventory), "Installierte Plugins erfassen");
    EXPECT_EQ(explanation(ScanMode::inventory),
              "Nur Dateien, Logic-Inhalte und registrierte Apple-AUs erfassen. Öffnet keine Plugins.");
    // Raw texts match exactly: another case, an empty text or an unknown word gives nullopt
    // instead of a default mode.
    for (const char* text : {"WEB", "Web", "", "scan"})
        EXPECT_EQ(scanModeFromRaw(text), std::nullopt) << text;

    EXPECT_EQ(timeout(LicenseInteraction::wait), 600);
    EXPECT_EQ(timeout(LicenseInteraction::skip), 30);
    EXPECT_EQ(title(LicenseInteraction::skip), "Unbeaufsichtigt · Dialoge überspringen");
    EXPECT_EQ(licenseInteractionFromRaw("wait"), LicenseInteraction::wait);
    EXPECT_EQ(licenseInteractionFromRaw("Wait"), std::nullopt);
}

TEST(ScanOptions, JsonForm) {
    // Keys come out in alphabetical order, and options that were not set are left out instead of
    // being written as null. The text also pins the defaults of a new value: skip, artwork
    // replaced, not deferred only.
    EXPECT_EQ(
        json::write(ScanOptions(ScanMode::inventory).toJson(), json::Style::compact),
        R"({"deferredOnly":false,"licenseInteraction":"skip","mode":"inventory","replaceWebArtwork":true})");

    ScanOptions read = ScanOptions::fromJson(json::parse(
        R"({"mode":"web","licenseInteraction":"wait","replaceWebArtwork":false,"deferredOnly":true})"));
    ScanOptions expected(ScanMode::web);
    expected.licenseInteraction = LicenseInteraction::wait;
    expected.replaceWebArtwork = false;
    expected.deferredOnly = true;
    EXPECT_EQ(read, expected);

    // Sets the three optional fields as well, so the round trip covers them. The ids are
    // deliberately unsorted: reading must keep "b" before "a", because equality depends on their
    // order.
    ScanOptions full(ScanMode::aax);
    full.pluginIDs = std::vector<std::string>{"b", "a"};
    full.compatibleDAWsOnly = false;
    full.retakeExistingArtwork = true;
    EXPECT_EQ(ScanOptions::fromJson(json::parse(json::write(full.toJson()))), full);

    // Null reads as absent; unknown keys are ignored.
    EXPECT_EQ(ScanOptions::fromJson(json::parse(R"({"mode":"web","licenseInteraction":"wait",
        "replaceWebArtwork":false,"deferredOnly":true,"pluginIDs":null,"compatibleDAWsOnly":null,"extra":1})")),
              expected);

    // Each text is well-formed JSON with one thing wrong: a required key missing, a raw value in
    // the wrong case or unknown, a string for a bool or a list, a number for a bool, or an array
    // at the top. Optional keys may be absent, but a wrong type in them is still an error.
    for (
        const char* bad : {
            R"({"mode":"web","licenseInteraction":"wait","deferredOnly":true})",
            R"({"mode":"WEB","licenseInteraction":"wait","replaceWebArtwork":false,"deferredOnly":true})",
            R"({"mode":"web","licenseInteraction":"later","replaceWebArtwork":false,"deferredOnly":true})",
            R"({"mode":"web","licenseInteraction":"wait","replaceWebArtwork":"no","deferredOnly":true})",
            R"({"mode":"web","licenseInteraction":"wait","replaceWebArtwork":false,"deferredOnly":true,"pluginIDs":"a"})",
            R"({"mode":"web","licenseInteraction":"wait","replaceWebArtwork":false,"deferredOnly":true,"retakeExistingArtwork":1})",
            R"(["web"])",
        })
        EXPECT_THROW(ScanOptions::fromJson(json::parse(bad)), json::JsonError) << bad;
}

TEST(ScanOptions, AbsentDiffersFromPresent) {
    ScanOptions absent(ScanMode::plugins), on(ScanMode::plugins);
    on.compatibleDAWsOnly = true;
    // An unset option is a state of its own, different even from true. Filling in a default while
    // reading or comparing would lose that difference.
    EXPECT_NE(absent, on);
    EXPECT_EQ(absent, ScanOptions(ScanMode::plugins));
    ScanOptions ordered = absent, reversed = absent;
    ordered.pluginIDs = std::vector<std::string>{"a", "b"};
    reversed.pluginIDs = std::vector<std::string>{"b", "a"};
    EXPECT_NE(ordered, reversed);
}

TEST(DeferredPlugin, MadeFromAPluginAtTheClocksTimeAndReadBack) {
    SimulatedClock clock;
    // The clock takes milliseconds since 1970, while Date counts from a zero 978307200 seconds
    // later. So 978307200250 ms becomes 0.25, a fraction a double holds exactly, which lets the
    // test compare with equality.
    clock.setWallNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(978307200250)));
    Plugin plugin;
    plugin.id = "abc";
    plugin.name = "Delay";
    plugin.manufacturer = "Acme";
    DeferredPlugin deferred = DeferredPlugin::make(plugin, "Lizenzdialog übersprungen.", clock);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(deferred, (DeferredPlugin{"abc", "Delay", "Acme", "Lizenzdialog übersprungen.", Date{0.25}}));
    EXPECT_EQ(
        json::write(deferred.toJson(), json::Style::compact),
        R"({"attemptedAt":0.25,"id":"abc","manufacturer":"Acme","name":"Delay","reason":"Lizenzdialog übersprungen."})");
    EXPECT_EQ(DeferredPlugin::fromJson(deferred.toJson()), deferred);

    // In turn: no time, a time given as text, and no id. None of them is replaced by a default.
    for (const char* bad : {R"({"id":"a","name":"n","manufacturer":"m","reason":"r"})",
                            R"({"id":"a","name":"n","manufacturer":"m","reason":"r","attemptedAt":"2026"})",
                            R"({"name":"n","manufacturer":"m","reason":"r","attemptedAt":1})"})
        EXPECT_THROW(DeferredPlugin::fromJson(json::parse(bad)), json::JsonError) << bad;
}
