#include "PluginCore/Support/URL.h"

#include <gtest/gtest.h>

using qel::URL;

TEST(URL, TakesAnAbsoluteAddressApart) {
    auto url = URL::parse("HTTPS://user:pa%20ss@Www.Example.com:8443/a/b%2Fc/?q=1&r=/x?#frag/1");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->text, "HTTPS://user:pa%20ss@Www.Example.com:8443/a/b%2Fc/?q=1&r=/x?#frag/1");
    EXPECT_EQ(url->scheme, "HTTPS");
    EXPECT_EQ(url->user, "user");
    EXPECT_EQ(url->password, "pa%20ss");
    EXPECT_EQ(url->host, "Www.Example.com");
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->path, "/a/b%2Fc/");
    EXPECT_EQ(url->query, "q=1&r=/x?");
    EXPECT_EQ(url->fragment, "frag/1");

    auto plain = URL::parse("https://example.com");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->host, "example.com");
    EXPECT_EQ(plain->path, "");
    EXPECT_FALSE(plain->user || plain->password || plain->port || plain->query || plain->fragment);

    auto ipv6 = URL::parse("http://[::1]:80/");
    ASSERT_TRUE(ipv6.has_value());
    EXPECT_EQ(ipv6->host, "::1");
    EXPECT_EQ(ipv6->port, 80);

    auto mail = URL::parse("mailto:info@example.com");
    ASSERT_TRUE(mail.has_value());
    EXPECT_FALSE(mail->host.has_value());
    EXPECT_EQ(mail->path, "info@example.com");

    auto emptyUser = URL::parse("https://@example.com/");
    ASSERT_TRUE(emptyUser.has_value());
    EXPECT_EQ(emptyUser->user, "");
    EXPECT_FALSE(emptyUser->password.has_value());
    EXPECT_FALSE(URL::parse("https://example.com:/")->port.has_value());
}

TEST(URL, RefusesWhatIsNoAbsoluteAddress) {
    for (const char* bad : {"",
                            "example.com/page",
                            "/path",
                            "//example.com/",
                            "1http://x.com",
                            "ht tp://x.com",
                            "https://exa mple.com/",
                            "https://example.com/a b",
                            "https://example.com/\x01",
                            "https://example.com/\xC3\xA9",
                            "https://example.com/%zz",
                            "https://example.com/%4",
                            "https://exa%6Dple.com/",
                            "https://example.com:99999/",
                            "https://example.com:8o/",
                            "https://a@b@example.com/",
                            "https://[::1/",
                            "https://[v1.x]/",
                            "https://[::1]x/",
                            "https://example.com/#a#b",
                            "https://example.com/<script>",
                            "https://ex\\ample.com/"}) {
        EXPECT_FALSE(URL::parse(bad).has_value()) << bad;
    }
}

TEST(URL, LastPathComponentIgnoresATrailingSlash) {
    struct Case {
        const char* url;
        const char* last;
    };
    for (auto [url, last] :
         {Case{"https://x.com/effects/creative-fx-collection-plus/", "creative-fx-collection-plus"},
          Case{"https://x.com/effects/reverb", "reverb"}, Case{"https://x.com/a//", "a"},
          Case{"https://x.com/a/b?c=/d", "b"}, Case{"https://x.com/", "/"}, Case{"https://x.com", ""},
          Case{"urn:isbn:123", "isbn:123"}}) {
        EXPECT_EQ(URL::parse(url)->lastPathComponent(), last) << url;
    }
}
