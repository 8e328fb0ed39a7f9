// The Logic Pro user-guide look-up: its link and figure rules, and whole look-ups against the local
// page server standing in for Apple's sites.

#include "PluginCore/Model/Installation.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Research/LogicDocumentation.h"
#include "support/LocalPageServer.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace qel::test;

namespace {

constexpr const char* guide = "support.apple.com";

// The page name sits between the guide's prefix and the /mac ending: es2-overview becomes
// /en-us/guide/logicpro/es2-overview/mac.
std::string guidePath(const std::string& page) {
    return "/en-us/guide/logicpro/" + page + "/mac";
}

// One name feeds the id, the path and the bundle identifier. The format is a parameter because
// isLegacyHeader gives a different answer for an au installation.
Plugin logicPlugin(const std::string& name, PluginFormat format = PluginFormat::logic) {
    Plugin plugin;
    plugin.id = name;
    plugin.name = name;
    plugin.manufacturer = "Apple";
    plugin.installations.emplace_back("/Library/" + name, format, "1.0", "com.apple." + name,
                                      std::vector<std::string>{"arm64"});
    return plugin;
}

// Keeps the order of the addresses, so comparing the result also checks the ranking.
std::vector<std::string> texts(const std::vector<URL>& urls) {
    std::vector<std::string> out;
    for (const auto& url : urls)
        out.push_back(url.text);
    return out;
}

} // namespace

// The plug-in is called PolySynth while the labels say PS, so the short form has to match too.
// Relative links are resolved without a page being passed in.
TEST(LogicDocumentation, LinksRankByTheirLabels) {
    const std::string html = R"(
        <a href="/en-us/guide/logicpro/use">Use EVOC 20 PS</a>
        <a href="/en-us/guide/logicpro/alone">EVOC 20 PS</a>
        <a data-ss-analytics-link-url="/en-us/guide/logicpro/over" data-ss-analytics-link-text="EVOC 20 PS overview">x</a>
        <a href="https://elsewhere.example/guide/logicpro/x">EVOC 20 PS overview</a>
        <a href="/en-us/other/x">EVOC 20 PS overview</a>
        <a href="/en-us/guide/logicpro/p1">EVOC 20 PS parameters</a>
        <a href="/en-us/guide/logicpro/p2">EVOC 20 PS controls</a>
        <a href="/en-us/guide/logicpro/p3">EVOC 20 PS interface</a>
        <a href="/en-us/guide/logicpro/p4">EVOC 20 PS main window overview</a>
        <a href="/en-us/guide/logicpro/p1">EVOC 20 PS overview</a>)";
    const std::string base = "https://support.apple.com/en-us/guide/logicpro/";
    // Overview labels lead, followed by interface, controls, parameters and the bare name. The p1
    // page is linked twice and keeps the place of its first label, parameters, although the second
    // says overview. The over link has no href; address and label come from its data attributes. A
    // label starting with "Use", another host and a path outside the guide are dropped.
    EXPECT_EQ(texts(LogicDocumentation::links(html, "EVOC 20 PolySynth")),
              (std::vector<std::string>{base + "over", base + "p4", base + "p3", base + "p2", base + "p1",
                                        base + "alone"}));
}

// A width of 90 is enough and 89 is not, and a missing width rules the picture out even with a
// height of 600. The signal-flow drawing fails in spite of its size and name, and so does a
// picture on a foreign host. A width written as +900 is still read as a number.
TEST(LogicDocumentation, FiguresNeedTheNameAndASize) {
    const URL page = *URL::parse("https://support.apple.com" + guidePath("retro-synth-overview"));
    const std::string html = R"(
        <img src="/img/a.png" alt="Retro Synth window" width="90" height="60">
        <img src="/img/b.png" alt="Retro Synth Signal Flow" width="900" height="600">
        <img src="/img/c.png" alt="Retro Synth" width="89" height="600">
        <img src="/img/d.png" alt="Retro Synth" height="600">
        <img src="https://cdsassets.apple.com/e.png" alt="Retro Synth" width="+900" height="600">
        <img src="https://images.example/f.png" alt="Retro Synth" width="900" height="600">)";
    std::vector<std::string> figures;
    for (const auto& p : LogicDocumentation::figures(html, page, "Retro Synth"))
        figures.push_back(*p.imageURL);
    EXPECT_EQ(figures, (std::vector<std::string>{"https://support.apple.com/img/a.png",
                                                 "https://cdsassets.apple.com/e.png"}));
    // The same markup gives nothing when the page itself lies outside the guide.
    EXPECT_TRUE(
        LogicDocumentation::figures(html, *URL::parse("https://support.apple.com/en-us/other"), "Retro Synth")
            .empty());

    // The recorded picture source is the guide page of one plug-in. The answer is yes for that
    // plug-in in Logic format, and no for another name or for the au format.
    PluginDetails details;
    details.imagePageSource = page.text;
    EXPECT_TRUE(LogicDocumentation::isLegacyHeader(logicPlugin("Retro Synth"), details));
    EXPECT_FALSE(LogicDocumentation::isLegacyHeader(logicPlugin("Vintage B3"), details));
    EXPECT_FALSE(LogicDocumentation::isLegacyHeader(logicPlugin("Retro Synth", PluginFormat::au), details));
}

TEST(LogicDocumentation, LookUpReadsTheGuideThenTheLogicPage) {
    LocalPageServer server({guide, "www.apple.com"});
    // This page acts as the index: its links lead to both plug-ins' pages. It is not listed among
    // the checked pages of either look-up.
    server.put(guide, guidePath("compressor-overview-lgcef1bec0a5"),
               R"(<a href="/en-us/guide/logicpro/retro-synth-overview/mac">Retro Synth overview</a>
                  <a href="/en-us/guide/logicpro/es2-overview/mac">ES2 overview</a>)");
    server.put(
        guide, guidePath("retro-synth-overview"),
        R"(<title>Retro Synth overview</title><img src="/img/retro.png" alt="Retro Synth window" width="600"
                  height="400">)");
    // This overview has no picture, only a link one step further, so the look-up has to follow it
    // to the interface page.
    server.put(
        guide, guidePath("es2-overview"),
        R"(<title>ES2 overview</title><a href="/en-us/guide/logicpro/es2-interface/mac">ES2 interface</a>)");
    server.put(guide, guidePath("es2-interface"), "<title>ES2</title><p>Nothing.</p>");
    // The same picture appears twice under different alt texts and must give one product.
    server.put(
        "www.apple.com", "/logic-pro/index.html",
        R"(<img src="/v/logic-pro/es2-panel.png" alt="ES2 synth"><img src="/v/logic-pro/es2-panel.png" alt="ES2">)");

    auto retro = LogicDocumentation::lookup(logicPlugin("Retro Synth"), nullptr, server.access());
    EXPECT_EQ(retro.checkedPages,
              std::vector<std::string>{"https://support.apple.com" + guidePath("retro-synth-overview")});
    ASSERT_EQ(retro.products.size(), 1u);
    EXPECT_EQ(retro.products[0].imageURL, "https://support.apple.com/img/retro.png");
    EXPECT_EQ(retro.notes, std::vector<std::string>{LogicDocumentation::note});
    // This has to be checked before the second look-up, which does request the Logic page. A
    // picture found in the guide makes that request unnecessary.
    EXPECT_EQ(server.hits("www.apple.com", "/logic-pro/"), 0);

    // Both guide pages come up without a picture, so the Logic page is read last. Pages that load
    // but show nothing useful do not count as failures.
    auto es2 = LogicDocumentation::lookup(logicPlugin("ES2"), nullptr, server.access());
    EXPECT_EQ(es2.checkedPages,
              (std::vector<std::string>{"https://support.apple.com" + guidePath("es2-overview"),
                                        "https://support.apple.com" + guidePath("es2-interface"),
                                        "https://www.apple.com/logic-pro/"}));
    ASSERT_EQ(es2.products.size(), 1u);
    EXPECT_EQ(es2.products[0].imageURL, "https://www.apple.com/v/logic-pro/es2-panel.png");
    EXPECT_EQ(es2.failureCount, 0);

    // Only the guide's pages are asked for in English.
    const auto language = [&](const std::string& address) {
        // The body of the echo-language page is compared with the language asked for; an empty one
        // means that none was set.
        return ProductPage::request(*URL::parse(address), false, false, false, server.access()).data;
    };
    EXPECT_EQ(language("https://support.apple.com/en-us/guide/logicpro/echo-language"), "en-US,en;q=0.9");
    // Host and path must both match: this address has the right host with another path, and the
    // next has the guide path on another host.
    EXPECT_EQ(language("https://support.apple.com/en-us/other/echo-language"), "");
    EXPECT_EQ(language(server.address("/guide/logicpro/echo-language")), "");
}
