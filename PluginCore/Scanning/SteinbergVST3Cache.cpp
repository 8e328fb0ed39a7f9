#include "PluginCore/Scanning/SteinbergVST3Cache.h"

#include "PluginCore/ProjectCheck/ProjectPluginInventory.h"
#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Hash.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <pugixml.hpp>
#include <sys/stat.h>

namespace qel {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t maxCacheBytes = 32 * 1024 * 1024;

// The element's only child named `name`; none when there are none or several.
pugi::xml_node onlyChild(pugi::xml_node parent, const char* name) {
    pugi::xml_node found = parent.child(name);
    if (!found || found.next_sibling(name))
        return {};
    return found;
}

// All text below the element, in document order, as valid UTF-8.
std::string stringValue(pugi::xml_node element) {
    std::string out;
    pugi::xml_node node = element.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            out += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling())
            node = node.parent();
        if (node == element)
            break;
        node = node.next_sibling();
    }
    // The parser passes bytes through; names taken from here end up in the library.
    return text::replacingInvalidUTF8(out);
}

std::optional<std::string> childText(pugi::xml_node parent, const char* name) {
    pugi::xml_node child = onlyChild(parent, name);
    if (!child)
        return std::nullopt;
    std::string value = text::trimmed(stringValue(child));
    if (value.empty())
        return std::nullopt;
    return value;
}

// An internet date-time as the cache writes it; whole seconds only, like the system's default parser.
std::optional<Date> cacheDate(const std::optional<std::string>& value) {
    if (!value || value->find('.') != std::string::npos)
        return std::nullopt;
    return Date::fromISO8601(*value);
}

std::string pathText(const fs::path& path) {
    std::string text = path.string();
    while (text.size() > 1 && text.ends_with('/'))
        text.pop_back();
    return text;
}

// The whole seconds of a file's modification time, when it is a regular file (no link) that
// really lies inside the bundle's "Contents" folder.
std::optional<std::int64_t> stamp(const fs::path& bundle, const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::error_code ec;
    fs::path realFile = fs::canonical(file, ec);
    if (ec)
        return std::nullopt;
    fs::path realBundle = fs::canonical(bundle, ec);
    if (ec)
        return std::nullopt;
    if (!realFile.string().starts_with(pathText(realBundle) + "/Contents/"))
        return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

SteinbergVST3Cache::SteinbergVST3Cache(fs::path preferences) : preferences_(std::move(preferences)) {}

fs::path SteinbergVST3Cache::preferences() {
    return files::homeFolder() / "Library" / "Preferences";
}

std::vector<fs::path> SteinbergVST3Cache::files(const fs::path& preferences) {
    static const Regex versionFolder("^(Cubase|Nuendo) [0-9]+(\\.[0-9]+)*$");
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(preferences, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.starts_with(".") || !versionFolder.matches(name))
            continue;
        std::string product = name.starts_with("Cubase ") ? "Cubase Pro" : "Nuendo";
        fs::path candidate = it->path() / (product + " VST3 Cache (x86_64)") / "vst3plugins.xml";
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (info.st_size < 1 || static_cast<std::uintmax_t>(info.st_size) > maxCacheBytes)
            continue;
        found.push_back(std::move(candidate));
    }
    return found;
}

void SteinbergVST3Cache::load() {
    std::map<std::string, std::vector<Record>> loaded;
    for (const fs::path& file : files(preferences_)) {
        std::string bytes;
        try {
            bytes = files::readBounded(
                file, {.maxBytes = maxCacheBytes, .refuseSymbolicLinks = true, .regularFilesOnly = true});
        } catch (const files::FileError&) {
            continue;
        }
        // No document type processing: entities of a DTD are never expanded or loaded. Blank text
        // between elements is kept, as it belongs to the string value of the enclosing element.
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), bytes.size(),
                                  (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_doctype))
            continue;
        // One root element named "plugins"; the parser itself would let a second one pass.
        auto elements = document.children();
        if (std::count_if(elements.begin(), elements.end(),
                          [](pugi::xml_node n) { return n.type() == pugi::node_element; }) != 1)
            continue;
        pugi::xml_node root = document.document_element();
        if (std::string_view(root.name()) != "plugins")
            continue;

        for (pugi::xml_node entry : root.children("plugin")) {
            pugi::xml_node pathElement = onlyChild(entry, "path");
            if (!pathElement)
                continue;
            std::string path = text::trimmed(stringValue(pathElement));
            if (path.empty() || !path.starts_with("/") || !text::lowercased(path).ends_with(".vst3"))
                continue;

            pugi::xml_node timestamps = onlyChild(entry, "timestamps");
            if (!timestamps)
                continue;
            auto binaryDate = cacheDate(childText(timestamps, "executable"));
            auto plistDate = cacheDate(childText(timestamps, "plist"));
            if (!binaryDate || !plistDate)
                continue;

            std::map<std::string, Processor> byID;
            bool usable = true;
            for (pugi::xml_node cls : entry.children("class")) {
                pugi::xml_node category = onlyChild(cls, "category");
                if (!category || text::trimmed(stringValue(category)) != "Audio Module Class")
                    continue;
                auto cid = ProjectPluginInventory::canonicalID(childText(cls, "cid"));
                auto name = childText(cls, "name");
                auto vendor = childText(cls, "vendor");
                if (!vendor)
                    vendor = childText(entry, "vendor");
                if (!cid || *cid == std::string(32, '0') || !name || !vendor) {
                    usable = false;
                    break;
                }
                Processor processor{*cid, *name, *vendor, childText(cls, "subCategories").value_or("")};
                auto [slot, inserted] = byID.try_emplace(*cid, processor);
                if (!inserted && slot->second != processor) {
                    usable = false;
                    break;
                }
            }

            Record record{*binaryDate, *plistDate, std::nullopt};
            if (usable && !byID.empty()) {
                std::vector<Processor> processors;
                for (auto& [id, processor] : byID)
                    processors.push_back(std::move(processor));
                record.processors = std::move(processors);
            }
            loaded[path].push_back(std::move(record));
        }
    }
    records_ = std::move(loaded);
}

std::vector<SteinbergVST3Cache::Processor>
SteinbergVST3Cache::processors(const fs::path& bundle, const std::optional<std::string>& executable,
                               const std::vector<std::string>& architectures) {
    auto hasIntel = [](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), "x86_64") != names.end();
    };
    if (!hasIntel(architectures))
        return {};
    if (!records_)
        load();
    auto found = records_->find(pathText(bundle));
    if (found == records_->end())
        return {};
    if (!executable || !isPlainFileName(*executable))
        return {};

    fs::path executableFile = bundle / "Contents" / "MacOS" / *executable;
    auto binaryStamp = stamp(bundle, executableFile);
    auto plistStamp = stamp(bundle, bundle / "Contents" / "Info.plist");
    if (!binaryStamp || !plistStamp)
        return {};
    if (!hasIntel(PluginScanner::architectures(executableFile)))
        return {};

    const std::vector<Processor>* agreed = nullptr;
    bool anyKept = false;
    for (const Record& record : found->second) {
        if (record.binaryDate.secondsSince1970() != static_cast<double>(*binaryStamp) ||
            record.plistDate.secondsSince1970() != static_cast<double>(*plistStamp))
            continue;
        // Every cache that vouches for this build must list the same processors.
        if (!record.processors)
            return {};
        if (!anyKept)
            agreed = &*record.processors;
        else if (*record.processors != *agreed)
            return {};
        anyKept = true;
    }
    return agreed ? *agreed : std::vector<Processor>{};
}

} // namespace qel

std::size_t std::hash<qel::SteinbergVST3Cache::Processor>::operator()(
    const qel::SteinbergVST3Cache::Processor& p) const noexcept {
    std::size_t seed = 0;
    qel::hashField(seed, p.cid);
    qel::hashField(seed, p.name);
    qel::hashField(seed, p.vendor);
    qel::hashField(seed, p.categories);
    return seed;
}
