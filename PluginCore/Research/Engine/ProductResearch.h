#pragma once
// Researches one plug-in on the public web: a few pages of its maker's own site (and of the sites
// its product hint names), read one after another, give the products, prices, texts and pictures
// found for it, with German notes on what failed. Writes nothing and keeps nothing between runs
// but the page cache of the session it is given.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Research/ProductResearchResult.h"
#include "PluginCore/Research/ResearchSession.h"
#include "PluginCore/Web/WebAccess.h"

#include <stop_token>
#include <string_view>

namespace qel {

struct ProductResearch {
    ProductResearch() = delete;

    // Pages the main walk takes up, and all pages with the predecessor's pages.
    static constexpr std::size_t pageBudget = 6;
    static constexpr std::size_t totalPageBudget = 8;
    // Picture-only products kept in a result (distinct pictures).
    static constexpr std::size_t pictureOnlyProducts = 12;

    // `website` is tried first (an address that is not public https adds nothing). With
    // `imagesOnly` the walk ends at the first usable picture and skips the hint's update page.
    // Pages come through `session` when given, else straight from the web through `access`.
    // Throws platform::Cancelled when `stop` is requested; Logic's own plug-ins are answered by
    // the user guide, whose errors pass through. Every other failure is a note in the result.
    static ProductResearchResult lookup(const Plugin& plugin, std::string_view website, bool imagesOnly,
                                        ResearchSession* session, const WebAccess& access = {},
                                        std::stop_token stop = {});

    // The host compared by the walk's site test: lower case, one leading "www." dropped.
    static std::string hostKey(const URL& url);
};

} // namespace qel
