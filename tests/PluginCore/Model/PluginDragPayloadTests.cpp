#include "PluginCore/Model/PluginDragPayload.h"

#include <gtest/gtest.h>

using namespace qel;
using Ids = std::vector<std::string>;

TEST(PluginDragPayload, TextFormsRoundTrip) {
    auto plugins = PluginDragPayload::ofPlugins({"a", "b"});
    EXPECT_EQ(plugins.text(), "vellumo-plugins:a\nb");
    EXPECT_EQ(PluginDragPayload::fromText(plugins.text()), plugins);

    auto single = PluginDragPayload::ofPlugins({"0f3c"});
    EXPECT_EQ(single.text(), "vellumo-plugins:0f3c");
    EXPECT_EQ(PluginDragPayload::fromText(single.text()), single);

    auto category = PluginDragPayload::ofCategory("Dynamik");
    EXPECT_EQ(category.text(), "vellumo-category:Dynamik");
    EXPECT_EQ(PluginDragPayload::fromText(category.text()), category);
    ASSERT_NE(category.category(), nullptr);
    EXPECT_EQ(*category.category(), "Dynamik");
    EXPECT_EQ(category.plugins(), nullptr);

    EXPECT_NE(PluginDragPayload::ofPlugins({"a", "b"}), PluginDragPayload::ofPlugins({"b", "a"}));
    EXPECT_NE(PluginDragPayload::ofPlugins({"EQ"}), PluginDragPayload::ofCategory("EQ"));
}

TEST(PluginDragPayload, ReadingOneText) {
    struct Case {
        std::string text;
        std::optional<PluginDragPayload> expected;
    };
    Ids many;
    for (int i = 0; i < 5001; ++i)
        many.push_back("p" + std::to_string(i));
    std::string manyText = "vellumo-plugins:";
    for (std::size_t i = 0; i < many.size(); ++i)
        manyText += (i ? "\n" : "") + many[i];
    Ids exactly5000(many.begin(), many.end() - 1);

    const Case cases[] = {
        {"vellumo-plugins:", std::nullopt},
        {"vellumo-plugins:\n\n", std::nullopt},
        {"vellumo-plugins:b\n\na\nb\n", PluginDragPayload::ofPlugins({"b", "a"})},
        {" vellumo-plugins:a", std::nullopt}, // nothing is trimmed
        {"vellumo-plugins:a \n b", PluginDragPayload::ofPlugins({"a ", " b"})},
        {"Vellumo-Plugins:a", std::nullopt},
        {manyText, std::nullopt},
        {PluginDragPayload::ofPlugins(exactly5000).text(), PluginDragPayload::ofPlugins(exactly5000)},
        // 5001 lines that clean down to 5000 ids are accepted.
        {PluginDragPayload::ofPlugins(exactly5000).text() + "\np0",
         PluginDragPayload::ofPlugins(exactly5000)},
        {"vellumo-category:EQ", PluginDragPayload::ofCategory("EQ")},
        {"vellumo-category:Sonstiges", PluginDragPayload::ofCategory("Sonstiges")},
        {"vellumo-category:eq", std::nullopt},
        {"vellumo-category:Dynamics", std::nullopt},
        {"vellumo-category:EQ ", std::nullopt},
        {"vellumo-category:", std::nullopt},
        {"EQ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PluginDragPayload::fromText(c.text), c.expected) << c.text.substr(0, 40);
}

TEST(PluginDragPayload, ReadingADrop) {
    Ids texts{"vellumo-plugins:a\nb", "plain text",          "vellumo-category:Reverb",
              "vellumo-plugins:b\nc", "vellumo-category:EQ", "vellumo-plugins:"};
    EXPECT_EQ(PluginDragPayload::pluginIDs(texts), (Ids{"a", "b", "c"}));
    EXPECT_EQ(PluginDragPayload::category(texts), "Reverb");

    EXPECT_EQ(PluginDragPayload::pluginIDs({"vellumo-category:EQ"}), Ids{});
    EXPECT_EQ(PluginDragPayload::category({"vellumo-plugins:a", "vellumo-category:delay"}), std::nullopt);
    EXPECT_EQ(PluginDragPayload::pluginIDs({}), Ids{});

    // Each text is capped on its own; the combined list is not.
    Ids first, second;
    for (int i = 0; i < 5000; ++i)
        first.push_back("a" + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        second.push_back("b" + std::to_string(i));
    auto ids = PluginDragPayload::pluginIDs(
        {PluginDragPayload::ofPlugins(first).text(), PluginDragPayload::ofPlugins(second).text()});
    EXPECT_EQ(ids.size(), 5010u);
    EXPECT_EQ(ids.back(), "b9");
}
