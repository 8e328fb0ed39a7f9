/*
 * Finds pictures and texts for Logic's own plug-ins by following links through the online user
 * guide. The look-up reads a fixed entry page, ranks its links by how well their labels fit the
 * plug-in's name, and walks those pages through a queue that also takes in the links they contain.
 * Each page read gives figures and summaries, and the walk ends with the first page after which a
 * picture is present. The marketing page is tried when the guide gave no picture. Links, figures
 * and labels are all matched through the same normalized search key.
 */
#include "PluginCore/Research/LogicDocumentation.h"

#include "Platform/Cancelled.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <set>

namespace qel {

namespace {

constexpr const char* guideMark = "/guide/logicpro/";

// This one name is searched under a shorter form; every other name is used as it is. Links and
// pictures both use this key, so a further exception belongs here.
std::string searchKey(std::string_view name) {
    return Plugin::normalized(name == "EVOC 20 PolySynth" ? std::string_view("EVOC 20 PS") : name);
}

// Ranks a normalized link label, lower being better, and gives nothing when the label does not
// fit. For the key "compressor", "compressoroverview" scores 0, the bare "compressor" 9 and
// "usecompressor" 10. The whole label must match, so a longer title that merely contains the name
// is refused.
std::optional<int> labelScore(const std::string& label, const std::string& key) {
    // The position in this list is the score, so reordering it changes which pages are read first.
    // The loop bound must match the number of entries.
    static const char* suffixes[] = {
        "overview",   "mainwindowoverview", "interface",      "interfaceoverview", "controls",
        "parameters", "displayparameters",  "effectoverview", "windowoverview",    ""};
    for (int i = 0; i < 10; ++i)
        if (label == key + suffixes[i])
            return i;
    if (label == "use" + key || (key == "tuner" && label == "usetunerutilityandplugin"))
        return 10;
    return std::nullopt;
}

// Strict whole-number parsing: an empty text, a lone sign, spaces or a unit as in "90px" all give
// nothing.
std::optional<long long> integer(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // At most 18 digits are accepted, which always fits a long long, so the multiplication below
    // cannot overflow.
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
}

// The mark may stand anywhere in the path, so guide pages under other language prefixes pass too.
bool isGuidePage(const URL& url) {
    return url.host == LogicDocumentation::guideHost && text::contains(url.path, guideMark);
}

// The pointer refers into the given map and is valid only as long as that map lives; null means
// the attribute is absent.
const std::string* attribute(const std::map<std::string, std::string>& attrs, const char* name) {
    auto it = attrs.find(name);
    return it == attrs.end() ? nullptr : &it->second;
}

} // namespace

const URL& LogicDocumentation::index() {
    static const URL url = *URL::parse(std::string("https://") + guideHost +
                                       "/en-us/guide/logicpro/compressor-overview-lgcef1bec0a5/mac");
    return url;
}

const URL& LogicDocumentation::marketingPage() {
    static const URL url = *URL::parse(std::string("https://") + marketingHost + "/logic-pro/");
    return url;
}

std::vector<URL> LogicDocumentation::links(std::string_view html, std::string_view pluginName) {
    // The lazy match ends at the first closing tag, and dotAll lets a link run over several lines.
    static const Regex anchor("<a\\b[^>]*>.*?</a>", Regex::caseInsensitive | Regex::dotAll);
    static const Regex tag("<[^>]+>");
    const std::string key = searchKey(pluginName);
    struct Link {
        URL url;
        int score;
    };
    std::vector<Link> found;
    std::set<std::string> taken;
    for (const auto& match : anchor.scan(html, std::numeric_limits<std::size_t>::max())) {
        const auto attrs = HTMLMedia::attributes(match.text());
        std::vector<std::string> labels;
        if (const auto* text = attribute(attrs, "data-ss-analytics-link-text"))
            labels.push_back(*text);
        // The visible text is scored beside the analytics label, and the better score counts.
        // Stripping the tags also handles links whose text is wrapped in further elements.
        labels.push_back(tag.replaceAll(match.text(), ""));
        std::optional<int> best;
        for (const auto& label : labels)
            if (auto score = labelScore(Plugin::normalized(HTMLMedia::decode(label)), key))
                best = best ? std::min(*best, *score) : *score;
        if (!best)
            continue;
        const std::string* target = attribute(attrs, "href");
        if (!target)
            target = attribute(attrs, "data-ss-analytics-link-url");
        if (!target)
            continue;
        // Relative targets are resolved against the entry page, whichever page the HTML came from.
        auto url = index().resolve(*target);
        if (!url || !isGuidePage(*url))
            continue;
        // An address is kept once, with the score of its first fitting link.
        if (taken.insert(url->text).second)
            found.push_back({std::move(*url), *best});
    }
    // The sort must be stable so that links with equal scores keep their order on the page.
    std::stable_sort(found.begin(), found.end(),
                     [](const Link& a, const Link& b) { return a.score < b.score; });
    std::vector<URL> out;
    for (std::size_t i = 0; i < found.size() && i < 6; ++i)
        out.push_back(found[i].url);
    return out;
}

std::vector<WebProduct> LogicDocumentation::figures(std::string_view html, const URL& source,
                                                    std::string_view pluginName) {
    if (!isGuidePage(source))
        return {};
    const std::string key = searchKey(pluginName);
    std::vector<WebProduct> out;
    for (const auto& tag : HTMLMedia::tags("img", html)) {
        const auto attrs = HTMLMedia::attributes(tag);
        const auto* altValue = attribute(attrs, "alt");
        const std::string alt = HTMLMedia::decode(altValue ? *altValue : "");
        // The alt text is the only tie between a picture and the plug-in, so an image without one
        // is passed over.
        if (!text::contains(Plugin::normalized(alt), key))
            continue;
        const std::string lowerAlt = text::lowercased(alt);
        bool excluded = false;
        // Alt texts with one of these words are taken to show a detail or a scheme instead of the
        // whole interface.
        for (std::string_view word :
             {"button", "control bar", "diagram", "signal flow", "section", "engine tabs"})
            excluded = excluded || text::contains(lowerAlt, word);
        if (excluded)
            continue;
        const auto* src = attribute(attrs, "src");
        if (!src)
            continue;
        auto url = source.resolve(*src);
        if (!url ||
            !(url->host == "help.apple.com" || url->host == guideHost || url->host == "cdsassets.apple.com"))
            continue;
        const auto* w = attribute(attrs, "width");
        const auto* h = attribute(attrs, "height");
        // A missing size counts as 0 and fails the minimum of 90 by 60, as does a size that is not
        // a plain number. An image of 640 by 60 passes, one of 640 by 59 does not.
        auto width = integer(w ? *w : "0");
        auto height = integer(h ? *h : "0");
        if (!width || *width < 90 || !height || *height < 60)
            continue;
        out.emplace_back(std::string(pluginName), std::nullopt, url->text, source.text, std::nullopt, false);
    }
    return out;
}

std::vector<WebProduct> LogicDocumentation::marketingFigures(std::string_view html, const URL& source,
                                                             std::string_view pluginName) {
    // The trailing slash in the prefix test keeps out sibling paths such as "/logic-pro-x".
    if (source.host != marketingHost ||
        !(source.path == "/logic-pro" || source.path.starts_with("/logic-pro/")))
        return {};
    const std::string key = searchKey(pluginName);
    std::vector<WebProduct> out;
    std::set<std::string> taken;
    for (const auto& tag : HTMLMedia::tags("img", html)) {
        const auto attrs = HTMLMedia::attributes(tag);
        const auto* alt = attribute(attrs, "alt");
        if (!text::contains(Plugin::normalized(alt ? *alt : ""), key))
            continue;
        const auto* src = attribute(attrs, "src");
        if (!src)
            continue;
        // Stricter than the guide figures in one way: the key must appear in the image's own path
        // as well as in its alt text. No size is asked for here.
        auto url = source.resolve(*src);
        if (!url || url->scheme != "https" ||
            !(url->host == marketingHost || url->host == "images.apple.com") ||
            !text::contains(Plugin::normalized(url->path), key))
            continue;
        if (!taken.insert(url->text).second)
            continue;
        out.emplace_back(std::string(pluginName), std::nullopt, url->text, source.text, std::nullopt, false);
    }
    return out;
}

ProductResearchResult LogicDocumentation::lookup(const Plugin& plugin, ResearchSession* session,
                                                 const WebAccess& access, std::stop_token stop) {
    // Read outside any handler, so a failure here ends the look-up with that error. This page only
    // supplies links; it is not searched for figures unless a link leads back to it.
    const auto entry = readPage(session, access, index(), false, false, stop);
    std::deque<URL> queue;
    for (auto& url : links(text::replacingInvalidUTF8(entry.data), plugin.name))
        queue.push_back(std::move(url));
    std::set<std::string> seen;
    ProductResearchResult result;
    const auto hasPicture = [&] {
        return std::any_of(result.products.begin(), result.products.end(),
                           [](const WebProduct& p) { return p.imageURL.has_value(); });
    };
    // The limit counts pages recorded as checked, not attempts, so a page that ended up on another
    // host uses up none of the 8.
    while (result.checkedPages.size() < 8 && !queue.empty()) {
        URL url = queue.front();
        queue.pop_front();
        if (!seen.insert(url.text).second)
            continue;
        if (stop.stop_requested())
            throw platform::Cancelled();
        auto page = readPage(session, access, url, false, false, stop);
        // Queued addresses are all on the guide host, so this catches a read that ended somewhere
        // else.
        if (page.url.host != guideHost)
            continue;
        result.checkedPages.push_back(url.text);
        const std::string text = text::replacingInvalidUTF8(page.data);
        for (auto& figure : figures(text, url, plugin.name))
            result.products.push_back(std::move(figure));
        // New links go to the back of the queue, which keeps the walk breadth first. Checking both
        // sets avoids queueing a page twice.
        for (auto& next : links(text, plugin.name))
            if (!seen.contains(next.text) && std::find(queue.begin(), queue.end(), next) == queue.end())
                queue.push_back(std::move(next));
        // Parsed products count only for their text. They take the plug-in's name and lose any
        // price or free mark, in line with the note that these effects have no price of their own.
        for (auto& parsed : ProductPage::parse(text, url, plugin.name)) {
            if (!parsed.summary)
                continue;
            parsed.name = plugin.name;
            parsed.price.reset();
            parsed.isFree = false;
            result.products.push_back(std::move(parsed));
        }
        // Checked after the whole page is handled, so the texts beside the first picture are kept
        // too.
        if (hasPicture())
            break;
    }
    if (!hasPicture()) {
        try {
            auto page = readPage(session, access, marketingPage(), false, false, stop);
            result.checkedPages.push_back(marketingPage().text);
            for (auto& figure :
                 marketingFigures(text::replacingInvalidUTF8(page.data), marketingPage(), plugin.name))
                result.products.push_back(std::move(figure));
        } catch (const platform::Cancelled&) {
            // Caught apart from other errors so that a cancelled read stops the look-up instead of
            // passing as a missing marketing page.
            throw platform::Cancelled();
        } catch (const std::exception&) {
            // What the guide gave stands without the marketing page.
        }
    }
    result.notes.push_back(note);
    return result;
}

// Judges by the page the picture was taken from, not by the picture itself. The plug-in must have
// the Logic format and that page must be on the guide host; a missing or unreadable page address
// gives false.
bool LogicDocumentation::isLegacyHeader(const Plugin& plugin, const PluginDetails& details) {
    const auto formats = plugin.formats();
    if (std::find(formats.begin(), formats.end(), PluginFormat::logic) == formats.end())
        return false;
    if (!details.imagePageSource)
        return false;
    auto url = URL::parse(*details.imagePageSource);
    if (!url || url->host != guideHost)
        return false;
    if (plugin.name == "Retro Synth")
        return text::contains(url->path, "retro-synth-overview");
    if (plugin.name == "Vintage B3")
        return text::contains(url->path, "vintage-b3-overview");
    return false;
}

} // namespace qel
