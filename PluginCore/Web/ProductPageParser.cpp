/*
 * Turns the HTML of a product page into WebProduct records: prices, picture suggestions and a
 * description. parse first rejects pages whose title names another edition or version, then
 * appends records from one source after another: WavesPublishedProducts and AIRProductCards,
 * JSON-LD, meta tags, ranked pictures, catalogue articles and descriptive text. The order matters,
 * because the general meta tags are consulted only while nothing has been found and because the
 * first of several records with the same id is kept. Without any price the list is finally sorted
 * by picture rank. fetch adds the address check, the request and the errors.
 */
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/AIRProductCards.h"
#include "PluginCore/Web/HTMLMedia.h"
#include "PluginCore/Web/PageError.h"
#include "PluginCore/Web/ProductPage.h"
#include "PluginCore/Web/WavesPublishedProducts.h"

#include <algorithm>
#include <limits>
#include <set>

namespace qel {

namespace {

// Appended to the name of records that only propose a picture and carry no price.
constexpr const char* suggestionSuffix = " · Bildvorschlag";
// Scan limit for patterns whose matches are not capped.
constexpr std::size_t anyNumber = std::numeric_limits<std::size_t>::max();

const Regex& titlePattern() {
    static const Regex pattern("(?is)<title[^>]*>([^<]+)</title>");
    return pattern;
}

std::optional<std::string> pageTitle(std::string_view html) {
    if (auto match = titlePattern().scanFirst(html))
        return match->group(1);
    return std::nullopt;
}

std::optional<std::string> entry(const std::map<std::string, std::string>& meta, const char* key) {
    auto it = meta.find(key);
    if (it == meta.end())
        return std::nullopt;
    return it->second;
}

// The comma fold runs left to right, so the order of the keys is their priority. A key that is
// present but empty still ends the search.
template <typename... Keys>
std::optional<std::string> firstEntry(const std::map<std::string, std::string>& meta, Keys... keys) {
    std::optional<std::string> found;
    ((found = found ? found : entry(meta, keys)), ...);
    return found;
}

// The picture rule: resolved against the page and public, else none.
std::optional<std::string> picture(const URL& source, const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    // A relative address becomes absolute first, because publicURL accepts only full https
    // addresses.
    auto url = source.resolve(*text);
    if (!url)
        return std::nullopt;
    auto checked = ProductPage::publicURL(url->text);
    if (!checked)
        return std::nullopt;
    return checked->text;
}

const json::Value* member(const json::Value& object, std::string_view key) {
    return HTMLMedia::member(object, key);
}

std::optional<std::string> stringMember(const json::Value& object, std::string_view key) {
    return HTMLMedia::textMember(object, key);
}

// A missing or unusable @type comes back as one empty text, which equals no wanted type, so
// callers need no separate case. An array keeps just its texts.
std::vector<std::string> types(const json::Value& object) {
    const auto* type = member(object, "@type");
    if (!type)
        return {""};
    if (type->isString())
        return {type->asString()};
    if (type->isArray()) {
        std::vector<std::string> out;
        for (const auto& t : type->asArray())
            if (t.isString())
                out.push_back(t.asString());
        return out;
    }
    return {""};
}

// Walks nested arrays, @graph and mainEntity and gathers the objects typed as products; other
// members are not followed. The pointers refer into the parsed value, which must stay in place
// while they are used.
void collectNodes(const json::Value& value, std::vector<const json::Value*>& nodes) {
    if (value.isArray()) {
        for (const auto& element : value.asArray())
            collectNodes(element, nodes);
        return;
    }
    if (!value.isObject())
        return;
    for (const auto& type : types(value))
        if (type == "Product" || type == "SoftwareApplication") {
            // Stops at the first fitting type, so an object typed as both is gathered once.
            nodes.push_back(&value);
            break;
        }
    if (const auto* graph = member(value, "@graph"))
        collectNodes(*graph, nodes);
    if (const auto* mainEntity = member(value, "mainEntity"))
        collectNodes(*mainEntity, nodes);
}

// A JSON price: a text unchanged, a number as its decimal text.
std::optional<std::string> priceText(const json::Value* value) {
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->asString();
    if (value->isNumber()) {
        // Integers take the stored text and so skip the conversion to double.
        if (value->asNumber().isInteger)
            return value->asNumber().text;
        return json::numberText(value->asDouble());
    }
    return std::nullopt;
}

std::optional<std::string> imageText(const json::Value* value) {
    if (!value)
        return std::nullopt;
    if (value->isString())
        return value->asString();
    // An image object gives its url; a number, array or null is no object and so gives nothing.
    return stringMember(*value, "url");
}

std::string stripped(const Regex& tag, std::string_view html, std::string_view replacement) {
    return tag.replaceAll(html, replacement);
}

// Each accepted node gives one record per priced offer, or one without a price when no offer is
// usable, followed by suggestions for its further pictures. With an expected name, nodes that name
// something else are skipped.
void appendStructured(const std::vector<const json::Value*>& nodes,
                      const std::map<std::string, std::string>& meta, const URL& source,
                      const std::optional<std::string>& expected, std::vector<WebProduct>& result) {
    for (const auto* node : nodes) {
        auto name = stringMember(*node, "name");
        if (!name || name->empty())
            continue;
        if (expected && !ProductPage::matchesProduct(*name, *expected))
            continue;
        const json::Value* image = member(*node, "image");
        // A list lends its first entry as the main picture, an empty list none.
        const json::Value* first =
            image && image->isArray() ? (image->asArray().empty() ? nullptr : &image->asArray()[0]) : image;
        std::optional<std::string> pictureText = imageText(first);
        // The page-wide picture serves a node without its own only when it is the single product
        // node; among several it would be unclear which one it shows.
        if (!pictureText && nodes.size() == 1)
            pictureText = firstEntry(meta, "og:image", "og:image:url", "twitter:image");
        const auto mainPicture = picture(source, pictureText);

        std::vector<const json::Value*> offers;
        if (const auto* o = member(*node, "offers")) {
            if (o->isArray()) {
                for (const auto& offer : o->asArray())
                    if (offer.isObject())
                        offers.push_back(&offer);
            } else if (o->isObject())
                offers.push_back(o);
        }
        bool priced = false;
        for (const auto* offer : offers) {
            // An AggregateOffer describes a price range over several offers, not one price to
            // record.
            if (auto type = stringMember(*offer, "@type"); type == "AggregateOffer")
                continue;
            const json::Value* spec = member(*offer, "priceSpecification");
            if (spec && !spec->isObject())
                spec = nullptr;
            const json::Value* price = member(*offer, "price");
            // priceSpecification fills in a missing price, and further down a missing currency,
            // each on its own; values on the offer itself come first.
            if (!price && spec)
                price = member(*spec, "price");
            auto amount = priceText(price);
            if (!amount)
                continue;
            auto currency = stringMember(*offer, "priceCurrency");
            if (!currency && spec)
                currency = stringMember(*spec, "priceCurrency");
            if (!currency)
                continue;
            auto money = Money::parse(*amount, *currency);
            if (!money)
                continue;
            result.emplace_back(*name, money, mainPicture, source.text, std::nullopt, false);
            priced = true;
        }
        if (!priced)
            result.emplace_back(*name, std::nullopt, mainPicture, source.text, std::nullopt, false);

        if (image && image->isArray()) {
            const auto& list = image->asArray();
            // Entry 0 is already the main picture; the bound leaves at most seven suggestions per
            // node.
            for (std::size_t i = 1; i < list.size() && i < 8; ++i) {
                auto text = imageText(&list[i]);
                if (!text)
                    continue;
                auto resolved = source.resolve(*text);
                if (!resolved || !ProductPage::publicURL(resolved->text))
                    continue;
                // Without an expected name the node's own name supplies the version to compare.
                if (ProductPage::conflictsWithVersion(expected.value_or(*name), *resolved))
                    continue;
                result.emplace_back(*name + suggestionSuffix, std::nullopt, resolved->text, source.text,
                                    std::nullopt, false);
            }
        }
    }
}

// Counts without overlap, moving on by the needle's length, so the needle must not be empty or the
// loop would stand still.
std::size_t occurrences(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

} // namespace

std::optional<std::string> ProductPage::firstMatch(std::string_view pattern, std::string_view text) {
    auto regex = Regex::compile(pattern);
    if (!regex)
        return std::nullopt;
    auto match = regex->scanFirst(text);
    if (!match)
        return std::nullopt;
    return match->group(1);
}

std::map<std::string, std::string> ProductPage::metadata(std::string_view html) {
    std::map<std::string, std::string> meta;
    for (const auto& tag : HTMLMedia::tags("meta", html)) {
        const auto attrs = HTMLMedia::attributes(tag);
        const std::string* key = nullptr;
        // The first attribute present decides, so a tag with both property and name is filed under
        // its property alone.
        for (const char* name : {"property", "name", "itemprop"})
            if (auto it = attrs.find(name); it != attrs.end()) {
                key = &it->second;
                break;
            }
        if (!key)
            continue;
        auto content = attrs.find("content");
        if (content == attrs.end())
            continue;
        meta[text::lowercased(*key)] = content->second;
    }
    return meta;
}

bool ProductPage::isExplicitlyFree(std::string_view input) {
    std::string lower = text::lowercased(input);
    // Non-breaking hyphens become plain ones so that "plug-in" meets the phrases below in either
    // spelling; the replacement holds none itself, so the loop ends.
    for (std::size_t at; (at = lower.find("\u2011")) != std::string::npos;)
        lower.replace(at, std::string_view("\u2011").size(), "-");
    // A trial phrase outweighs everything: a text that says both "free trial" and "is a free
    // plugin" does not count as free.
    for (std::string_view phrase : {"free trial", "kostenlos testen"})
        if (text::contains(lower, phrase))
            return false;
    for (std::string_view phrase :
         {"is a free plug-in", "is a free plugin", "is a free spectrum analyzer", "is freeware",
          "ist ein kostenloses plugin", "ist ein kostenloses plug-in"})
        if (text::contains(lower, phrase))
            return true;
    return false;
}

std::vector<WebProduct> ProductPage::cataloguePrices(std::string_view html, const URL& source,
                                                     const std::optional<std::string>& expectedName) {
    if (!expectedName)
        return {};
    static const Regex articles("(?is)<article\\b[^>]*>(.*?)</article\\s*>");
    static const Regex heading("(?is)<h[23]\\b[^>]*>(.*?)</h[23]>");
    static const Regex priceBox(
        "(?is)<span\\b[^>]*class\\s*=\\s*[\"'][^\"']*shop-price[^\"']*[\"'][^>]*>\\s*(.*?)\\s*</span>");
    static const Regex tag("<[^>]*>");
    std::vector<WebProduct> result;
    // Reads at most 200 articles; each needs a heading that matches the expected name before its
    // price is looked at.
    for (const auto& article : articles.scan(html, 200)) {
        const std::string body = *article.group(1);
        auto title = heading.scanFirst(body);
        if (!title)
            continue;
        const std::string name = text::trimmed(HTMLMedia::decode(stripped(tag, *title->group(1), "")));
        if (!matchesProduct(name, *expectedName))
            continue;
        std::vector<std::string> boxes;
        for (const auto& box : priceBox.scan(body, anyNumber))
            boxes.push_back(HTMLMedia::decode(*box.group(1)));
        // The first box must hold the currency mark and the second the amount, as in "€" and
        // "49.00". With any other number of boxes it is unclear which amount applies, so the
        // article gives nothing.
        if (boxes.size() != 2)
            continue;
        static const std::pair<std::string_view, std::string_view> marks[] = {
            {"€", "EUR"}, {"£", "GBP"}, {"CHF", "CHF"}, {"EUR", "EUR"}, {"USD", "USD"}};
        std::optional<std::string_view> currency;
        // The mark has to be the whole box text; "€ 49" finds no currency.
        for (const auto& [mark, code] : marks)
            if (boxes[0] == mark)
                currency = code;
        if (!currency)
            continue;
        auto money = Money::parse(boxes[1], *currency);
        if (!money)
            continue;
        result.emplace_back(name, money, std::nullopt, source.text, std::nullopt, false);
    }
    return result;
}

std::optional<std::string> ProductPage::namedProductParagraph(std::string_view html, std::string_view name) {
    const std::string key = Plugin::normalized(name);
    // Normalised text has no word borders, so a very short key such as "eq3" could turn up across
    // unrelated words.
    if (text::graphemeCount(key) < 4)
        return std::nullopt;
    static const Regex mainContent("(?is)<(?:main|article)\\b[^>]*>(.*?)</(?:main|article)\\s*>");
    static const Regex paragraphs("(?is)<p\\b[^>]*>(.*?)</p\\s*>");
    static const Regex tag("<[^>]+>");
    static const Regex blank("\\s+");
    std::string scope;
    // Only the first main or article element is searched, up to the first closing tag of either
    // kind; the whole page serves when there is none.
    if (auto main = mainContent.scanFirst(html))
        scope = *main->group(1);
    else
        scope = std::string(html);
    for (const auto& paragraph : paragraphs.scan(scope, 150)) {
        const std::string body = *paragraph.group(1);
        // Removing tags would leave the script or style source behind as text.
        if (text::contains(body, "<script") || text::contains(body, "<style"))
            continue;
        // Tags turn into spaces so that the words on both sides stay apart. Decoding follows the
        // stripping, so an escaped "&lt;" stays text instead of opening a tag that would be
        // removed; runs of blanks collapse last.
        const std::string clean =
            text::trimmed(blank.replaceAll(HTMLMedia::decode(stripped(tag, body, " ")), " "));
        const std::size_t length = text::graphemeCount(clean);
        // Length is measured after cleaning; a paragraph of 1000 characters passes and is cut to
        // 900 on return.
        if (length < 80 || length > 1200)
            continue;
        if (!text::contains(Plugin::normalized(clean), key))
            continue;
        const std::string lower = text::lowercased(clean);
        bool rejected = false;
        for (std::string_view word : {"cookie", "newsletter", "privacy policy", "sign up", "shopping cart"})
            rejected = rejected || text::contains(lower, word);
        if (rejected)
            continue;
        return text::graphemePrefix(clean, 900);
    }
    return std::nullopt;
}

std::vector<WebProduct> ProductPage::parse(std::string_view html, const URL& source,
                                           const std::optional<std::string>& expectedName) {
    const auto meta = metadata(html);
    const auto title = pageTitle(html);
    // og:title goes before the title element. A page with neither gives an empty text, which
    // conflicts with nothing and lets the page through.
    const std::string titleText = entry(meta, "og:title").value_or(title.value_or(""));
    if (expectedName && (conflictsWithEdition(titleText, *expectedName) ||
                         conflictsWithVersionInPath(*expectedName, titleText)))
        return {};

    std::vector<WebProduct> result;
    if (expectedName) {
        // These records come first, so they win over later ones with the same id, and a single one
        // of them switches off the meta fallback below.
        for (auto& p : WavesPublishedProducts::products(html, source, *expectedName))
            result.push_back(std::move(p));
        for (auto& p : AIRProductCards::products(html, source, *expectedName))
            result.push_back(std::move(p));
    }

    // The type may be quoted or bare; the lookahead makes a bare value end at a blank or at the
    // end of the tag.
    static const Regex jsonLD(
        "(?is)<script\\b[^>]*\\btype\\s*=\\s*(?:[\"']application/ld\\+json[\"']|application/"
        "ld\\+json(?=\\s|>))[^>]*>(.*?)</script\\s*>");
    std::vector<json::Value> blocks;
    // Blocks that do not parse are skipped, so one broken script does not cost the others.
    for (const auto& match : jsonLD.scan(html, anyNumber))
        if (auto parsed = HTMLMedia::parseJSON(*match.group(1)))
            blocks.push_back(std::move(*parsed));
    // Pointers are gathered only after the last block is in place, since a growing vector moves
    // its elements and would leave them dangling.
    std::vector<const json::Value*> nodes;
    for (const auto& block : blocks)
        collectNodes(block, nodes);
    appendStructured(nodes, meta, source, expectedName, result);

    // These tags describe the page as a whole, so they speak only when no source above gave a
    // record. A name alone is not enough: it takes a picture or a price as well.
    if (result.empty()) {
        auto name = firstEntry(meta, "og:title", "twitter:title");
        if (!name)
            name = title;
        if (name && !name->empty() && (!expectedName || matchesProduct(*name, *expectedName))) {
            auto image = picture(source, firstEntry(meta, "og:image", "og:image:secure_url", "og:image:url",
                                                    "twitter:image", "twitter:image:src"));
            std::optional<Money> price;
            if (auto amount = firstEntry(meta, "product:price:amount", "og:price:amount"))
                if (auto currency = firstEntry(meta, "product:price:currency", "og:price:currency"))
                    price = Money::parse(*amount, *currency);
            if (image || price)
                result.emplace_back(*name, price, image, source.text, std::nullopt, false);
        }
    }

    // The map keeps a single price for the whole page, so it can be tied to a product only when
    // the page mentions the type once. This step runs even when records exist already.
    if (occurrences(html, "schema.org/Product") == 1) {
        auto amount = entry(meta, "price");
        // metadata lower-cases its keys, so an itemprop "priceCurrency" is found under this
        // spelling.
        auto currency = entry(meta, "pricecurrency");
        if (amount && currency)
            if (auto money = Money::parse(*amount, *currency))
                if (auto name = firstEntry(meta, "og:title", "name"))
                    if (!expectedName || matchesProduct(*name, *expectedName))
                        result.emplace_back(*name, money, std::nullopt, source.text, std::nullopt, false);
    }

    // The label on records prefers the page's own title and falls back to the expected name.
    const std::string pageName =
        entry(meta, "og:title").value_or(title.value_or(expectedName.value_or("Produktseite")));
    // Ranking puts the expected name first instead, because that is what the pictures have to
    // match.
    const std::string rankingName =
        expectedName.value_or(entry(meta, "og:title").value_or(title.value_or("Produktseite")));

    const auto ranked = rankedImages(html, source, rankingName);
    // Pictures that already belong to a record are not offered again.
    std::set<std::string> used;
    for (const auto& product : result)
        if (product.imageURL)
            used.insert(*product.imageURL);
    // The limit counts ranks, not additions: if two of the first eight are in use, six suggestions
    // follow.
    for (std::size_t i = 0; i < ranked.size() && i < 8; ++i)
        if (!used.contains(ranked[i]))
            result.emplace_back(pageName + suggestionSuffix, std::nullopt, ranked[i], source.text,
                                std::nullopt, false);

    for (auto& p : cataloguePrices(html, source, expectedName))
        result.push_back(std::move(p));

    std::optional<std::string> description;
    std::string recordName;
    // Remembers where the text comes from: a paragraph has named the product already, a meta
    // description has not and must pass the title test below.
    bool fromMeta = false;
    if (expectedName)
        if (auto paragraph = namedProductParagraph(html, *expectedName)) {
            description = paragraph;
            recordName = *expectedName;
        }
    if (!description) {
        description = firstEntry(meta, "description", "og:description");
        recordName = pageName;
        fromMeta = true;
    }
    // With an expected name, a meta description is used only if the page title fits, "Comp" being
    // enough for "Comp 3". Without one, any non-empty description is taken.
    if (description && !description->empty() &&
        !(fromMeta && expectedName && !summaryMatches(pageName, *expectedName)))
        result.emplace_back(recordName, std::nullopt, std::nullopt, source.text,
                            text::graphemePrefix(HTMLMedia::decode(*description), 1000),
                            isExplicitlyFree(*description));

    std::vector<WebProduct> kept;
    std::set<std::string> seen;
    for (auto& product : result) {
        // Applies the version rule to the pictures of all sources, also where the source did not
        // check them itself; the whole record goes.
        if (expectedName && product.imageURL)
            if (auto url = URL::parse(*product.imageURL); url && conflictsWithVersion(*expectedName, *url))
                continue;
        // The first record with an id stays, so the order in which the sources were appended is
        // their priority.
        if (!seen.insert(product.id()).second)
            continue;
        kept.push_back(std::move(product));
    }

    // With a price in the list the source order stands; otherwise the best picture leads.
    const bool anyPrice = std::any_of(kept.begin(), kept.end(), [](const WebProduct& p) { return p.price; });
    if (!anyPrice && !ranked.empty()) {
        const auto position = [&](const WebProduct& p) {
            // No picture and a picture outside the ranking both give ranked.size(), so they go
            // last and the stable sort keeps their order. With three ranked pictures the positions
            // run from 0 to 2, and 3 marks the rest.
            if (!p.imageURL)
                return ranked.size();
            auto it = std::find(ranked.begin(), ranked.end(), *p.imageURL);
            return static_cast<std::size_t>(it - ranked.begin());
        };
        std::stable_sort(kept.begin(), kept.end(),
                         [&](const WebProduct& a, const WebProduct& b) { return position(a) < position(b); });
    }
    return kept;
}

std::vector<WebProduct> ProductPage::fetch(std::string_view address,
                                           const std::optional<std::string>& expectedName,
                                           const WebAccess& access, std::stop_token stop) {
    auto url = publicURL(address);
    if (!url)
        throw PageError(PageError::Kind::invalidURL);
    // The flags ask for a page rather than a picture and admit neither XML nor scripts.
    auto response = request(*url, false, false, false, access, std::move(stop));
    // Invalid bytes end here as a response error before they reach the parser.
    if (!text::isValidUTF8(response.data))
        throw PageError(PageError::Kind::response);
    // Passes the address after redirects, so relative picture paths resolve against the page that
    // was really delivered.
    auto products = parse(response.data, response.url, expectedName);
    // parse reports a rejected or unreadable page as an empty list; here that becomes an error, so
    // a caller gets at least one record.
    if (products.empty())
        throw PageError(PageError::Kind::noProduct);
    return products;
}

} // namespace qel
