/*
 * Finds product images that a page names only inside its module scripts. The scripts are read
 * breadth-first from a small queue; each body is searched for quoted paths containing the product
 * name, first for images and, if there are none, for further scripts to follow. The search ends
 * with the first script that yields images, and both the queue and the result are capped.
 */
#include "PluginCore/Research/PublishedWebsiteAssets.h"

#include "Platform/Cancelled.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"

#include <deque>

namespace qel {

std::vector<URL> PublishedWebsiteAssets::references(std::string_view text, const URL& source, const URL& page,
                                                    std::string_view name,
                                                    const std::set<std::string>& extensions, bool sameSite) {
    static const Regex trailingVersion("\\s+\\d+(?:\\.\\d+)*$");
    static const Regex quoted("[\"']([^\"'\\s]{1,1800})[\"']");
    const std::string key = Plugin::normalized(trailingVersion.replaceAll(name, ""));
    // A key under three characters would match too many unrelated strings, so such a name gives no
    // references.
    if (text::graphemeCount(key) < 3)
        return {};
    std::vector<URL> out;
    std::set<std::string> seen;
    for (const auto& match : quoted.scan(text, 30'000)) {
        std::string path = HTMLMedia::decode(*match.group(1));
        // Scripts and JSON may write a slash as "\/"; "\/img\/delay.png" becomes "/img/delay.png".
        // This must precede resolving, and each pass shortens the text, so the loop ends.
        for (std::size_t at; (at = path.find("\\/")) != std::string::npos;)
            path.replace(at, 2, "/");
        if (!text::contains(Plugin::normalized(path), key))
            continue;
        if (ProductPage::conflictsWithEdition(path, name))
            continue;
        // Paths starting with "assets/" are taken relative to the page. Against a script at
        // "/assets/app.js" the path "assets/delay.png" would resolve to
        // "/assets/assets/delay.png".
        auto url = (path.starts_with("assets/") ? page : source).resolve(path);
        if (!url || !extensions.contains(url->pathExtension()) || !ProductPage::publicURL(url->text))
            continue;
        // Images may lie on another host, so the caller passes false for them; scripts are fetched
        // and searched in turn and must stay on the page's site.
        if (sameSite && !ManufacturerSources::sameSite(*url, page))
            continue;
        if (seen.insert(url->text).second)
            out.push_back(std::move(*url));
    }
    return out;
}

std::vector<WebProduct> PublishedWebsiteAssets::images(std::string_view html, const URL& source,
                                                       std::string_view name, ResearchSession* session,
                                                       const WebAccess& access, std::stop_token stop) {
    static const std::set<std::string> imageExtensions{"png", "jpg", "jpeg", "webp", "avif"};
    static const std::set<std::string> scriptExtensions{"js"};
    std::deque<URL> queue;
    for (const auto& tag : HTMLMedia::tags("script", html)) {
        const auto attrs = HTMLMedia::attributes(tag);
        auto type = attrs.find("type");
        auto src = attrs.find("src");
        // Only external module scripts start the search; inline scripts have no address to read.
        if (type == attrs.end() || type->second != "module" || src == attrs.end())
            continue;
        auto url = source.resolve(src->second);
        if (url && ProductPage::publicURL(url->text) && ManufacturerSources::sameSite(*url, source))
            queue.push_back(std::move(*url));
    }
    if (queue.size() > 2)
        queue.resize(2);

    std::set<std::string> visited;
    std::vector<URL> found;
    // At most four different scripts are read, the two starting ones included.
    while (!queue.empty() && visited.size() < 4) {
        if (stop.stop_requested())
            throw platform::Cancelled();
        URL script = queue.front();
        queue.pop_front();
        if (!visited.insert(script.text).second)
            continue;
        // No handler surrounds this read, so a failing script ends the whole call with its
        // exception.
        auto response = readPage(session, access, script, false, true, stop);
        // Tested again on the address that came back, because the response may come from elsewhere
        // than the queued address.
        if (!ManufacturerSources::sameSite(response.url, source))
            continue;
        const std::string body = text::replacingInvalidUTF8(response.data);
        for (auto& url : references(body, response.url, source, name, imageExtensions, false))
            found.push_back(std::move(url));
        if (!found.empty())
            break;
        // Follows only scripts whose path contains the product name, at most two for each body,
        // and puts them behind those already waiting.
        auto more = references(body, response.url, source, name, scriptExtensions, true);
        for (std::size_t i = 0; i < more.size() && i < 2; ++i)
            queue.push_back(std::move(more[i]));
    }

    std::vector<WebProduct> products;
    std::set<std::string> seen;
    for (const auto& url : found) {
        if (products.size() == 4)
            break;
        // Each entry records the address of the page, not that of the script in which the image
        // was found.
        if (seen.insert(url.text).second)
            products.emplace_back(std::string(name) + " · Herstellerbild", std::nullopt, url.text,
                                  source.text, std::nullopt, false);
    }
    return products;
}

} // namespace qel
