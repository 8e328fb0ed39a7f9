#include "PluginCore/Web/HTMLMedia.h"

#include <gtest/gtest.h>

using qel::HTMLMedia;

namespace {

std::string identity(const char* text) {
    return HTMLMedia::imageIdentity(*qel::URL::parse(text));
}

} // namespace

TEST(HTMLMedia, ImageIdentityIgnoresSizesProxiesAndAddressNoise) {
    EXPECT_EQ(identity("https://cdn.example.com/img/shot-l-min.png?w=400#x"),
              "cdn.example.com/img/shot-min.png");
    EXPECT_EQ(identity("http://cdn.example.com:8080/img/shot-xl-min.png"),
              "cdn.example.com/img/shot-min.png");
    EXPECT_EQ(identity("https://cdn.example.com/img/shot-m-min.png"),
              identity("https://cdn.example.com/img/shot-s-min.png"));
    EXPECT_EQ(identity("https://a.example.com/cache/800/public/img/shot.png"),
              "a.example.com/public/img/shot.png");
    EXPECT_EQ(
        identity(
            "https://proxy.example.com/_next/image?w=640&url=https%3A%2F%2Fcdn.example.com%2Fshot-l-min.png"),
        "cdn.example.com/shot-min.png");
    // An inner address that is not public leaves the proxy's own address.
    EXPECT_EQ(identity("https://proxy.example.com/image?url=http%3A%2F%2Fcdn.example.com%2Fshot.png"),
              "proxy.example.com/image");
    EXPECT_EQ(identity("https://proxy.example.com/image?url"), "proxy.example.com/image");
}
