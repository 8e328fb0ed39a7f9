#include "PluginCore/Classification/PluginGrouping.h"

#include "PluginCore/Classification/ManufacturerCatalog.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace qel {

namespace {

// The maker-prefix pattern of one maker form, compiled once: compiling is far dearer than
// matching, and a library has few makers but many names. Emptied whole at its limit.
std::shared_ptr<const Regex> makerPrefix(const std::string& form) {
    static std::mutex mutex;
    static auto* patterns = new std::unordered_map<std::string, std::shared_ptr<const Regex>>();
    {
        std::lock_guard lock(mutex);
        if (auto it = patterns->find(form); it != patterns->end())
            return it->second;
    }
    auto compiled = Regex::compile("(?i)^" + Regex::escaped(form) + "[\\s:_\u2013\u2014-]+");
    std::shared_ptr<const Regex> pattern =
        compiled ? std::make_shared<const Regex>(std::move(*compiled)) : nullptr;
    std::lock_guard lock(mutex);
    if (patterns->size() >= 2000)
        patterns->clear();
    patterns->insert_or_assign(form, pattern);
    return pattern;
}

bool isASCII(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Cheap tests that tell, for ASCII texts only, that a pattern cannot match, so that most names
// never reach the regular expressions. Anything else is left to the patterns.
bool cannotStartWith(std::string_view name, std::string_view form) {
    if (!isASCII(name) || !isASCII(form))
        return false;
    if (name.size() <= form.size())
        return true; // a separator must follow
    for (std::size_t i = 0; i < form.size(); ++i)
        if (asciiLower(name[i]) != asciiLower(form[i]))
            return true;
    return false;
}

bool cannotHoldFormatWord(std::string_view name) {
    if (!isASCII(name))
        return false;
    std::string lower(name);
    for (char& c : lower)
        c = asciiLower(c);
    return lower.find("au") == std::string::npos && lower.find("vst") == std::string::npos &&
           lower.find("aax") == std::string::npos;
}

// The maker's key and the forms its name may take at the start of a product name, longest first
// (by characters as the user sees them); worked out once per maker text.
struct MakerForms {
    std::string key;
    std::array<std::string, 3> forms;
};

std::shared_ptr<const MakerForms> makerForms(const std::string& manufacturer) {
    static auto* memo = new BasicMemo<std::string, std::shared_ptr<const MakerForms>>(2000);
    return memo->value(manufacturer, [&] {
        auto made = std::make_shared<MakerForms>();
        made->key = ManufacturerCatalog::sourceKey(manufacturer);
        made->forms = {manufacturer, made->key, ManufacturerSources::canonicalName(manufacturer)};
        std::stable_sort(made->forms.begin(), made->forms.end(),
                         [](const std::string& a, const std::string& b) {
                             return text::graphemeCount(a) > text::graphemeCount(b);
                         });
        return std::shared_ptr<const MakerForms>(std::move(made));
    });
}

} // namespace

BasicMemo<std::string, PluginGrouping::ProductNaming>& PluginGrouping::productNames() {
    static auto* memo = new BasicMemo<std::string, ProductNaming>(20000); // lives for the whole process
    return *memo;
}

const Regex& PluginGrouping::hostSuffix() {
    static const Regex pattern("(?i)([ "
                               "_-]+|\\s*\\()(AU|VST3?|AAX)\\)?(?=\\s*(?:\\((?:mono|stereo|m|s|m\\s*->\\s*s)"
                               "\\)|(?:mono|stereo))?$)");
    return pattern;
}

namespace {

// The memo's key for one plug-in, built in a buffer of the thread: a lookup then allocates nothing.
// The naming itself never asks for another plug-in's naming, so the buffer holds until the insert.
const std::string& namingKey(const Plugin& plugin) {
    thread_local std::string key;
    key.assign(plugin.manufacturer);
    key.push_back('\x1F');
    key.append(plugin.name);
    return key;
}

} // namespace

std::string PluginGrouping::productName(const Plugin& plugin) {
    const std::string& memoKey = namingKey(plugin);
    return productNames().part(
        memoKey, [&] { return computeNaming(plugin); }, [](const ProductNaming& n) { return n.name; });
}

std::string PluginGrouping::key(const Plugin& plugin) {
    const std::string& memoKey = namingKey(plugin);
    return productNames().part(
        memoKey, [&] { return computeNaming(plugin); }, [](const ProductNaming& n) { return n.key; });
}

PluginGrouping::ProductNaming PluginGrouping::productNaming(const Plugin& plugin) {
    return productNames().value(namingKey(plugin), [&] { return computeNaming(plugin); });
}

PluginGrouping::ProductNaming PluginGrouping::computeNaming(const Plugin& plugin) {
    std::string name = text::trimmedBlanks(plugin.name);
    const std::shared_ptr<const MakerForms> maker = makerForms(plugin.manufacturer);

    // At most one maker form goes, and only when a separator follows it ("ValhallaRoom" stays whole).
    for (const auto& form : maker->forms) {
        if (form.empty() || cannotStartWith(name, form))
            continue;
        auto prefix = makerPrefix(form);
        if (!prefix)
            continue;
        std::string stripped = prefix->replaceAll(name, "");
        if (stripped != name) {
            name = std::move(stripped);
            break;
        }
    }

    if (!cannotHoldFormatWord(name))
        name = hostSuffix().replaceAll(name, "");
    if (maker->key == "acusticaaudio") {
        static const Regex x64("(?i)\\s+x64$");
        name = x64.replaceAll(name, "");
    }
    ProductNaming out;
    out.name = text::trimmedBlanks(name);
    out.key = maker->key + ":" + Plugin::normalized(out.name);
    return out;
}

} // namespace qel
