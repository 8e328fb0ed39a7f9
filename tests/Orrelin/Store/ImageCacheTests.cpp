// The bounded picture cache: count and cost limits, and which entries leave first.

#include "Orrelin/Store/ImageCache.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

QImage pixel() {
    return QImage(1, 1, QImage::Format_ARGB32);
}

TEST(ImageCache, OverTheCountLimitTheEntryUsedLongestAgoLeaves) {
    ImageCache cache(3, 0);
    cache.setObject("a", pixel(), 4);
    cache.setObject("b", pixel(), 4);
    cache.setObject("c", pixel(), 4);
    EXPECT_FALSE(cache.object("a").isNull()); // "b" is now the oldest
    cache.setObject("d", pixel(), 4);
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("c"));
    EXPECT_TRUE(cache.contains("d"));
    EXPECT_EQ(cache.totalCost(), 12u);
}

TEST(ImageCache, TheCostLimitBoundsTheTotalAndAReplacedEntryCountsOnce) {
    ImageCache cache(0, 100);
    cache.setObject("a", pixel(), 40);
    cache.setObject("b", pixel(), 40);
    cache.setObject("a", pixel(), 50); // replaces, 90 in all
    EXPECT_EQ(cache.totalCost(), 90u);
    EXPECT_EQ(cache.count(), 2u);

    cache.setObject("c", pixel(), 30); // 120: "b" is the oldest use
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_EQ(cache.totalCost(), 80u);

    cache.setObject("huge", pixel(), 101); // alone over the limit: not kept, nothing else lost
    EXPECT_FALSE(cache.contains("huge"));
    EXPECT_EQ(cache.count(), 2u);

    cache.setTotalCostLimit(40);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_TRUE(cache.contains("c"));
    EXPECT_EQ(cache.totalCost(), 30u);
}

TEST(ImageCache, PeekingDoesNotCountAsAUse) {
    ImageCache cache(2, 0);
    cache.setObject("a", pixel(), 1);
    cache.setObject("b", pixel(), 1);
    EXPECT_FALSE(cache.peek("a").isNull());
    EXPECT_TRUE(cache.peek("missing").isNull());
    cache.setObject("c", pixel(), 1);
    EXPECT_FALSE(cache.contains("a"));
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

} // namespace
} // namespace qel
