#pragma once
// Logic Pro's own instruments and effects have no product pages: their pictures and texts come
// from Apple's online Logic Pro user guide, and from the Logic Pro page when the guide has no picture.

#include "PluginCore/Research/ProductResearchResult.h"
#include "PluginCore/Research/ResearchSession.h"

#include <stop_token>
#include <string_view>
#include <vector>

namespace qel {

struct Plugin;
struct PluginDetails;

struct LogicDocumentation {
    static constexpr const char* guideHost = ProductPage::logicGuideHost;
    static constexpr const char* marketingHost = "www.apple.com";
    static constexpr const char* note =
        "Logic-interner Effekt; kein eigener Einzelpreis. Abbildungen aus Apples Benutzerhandbuch.";

    // The guide page every look-up starts from and resolves guide links against.
    static const URL& index();
    static const URL& marketingPage();

    // Reads at most 8 guide pages, breadth first, until one yields a picture. Throws what reading
    // the entry page or a guide page throws, and platform::Cancelled.
    static ProductResearchResult lookup(const Plugin& plugin, ResearchSession* session,
                                        const WebAccess& access = {}, std::stop_token stop = {});
    // At most 6 guide pages about the plug-in, best label first.
    static std::vector<URL> links(std::string_view html, std::string_view pluginName);
    // One product per interface figure of a guide page.
    static std::vector<WebProduct> figures(std::string_view html, const URL& source,
                                           std::string_view pluginName);
    // The same for the Logic Pro page of Apple's main site.
    static std::vector<WebProduct> marketingFigures(std::string_view html, const URL& source,
                                                    std::string_view pluginName);
    // The plug-in's picture is the guide's old header picture of Retro Synth or Vintage B3.
    static bool isLegacyHeader(const Plugin& plugin, const PluginDetails& details);
};

} // namespace qel
