#include "PluginCore/Web/ProductPage.h"

#include <gtest/gtest.h>

using qel::ProductPage;

TEST(ProductPage, PublicURLAcceptsHttpsOnPublicHosts) {
    for (const char* text : {"https://www.airmusictech.com/effects/x/", "  HTTPS://Shop.Example.CH/p?id=1 \n",
                             "https://example.com:8443/", "https://a.b", "https://1.2.3.4a/"}) {
        EXPECT_TRUE(ProductPage::publicURL(text).has_value()) << text;
    }
    auto url = ProductPage::publicURL("\t https://Shop.Example.CH/p \r\n");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->host, "Shop.Example.CH"); // as written
    EXPECT_EQ(url->text, "https://Shop.Example.CH/p");
}

TEST(ProductPage, PublicURLRefusesEverythingElse) {
    for (const char* text : {"",
                             "not a url",
                             "http://example.com/",
                             "ftp://example.com/",
                             "file:///etc/passwd",
                             "https:example.com",
                             "https:///path",
                             "https://localhost/",
                             "https://printer.local/",
                             "https://Printer.LOCAL/",
                             "https://api.localhost/",
                             "https://localhost./",
                             "https://shop.example.com./",
                             "https://192.168.1.10/",
                             "https://127.0.0.1:8080/",
                             "https://[::1]/",
                             "https://[2001:db8::1]/",
                             "https://user@example.com/",
                             "https://user:secret@example.com/",
                             "https://:secret@example.com/",
                             "https://@example.com/",
                             "https://exa mple.com/"}) {
        EXPECT_FALSE(ProductPage::publicURL(text).has_value()) << text;
    }
}

TEST(ProductPage, MatchesProductByNameEditionAndNumber) {
    struct Case {
        const char* candidate;
        const char* expected;
        bool matches;
    };
    const Case cases[] = {
        {"Comp 3", "Comp 3", true},
        {"Maker Comp 3 Compressor", "Comp 3", true},
        {"Comp 30", "Comp 3", false},
        {"Comp 3 Free", "Comp 3", false},
        {"Comp 3 Trial", "Comp 3", false},
        {"Comp 3 Bundle", "Comp 3", false},
        {"Comp 3 Upgrade", "Comp 3", false},
        {"Comp 3 Bundle", "Comp 3 Bundle", true},
        {"Comp 3", "Comp 3 Bundle", false},
        {"Comp 34 and Comp 3", "Comp 3", false}, // only the first occurrence counts
        {"anything", "!!!", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductPage::matchesProduct(c.candidate, c.expected), c.matches)
            << c.candidate << " | " << c.expected;
}

TEST(ProductPage, EditionConflicts) {
    struct Case {
        const char* candidate;
        const char* expected;
        bool conflicts;
    };
    const Case cases[] = {
        {"Vox Elements Free", "Vox Elements", true},
        {"Vox Elements Lite", "Vox Elements", true},
        {"Vox Elements", "Vox Elements", false},
        {"Vox Elements", "Vox Elements Free", true},
        {"Vox Elements Free", "Vox Elements Free", false},
        {"Vox Lite", "Vox Lite", false},
        {"Vox Demo", "Vox 2", true},
        {"Vox 2 Demo", "Vox 2", true},
        {"Other Demo", "Vox 2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProductPage::conflictsWithEdition(c.candidate, c.expected), c.conflicts)
            << c.candidate << " | " << c.expected;
}

TEST(ProductPage, VersionConflictsAndVersionlessSummaries) {
    auto url = [](const char* text) { return *qel::URL::parse(text); };
    EXPECT_TRUE(ProductPage::conflictsWithVersion("Comp 3", url("https://a.example.com/img/comp-4.png")));
    EXPECT_FALSE(ProductPage::conflictsWithVersion("Comp 3", url("https://a.example.com/img/comp3.png")));
    EXPECT_FALSE(ProductPage::conflictsWithVersion("Comp 3", url("https://a.example.com/comp3/comp4.png")));
    EXPECT_TRUE(ProductPage::conflictsWithVersion("Comp 3", url("https://a.example.com/comp4/x.png")));
    EXPECT_FALSE(ProductPage::conflictsWithVersion("Comp", url("https://a.example.com/comp-4.png")));
    EXPECT_FALSE(ProductPage::conflictsWithVersion("Comp 3", url("https://a.example.com/comp%203.png")));
    EXPECT_FALSE(ProductPage::conflictsWithVersion("Comp 3", url("https://a.example.com/comp%25203.png")));
    EXPECT_TRUE(ProductPage::conflictsWithVersion("Comp 3", url("https://a.example.com/comp-03.png")));

    EXPECT_TRUE(ProductPage::summaryMatches("Comp", "Comp 3"));
    EXPECT_TRUE(ProductPage::summaryMatches("Comp 3 Compressor", "Comp 3"));
    EXPECT_FALSE(ProductPage::summaryMatches("Comp 4", "Comp 3"));
    EXPECT_FALSE(ProductPage::summaryMatches("Other", "Comp 3"));
    EXPECT_FALSE(ProductPage::summaryMatches("Comp", "Comp Pro"));
}
