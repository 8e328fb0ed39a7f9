#include "PluginCore/Model/PluginSearchCriteria.h"
#include "PluginCore/Model/SavedPluginSearch.h"

#include <gtest/gtest.h>

using namespace qel;
using F = PluginFormat;
using Texts = std::vector<std::string>;
using Formats = std::vector<PluginFormat>;

namespace {

PluginSearchCriteria withFormats(std::optional<F> format, std::optional<F> sidebarFormat,
                                 std::optional<Formats> compatible) {
    PluginSearchCriteria c;
    c.format = format;
    c.sidebarFormat = sidebarFormat;
    c.compatibleFormats = std::move(compatible);
    return c;
}

} // namespace

TEST(SavedPluginSearch, ReaperCriteriaTravelAsHostCriteriaWithAVSTCopy) {
    struct Case {
        const char* label;
        PluginSearchCriteria criteria;
        std::optional<std::string> format, sidebarFormat;
        std::optional<Texts> compatible;
    };
    const Case cases[] = {
        {"compatible REAPER, AU", withFormats(std::nullopt, std::nullopt, Formats{F::reaper, F::au}),
         std::nullopt, std::nullopt, Texts{"AU", "VST"}},
        {"compatible REAPER, VST", withFormats(std::nullopt, std::nullopt, Formats{F::reaper, F::vst}),
         std::nullopt, std::nullopt, Texts{"VST"}},
        {"compatible VST, REAPER, AU, REAPER",
         withFormats(std::nullopt, std::nullopt, Formats{F::vst, F::reaper, F::au, F::reaper}), std::nullopt,
         std::nullopt, Texts{"VST", "AU"}},
        {"format REAPER", withFormats(F::reaper, std::nullopt, std::nullopt), "VST", std::nullopt,
         std::nullopt},
        {"sidebar REAPER, format AU", withFormats(F::au, F::reaper, std::nullopt), "AU", "VST", std::nullopt},
        // REAPER named elsewhere: the list gains VST too, once.
        {"format REAPER, compatible AU", withFormats(F::reaper, std::nullopt, Formats{F::au}), "VST",
         std::nullopt, Texts{"AU", "VST"}},
        {"sidebar REAPER, compatible VST3, VST",
         withFormats(std::nullopt, F::reaper, Formats{F::vst3, F::vst}), std::nullopt, "VST",
         Texts{"VST3", "VST"}},
    };
    for (const auto& c : cases) {
        SavedPluginSearch saved{"S1", "Host FX", c.criteria};
        json::Value o = json::parse(json::write(saved.toJson()));
        ASSERT_TRUE(o.contains("hostCriteria")) << c.label;
        EXPECT_EQ(PluginSearchCriteria::fromJson(o.at("hostCriteria")), c.criteria) << c.label;
        const json::Value& copy = o.at("criteria");
        EXPECT_EQ(json::optionalString(copy, "format"), c.format) << c.label;
        EXPECT_EQ(json::optionalString(copy, "sidebarFormat"), c.sidebarFormat) << c.label;
        EXPECT_EQ(json::optionalStringArray(copy, "compatibleFormats"), c.compatible) << c.label;
        // Reading back gives the REAPER criteria again.
        EXPECT_EQ(SavedPluginSearch::fromJson(o), saved) << c.label;
    }
}

TEST(SavedPluginSearch, CriteriaWithoutReaperAreWrittenOnce) {
    SavedPluginSearch saved{"S2", "Meine EQs", withFormats(F::au, std::nullopt, Formats{F::vst, F::vst3})};
    saved.criteria.categories = {"EQ"};
    json::Value o = saved.toJson();
    EXPECT_FALSE(o.asObject().count("hostCriteria"));
    EXPECT_EQ(o.at("criteria"), saved.criteria.toJson());
    EXPECT_EQ(SavedPluginSearch::fromJson(json::parse(json::write(o))), saved);
}

TEST(SavedPluginSearch, ReadingPrefersHostCriteriaAndRequiresTheRest) {
    const std::string good = R"({"query":"","categories":[],"scope":"all","includeSystemComponents":false,)"
                             R"("manufacturerCategories":{},"format":"REAPER"})";
    // With "hostCriteria" a malformed "criteria" is not read at all.
    auto read = SavedPluginSearch::fromJson(
        json::parse(R"({"id":"S","name":"N","criteria":{"query":5},"hostCriteria":)" + good + "}"));
    EXPECT_EQ(read.criteria.format, F::reaper);
    // A null "hostCriteria" counts as absent.
    EXPECT_EQ(SavedPluginSearch::fromJson(
                  json::parse(R"({"id":"S","name":"N","hostCriteria":null,"criteria":)" + good + "}"))
                  .criteria.format,
              F::reaper);

    const std::string broken[] = {
        R"({"name":"N","criteria":)" + good + "}",
        R"({"id":"S","criteria":)" + good + "}",
        R"({"id":"S","name":"N"})",
        R"({"id":"S","name":"N","hostCriteria":null})",
        R"({"id":"S","name":1,"criteria":)" + good + "}",
        R"({"id":"S","name":"N","criteria":{"query":""}})",
        R"({"id":"S","name":"N","criteria":)" + good + R"(,"hostCriteria":{"query":""}})",
        R"({"id":"S","name":"N","criteria":)" + good + R"(,"hostCriteria":"all"})",
    };
    for (const auto& text : broken)
        EXPECT_THROW(SavedPluginSearch::fromJson(json::parse(text)), json::JsonError) << text;
}

TEST(SavedPluginSearch, Validity) {
    PluginSearchCriteria tooLong;
    tooLong.query = std::string(1001, 'q');
    struct Case {
        std::string id, name;
        PluginSearchCriteria criteria;
        bool valid;
    };
    const Case cases[] = {
        {"S", "Meine EQs", {}, true},
        {"S", std::string(80, 'n'), {}, true},
        {"S", std::string(81, 'n'), {}, false},
        {"S", " " + std::string(79, 'n') + " ", {}, false}, // counted untrimmed
        {"S", std::string(80, 'n').replace(0, 1, "\u00E4"), {}, true},
        {"S", "   ", {}, false},
        {"S", "\n\t", {}, false},
        {"S", "", {}, false},
        {"", "Meine EQs", {}, false},
        {"S", "Meine EQs", tooLong, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ((SavedPluginSearch{c.id, c.name, c.criteria}.isValid()), c.valid) << c.name;
}
