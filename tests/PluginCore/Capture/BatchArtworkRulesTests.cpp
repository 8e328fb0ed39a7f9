// The picture rules of the capture batch: which covers count as web pictures, which failures
// name a licence, and which plug-ins share a product key.

#include "PluginCore/Capture/BatchArtworkRules.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

using namespace batchartwork;

PluginDetails cover(std::optional<std::string> source, std::optional<std::string> page) {
    PluginDetails details;
    details.imageFile = "a.png";
    details.imageSource = std::move(source);
    details.imagePageSource = std::move(page);
    return details;
}

TEST(BatchArtworkRules, WebCoversAreHttpAddressesInAnyCaseButNeverTransferredPictures) {
    struct Case {
        std::optional<std::string> source;
        std::optional<std::string> page;
        bool web;
    };
    const std::vector<Case> cases{
        {"https://maker.example/a.png", std::nullopt, true},
        {"HTTP://maker.example/a.png", std::nullopt, true},
        {"Automatische lokale AU-Interface-Aufnahme · 1.1.26", "https://maker.example/p", true},
        {"Bildtransfer", "https://maker.example/p", false},
        {"ftp://maker.example/a.png", std::nullopt, false},
        {"file:///Library/a.png", "plain text", false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWebCover(cover(c.source, c.page)), c.web)
            << c.source.value_or("-") << " " << c.page.value_or("-");
        PluginImage image("a.png", c.source, c.page);
        EXPECT_EQ(isWebPicture(image), c.web);
    }
    EXPECT_FALSE(isWebCover(PluginDetails()));
}

TEST(BatchArtworkRules, LicenceWordsEndThePluginWhateverTheirCase) {
    for (const char* text : {"Bitte LIZENZ prüfen", "Anmeldung nötig", "Jetzt aktivieren", "License expired",
                             "Not authorized", "Login required", "Please Sign In",
                             "Anmelde-, Aktivierungs-, Update- oder Starthinweis im Interface erkannt."})
        EXPECT_TRUE(namesLicence(text)) << text;
    for (const char* text : {"Das Plugin ist abgestürzt.", "Zeitlimit erreicht", "signing off", ""})
        EXPECT_FALSE(namesLicence(text)) << text;
}

TEST(BatchArtworkRules, AnUnknownMakerKeepsItsPluginApartAndChannelVariantsShare) {
    Plugin a;
    a.id = "id-a";
    a.name = "Tape";
    a.manufacturer = "Unbekannter Hersteller";
    Plugin b = a;
    b.id = "id-b";
    EXPECT_EQ(artworkProductKey(a), "id-a");
    EXPECT_NE(artworkProductKey(a), artworkProductKey(b));
    b.manufacturer = "";
    EXPECT_EQ(artworkProductKey(b), "id-b");

    Plugin mono;
    mono.id = Plugin::identity("Wide Chorus Mono", "Acme");
    mono.name = "Wide Chorus Mono";
    mono.manufacturer = "Acme";
    Plugin stereo = mono;
    stereo.id = Plugin::identity("Wide Chorus (Stereo)", "Acme");
    stereo.name = "Wide Chorus (Stereo)";
    EXPECT_EQ(artworkProductKey(mono), artworkProductKey(stereo));
}

TEST(BatchArtworkRules, TheCaptureSourceStartsWithItsFormatsPrefix) {
    EXPECT_EQ(automaticSource(PluginFormat::vst3, "28.12.26, 05:00"),
              "Automatische lokale VST3-Interface-Aufnahme · 28.12.26, 05:00");
    EXPECT_TRUE(automaticSource(PluginFormat::aax, "x").starts_with(automaticSourceStart));
}

} // namespace
} // namespace qel
