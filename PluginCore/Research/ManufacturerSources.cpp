/*
 * Maps the many spellings of a maker to one key, and that key to a display name and a web site,
 * then rates how well a link fits a product. Most lookups run through canonicalKey, which
 * normalises a name and resolves its alias before a table is asked. The site rows are the single
 * source for both the address table and the host comparison. The tables are built on first use and
 * not changed afterwards, so references and pointers into them can be handed out.
 */
#include "PluginCore/Research/ManufacturerSources.h"

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/IcuStrings.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>
#include <array>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// The key must be in the form canonicalKey yields, and the path must start with "/", because
// address joins host and path without a separator.
struct SiteRow {
    const char* key;
    const char* host;
    const char* path;
};

// Host and path are kept apart so that the same-site test of two table entries needs no parsing.
const std::vector<SiteRow>& siteRows() {
    // Several keys may share one host, as the first three rows do; such makers then never count as
    // explicitly different.
    static const std::vector<SiteRow> rows{
        {"avid", "www.avid.com", "/plugins"},
        {"digidesign", "www.avid.com", "/plugins"},
        {"bombfactory", "www.avid.com", "/plugins"},
        {"bluecataudio", "www.bluecataudio.com", "/Products/"},
        {"ikmultimedia", "www.ikmultimedia.com", "/products/"},
        {"hofa", "hofa-plugins.de", "/en/"},
        {"waves", "www.waves.com", "/plugins"},
        {"apple", "support.apple.com", "/"},
        {"applelogicpro", "support.apple.com", "/guide/logicpro/welcome/mac"},
        {"lindellaudio", "www.plugin-alliance.com", "/"},
        {"pluginalliance", "www.plugin-alliance.com", "/"},
        {"mcdsp", "www.mcdsp.com", "/"},
        {"presonus", "www.presonus.com", "/"},
        {"nembriniaudio", "www.nembriniaudio.com", "/"},
        {"voxengo", "www.voxengo.com", "/"},
        {"audiobrewers", "www.audiobrewers.com", "/"},
        {"blacksaudio", "www.blacksaltaudio.com", "/"},
        {"sonimus", "sonimus.com", "/"},
        {"fabfilter", "www.fabfilter.com", "/"},
        {"arturia", "www.arturia.com", "/"},
        {"soundtoys", "www.soundtoys.com", "/"},
        {"valhalla", "valhalladsp.com", "/"},
        {"uhe", "u-he.com", "/"},
        {"nativeinstruments", "www.native-instruments.com", "/"},
        {"tal", "tal-software.com", "/"},
        {"lewitt", "www.lewitt-audio.com", "/"},
        {"beyerdynamic", "www.beyerdynamic.com", "/"},
        {"samplab", "samplab.com", "/"},
        {"supertone", "supertone.ai", "/"},
        {"izotope", "www.izotope.com", "/"},
        {"vochlea", "vochlea.com", "/"},
        {"acondigital", "acondigital.com", "/"},
        {"a1audio", "www.a1audio.de", "/"},
        {"schulzaudio", "www.schulz-audio.de", "/"},
        {"adptraudio", "www.adptraudio.com", "/"},
        {"meldaproduction", "www.meldaproduction.com", "/"},
        {"acusticaaudio", "www.acustica-audio.com", "/"},
        {"airmusictech", "www.airmusictech.com", "/"},
        {"akaipro", "www.akaipro.com", "/"},
        {"universalaudio", "www.uaudio.com", "/"},
        {"softube", "www.softube.com", "/"},
        {"antarestech", "www.antarestech.com", "/"},
    };
    return rows;
}

// Linear search by exact key, null when there is no row. The pointer refers to the static table,
// so callers must not free it and may keep it.
const SiteRow* siteRow(std::string_view key) {
    for (const auto& row : siteRows())
        if (key == row.key)
            return &row;
    return nullptr;
}

std::string address(std::string_view host, std::string_view path) {
    return "https://" + std::string(host) + std::string(path);
}

using icu_strings::codePointAt;
using icu_strings::lastCodePoint;

// ICU uses a negative value for "no code point"; it counts as no digit here and does not reach
// u_isdigit.
bool isDigit(UChar32 c) {
    return c >= 0 && u_isdigit(c);
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text::contains(text, w); });
}

// The address's last path component as file-system paths have it: trailing slashes do not count.
std::string lastPathComponent(std::string_view path) {
    // "/products/delay/" gives "delay". Stopping at one character keeps the root path as "/", and
    // a path without a slash is returned whole.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return "/";
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

// Alias spellings must be stored normalised, because canonicalKey searches with the normalised
// name; an entry with capitals or spaces would not be found.
const Table& ManufacturerSources::aliases() {
    // Never destroyed: workers still classifying while the process exits must not read a freed table.
    static const Table& table = *new Table{
        {"acon", "acondigital"},
        {"acondigitalas", "acondigital"},
        {"a1audiode", "a1audio"},
        {"adptr", "adptraudio"},
        {"acustica", "acusticaaudio"},
        {"acusticaudio", "acusticaaudio"},
        {"acusticaaudiosrl", "acusticaaudio"},
        {"acusticaudiosrl", "acusticaaudio"},
        {"airmusictechnology", "airmusictech"},
        {"air", "airmusictech"},
        {"wizoo", "airmusictech"},
        {"akaiprofessional", "akaipro"},
        {"uaudio", "universalaudio"},
        {"uad", "universalaudio"},
        {"nativeinstrumentsgmbh", "nativeinstruments"},
        {"meldaproductionas", "meldaproduction"},
        {"valhalladsp", "valhalla"},
        {"talsoftware", "tal"},
        {"antares", "antarestech"},
        {"antarestaudiotechnologies", "antarestech"},
        {"softubeab", "softube"},
        {"wavesaudio", "waves"},
    };
    return table;
}

// Joins each site row into one address. Should a key stand twice, emplace keeps the first row,
// which is also the one siteRow returns.
const Table& ManufacturerSources::sites() {
    static const Table& table = *new Table([] {
        Table t;
        for (const auto& row : siteRows())
            t.emplace(row.key, address(row.host, row.path));
        return t;
    }());
    return table;
}

// Two keys may share a spelling, so a display name does not lead back to one key. Makers without
// an entry keep the spelling the caller passed.
const Table& ManufacturerSources::displayNames() {
    static const Table& table = *new Table{
        {"mcdsp", "McDSP"},
        {"avid", "Avid"},
        {"digidesign", "Avid"},
        {"bluecataudio", "Blue Cat Audio"},
        {"ikmultimedia", "IK Multimedia"},
        {"meldaproduction", "MeldaProduction"},
        {"hofa", "HOFA"},
        {"presonus", "PreSonus"},
        {"acusticaaudio", "Acustica Audio"},
        {"a1audio", "A1Audio"},
        {"schulzaudio", "Schulz Audio"},
        {"acondigital", "Acon Digital"},
        {"adptraudio", "ADPTR Audio"},
        {"airmusictech", "AIR Music Technology"},
        {"universalaudio", "Universal Audio"},
    };
    return table;
}

// A name without an alias comes back merely normalised, so the result is not proof that the maker
// is in a table.
std::string ManufacturerSources::canonicalKey(std::string_view manufacturer) {
    std::string key = Plugin::normalized(manufacturer);
    const auto& table = aliases();
    auto it = table.find(key);
    return it == table.end() ? key : it->second;
}

std::string ManufacturerSources::canonicalName(std::string_view manufacturer) {
    const auto& table = displayNames();
    auto it = table.find(canonicalKey(manufacturer));
    return it == table.end() ? std::string(manufacturer) : it->second;
}

// An alias and its target give the same list, because the name is resolved before the aliases are
// collected.
std::vector<std::string> ManufacturerSources::equivalentKeys(std::string_view manufacturer) {
    std::string key = canonicalKey(manufacturer);
    if (key.empty())
        return {};
    std::vector<std::string> keys{key};
    // Skipping an alias equal to the key keeps the key from appearing twice. The final sort is
    // needed because the key was put in front of the already ordered aliases.
    for (const auto& [alias, target] : aliases())
        if (target == key && alias != key)
            keys.push_back(alias);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Looks up the key as given and resolves no alias, so callers pass a canonicalKey result. The
// table's transparent comparison allows the search without building a string.
std::optional<std::string> ManufacturerSources::site(std::string_view key) {
    const auto& table = sites();
    auto it = table.find(key);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

std::optional<URL> ManufacturerSources::homepage(const Plugin& plugin) {
    // The two conditions are nested so that a missing table entry and one that fails the public
    // check both fall through to the metadata.
    if (auto value = site(canonicalKey(plugin.manufacturer)))
        if (auto url = ProductPage::publicURL(*value))
            return url;
    return metadataURL(plugin);
}

std::optional<URL> ManufacturerSources::metadataURL(const Plugin& plugin) {
    if (!plugin.manufacturerWebsite)
        return std::nullopt;
    auto url = URL::parse(*plugin.manufacturerWebsite);
    if (!url)
        return std::nullopt;
    std::string address = url->text;
    if (text::asciiLowercased(url->scheme) == "http")
        address = "https" + address.substr(url->scheme.size());
    return ProductPage::publicURL(address);
}

// False also covers an unknown maker, so it must not be read as proof that both names mean the
// same one.
bool ManufacturerSources::explicitlyDifferentManufacturers(std::string_view a, std::string_view b) {
    const SiteRow* siteA = siteRow(canonicalKey(a));
    if (!siteA)
        return false;
    const SiteRow* siteB = siteRow(canonicalKey(b));
    if (!siteB)
        return false;
    // Only hosts are compared; two rows that differ in path alone count as the same site.
    return !sameSiteHosts(siteA->host, siteB->host);
}

std::vector<std::string> ManufacturerSources::componentSources(const Plugin& plugin) {
    if (canonicalKey(plugin.manufacturer) != "airmusictech")
        return {};
    // Relies on this key having a row in siteRows, since the result is used without a null test.
    const char* host = siteRow("airmusictech")->host;
    return {address(host, "/effects/creative-fx-collection-plus/"),
            address(host, "/effects/air-creative-fx-collection-2/")};
}

std::string ManufacturerSources::siteKey(std::string_view host) {
    std::string key = text::lowercased(host);
    if (key.starts_with("www."))
        key.erase(0, 4);
    return key;
}

bool ManufacturerSources::sameSiteHosts(std::string_view hostA, std::string_view hostB) {
    return siteKey(hostA) == siteKey(hostB);
}

bool ManufacturerSources::sameSite(const URL& a, const URL& b) {
    return ProductPage::sameSite(a, b);
}

int ManufacturerSources::score(std::string_view urlPath, std::string_view label,
                               std::string_view productName) {
    const std::string nameKey = Plugin::normalized(productName);
    // An empty key would be found at the start of every path and make each link a full match.
    if (nameKey.empty())
        return 0;
    // Decoding must come before normalising: "delay%203" would otherwise keep the digits of the
    // escape and become "delay203" instead of "delay3". A path that cannot be decoded is used as
    // written.
    const std::string path = text::percentDecoded(urlPath).value_or(std::string(urlPath));
    const std::string pathKey = Plugin::normalized(path);
    const std::string labelKey = Plugin::normalized(label);

    // One or two characters turn up in many paths by chance, so such a name needs a label that
    // equals it. Counting graphemes makes an accented letter count once.
    if (text::graphemeCount(nameKey) <= 2 && labelKey != nameKey)
        return 0;

    // A name ending in 3 does not match where the path goes on with 30.
    const auto at = pathKey.find(nameKey);
    // Both sides of the boundary must be digits for a miss: "delay3" fails on "delay30" but is
    // found in "delay3pro", and "delay" is found in "delay30".
    const bool missesName = at == std::string::npos || (isDigit(lastCodePoint(nameKey)) &&
                                                        isDigit(codePointAt(pathKey, at + nameKey.size())));
    // "delayfree" contains "delay" and would score 100, so the free edition is ruled out unless
    // the product's own name contains "free".
    if (!text::contains(nameKey, "free") && text::contains(pathKey, nameKey + "free"))
        return 0;

    // The path counts more than the label: 100 for the name in the path, 95 when only the label
    // equals it, 0 for neither.
    int value = !missesName ? 100 : (labelKey == nameKey ? 95 : 0);
    const std::string lowerPath = text::lowercased(path);
    // Returning here also skips the version fallback below, so a bundle page is not accepted by
    // that way either.
    if (containsAny(lowerPath, {"upgrade", "bundle", "collection"}) &&
        !containsAny(text::lowercased(productName), {"upgrade", "bundle", "collection"}))
        return 0;
    if (containsAny(lowerPath, {"support", "manual", "download", "blog"}))
        value -= 5;
    // Without a match, a support word leaves -5. That is not 0, so the fallback is skipped, and
    // max raises the result to 0.
    if (value != 0)
        return std::max(value, 0);

    static const Regex trailingVersion("\\s+\\d+(?:\\.\\d+)*$");
    // Fallback for pages that leave out the version: "Delay 3" is not in "/products/delay", but
    // its shortened name equals the last component, which gives 88. An unchanged name has no
    // shorter form to try.
    const std::string remainder = trailingVersion.replaceAll(productName, "");
    if (remainder == productName)
        return 0;
    const std::string remainderKey = Plugin::normalized(remainder);
    if (text::graphemeCount(remainderKey) < 3)
        return 0;
    // Equality instead of containment keeps "/products/delay-pro" from passing as "Delay 3".
    return Plugin::normalized(lastPathComponent(path)) == remainderKey ? 88 : 0;
}

} // namespace qel
