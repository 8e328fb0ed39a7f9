#include "PluginCore/Web/WavesPublishedProducts.h"

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Json.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/HTMLMedia.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>
#include <set>

namespace qel {

namespace {

bool isWavesHost(const URL& url) {
    const std::string host = url.host.value_or("");
    return host == "waves.com" || host == WavesPublishedProducts::siteHost;
}

const json::Value* member(const json::Value& object, std::string_view key) {
    return HTMLMedia::member(object, key);
}

std::optional<std::string> stringMember(const json::Value& object, std::string_view key) {
    return HTMLMedia::textMember(object, key);
}

std::optional<Money> price(const json::Value& entry) {
    const std::string currency = stringMember(entry, "priceCurrency").value_or("USD");
    const std::string item = text::lowercased(stringMember(entry, "skuName").value_or(""));
    const auto* enabled = member(entry, "skuEnabled");
    if (!enabled || !enabled->isBool() || !enabled->asBool())
        return std::nullopt;
    if (const auto* options = member(entry, "isProductOptions");
        options && options->isBool() && options->asBool())
        return std::nullopt;
    if (const auto* parent = member(entry, "skuParentSKUID");
        parent && parent->isNumber() && parent->asNumber().isInteger) {
        auto value = Decimal::parse(parent->asNumber().text);
        if (value && !value->isZero())
            return std::nullopt;
    }
    for (std::string_view word : {"upgrade", "subscription", "monthly", "annual"})
        if (text::contains(item, word))
            return std::nullopt;
    const auto* amount = member(entry, "skuPrice");
    if (!amount || !amount->isNumber() || !(amount->asDouble() > 0))
        return std::nullopt;
    const std::string code = text::uppercased(currency);
    if (!Money::commonCurrencyCodes().contains(code))
        return std::nullopt;
    auto decimal = Decimal::parse(amount->asNumber().text);
    if (!decimal)
        return std::nullopt;
    return Money(*decimal, code);
}

// Thumbnails resolve against the page's image host when it names the maker's own media server.
URL imageBase(std::string_view html, const URL& source) {
    for (const auto& tag : HTMLMedia::tags("meta", html)) {
        const auto attrs = HTMLMedia::attributes(tag);
        auto property = attrs.find("property");
        if (property == attrs.end() || property->second != "ix:host")
            continue;
        auto content = attrs.find("content");
        if (content != attrs.end() && (content->second == WavesPublishedProducts::mediaHost ||
                                       content->second == WavesPublishedProducts::siteHost))
            if (auto base = URL::parse("https://" + content->second))
                return *base;
        return source;
    }
    return source;
}

} // namespace

std::vector<WebProduct> WavesPublishedProducts::products(std::string_view html, const URL& source,
                                                         std::string_view expectedName) {
    if (!isWavesHost(source))
        return {};
    const std::string key = Plugin::normalized(expectedName);
    if (text::graphemeCount(key) < 3)
        return {};
    static const Regex catalogue(
        "(?is)<div\\b(?=[^>]*\\bid\\s*=\\s*(?:[\"'](?:list-data|efs-data)[\"']|(?:list-data|"
        "efs-data)(?=\\s|>)))[^>]*>(.*?)</div\\s*>");
    std::vector<WebProduct> result;
    std::set<std::string> accepted;
    std::optional<URL> base;
    for (const auto& match : catalogue.scan(html, 4)) {
        const std::string data = HTMLMedia::decode(*match.group(1));
        if (data.size() >= 3'000'000)
            continue;
        std::optional<json::Value> parsed;
        try {
            parsed = json::parse(data, json::DuplicateKeys::keepLast);
        } catch (const json::JsonError&) {
            continue;
        }
        if (!parsed->isArray())
            continue;
        const auto& entries = parsed->asArray();
        if (!std::all_of(entries.begin(), entries.end(), [](const json::Value& v) { return v.isObject(); }))
            continue;
        for (std::size_t i = 0; i < entries.size() && i < 1500; ++i) {
            const auto& entry = entries[i];
            auto documentName = stringMember(entry, "documentName");
            auto documentPath = stringMember(entry, "documentUrlPath");
            if (!documentName || !documentPath)
                continue;
            auto page = source.resolve(*documentPath);
            if (!page || !ProductPage::sameSite(*page, source) || !page->path.starts_with("/plugins/"))
                continue;
            if (ProductPage::conflictsWithEdition(page->path, expectedName))
                continue;
            if (Plugin::normalized(*documentName) != key &&
                Plugin::normalized(page->lastPathComponent()) != key)
                continue;
            if (!accepted.insert(page->text).second)
                continue;
            std::optional<std::string> thumbnail;
            if (auto thumb = stringMember(entry, "thumb")) {
                if (!base)
                    base = imageBase(html, source);
                if (auto resolved = base->resolve(*thumb))
                    if (auto checked = ProductPage::publicURL(resolved->text))
                        thumbnail = checked->text;
            }
            std::optional<std::string> summary;
            if (auto description = stringMember(entry, "documentPageDescription"))
                summary = text::graphemePrefix(HTMLMedia::decode(*description), 900);
            result.emplace_back(std::string(expectedName), price(entry), thumbnail, page->text, summary,
                                false);
        }
    }
    return result;
}

std::vector<URL> WavesPublishedProducts::links(std::string_view html, const URL& source,
                                               std::string_view productName) {
    std::vector<URL> out;
    for (const auto& product : products(html, source, productName))
        if (auto url = ProductPage::publicURL(product.source))
            out.push_back(std::move(*url));
    return out;
}

} // namespace qel
