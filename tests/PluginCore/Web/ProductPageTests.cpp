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
