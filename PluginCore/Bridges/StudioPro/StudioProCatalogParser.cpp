#include "PluginCore/Bridges/StudioPro/StudioProCatalogParser.h"

#include "PluginCore/Capture/AudioUnitComponentID.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Insert/HostPluginName.h"
#include "PluginCore/Research/ManufacturerSources.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Text.h"
#include "PluginCore/Support/Uuid.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <pugixml.hpp>
#include <system_error>

namespace fs = std::filesystem;

namespace qel {

namespace {

enum class Visibility { shown, hidden, unclear };
using VisibilityMap = std::map<Uuid, Visibility>;

const char* unreadableMessage =
    "Der Plugin-Katalog von Fender Studio Pro lässt sich nicht lesen. Prüfe die Plugin-Liste in Studio Pro.";
const char* unclearMessage =
    "Die Sichtbarkeit des Effekts in Fender ist unklar. Öffne «Ansicht → Plug-in-Manager», "
    "prüfe den Punkt links neben dem gewünschten Format und versuche es erneut.";

std::string_view unbraced(std::string_view text) {
    while (!text.empty() && (text.front() == '{' || text.front() == '}'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '{' || text.back() == '}'))
        text.remove_suffix(1);
    return text;
}

std::optional<Uuid> uuid(std::string_view text) {
    return Uuid::parse(unbraced(text));
}

// The file rules of every settings file read here; absent when the file does not exist.
std::optional<std::string> catalog(const std::optional<fs::path>& file) {
    if (!file)
        return std::nullopt;
    std::error_code error;
    auto status = fs::symlink_status(*file, error);
    if (error || !fs::exists(status)) {
        if (error && error != std::errc::no_such_file_or_directory)
            throw fs::filesystem_error("settings", *file, error);
        return std::nullopt;
    }
    try {
        return files::readBounded(*file, {StudioProCatalogParser::maxFileBytes, true, true});
    } catch (const files::FileError& failure) {
        if (failure.reason() == files::FileError::Reason::io)
            throw;
        throw DAWInsertError::unavailable(unreadableMessage);
    }
}

VisibilityMap presentation(const std::string& data) {
    pugi::xml_document document;
    // pugixml neither loads a DTD nor resolves external entities.
    auto parsed = document.load_buffer(data.data(), data.size(), pugi::parse_default & ~pugi::parse_doctype);
    auto root = document.document_element();
    if (!parsed || !root || std::string_view(root.name()) != "Settings")
        throw DAWInsertError::unavailable(unclearMessage);
    VisibilityMap map;
    pugi::xpath_node_set nodes;
    try {
        nodes = root.select_nodes("./Section[@path='plugins']/Attributes/PlugInInfo");
    } catch (const pugi::xpath_exception&) {
        throw DAWInsertError::unavailable(unclearMessage);
    }
    for (const auto& item : nodes) {
        auto element = item.node();
        if (element.type() != pugi::node_element)
            continue;
        auto id = element.attribute("classID");
        if (!id)
            continue;
        auto key = uuid(id.value());
        if (!key)
            continue;
        auto flagsAttribute = element.attribute("flags");
        std::string flags = flagsAttribute ? flagsAttribute.value() : "0";
        Visibility visibility = Visibility::unclear;
        std::string_view digits = flags;
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        long long value = 0;
        auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (!digits.empty() && status == std::errc() && end == digits.data() + digits.size()) {
            if (negative)
                value = -value;
            visibility = (value & 1) ? Visibility::hidden : Visibility::shown;
        }
        auto found = map.find(*key);
        if (found != map.end() && found->second != visibility)
            found->second = Visibility::unclear;
        else
            map[*key] = visibility;
    }
    return map;
}

std::vector<fs::path> pluginFiles(const fs::path& folder) {
    struct Item {
        fs::path path;
        fs::file_time_type modified;
    };
    std::vector<Item> items;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return {};
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        auto name = it->path().filename().string();
        if (name.rfind("Plugins-", 0) != 0 || it->path().extension() != ".settings")
            continue;
        std::error_code timeError;
        auto modified = fs::last_write_time(it->path(), timeError);
        items.push_back({it->path(), timeError ? fs::file_time_type::min() : modified});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.modified > b.modified; });
    std::vector<fs::path> paths;
    for (auto& item : items)
        paths.push_back(item.path);
    return paths;
}

void walk(const pugi::xml_node& node, StudioProCatalogParser& parser) {
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        std::map<std::string, std::string, std::less<>> attributes;
        for (auto attribute = child.first_attribute(); attribute; attribute = attribute.next_attribute())
            attributes.emplace(attribute.name(), attribute.value());
        parser.startElement(child.name(), attributes);
        walk(child, parser);
        parser.endElement(child.name());
    }
}

const std::string* attribute(const std::map<std::string, std::string, std::less<>>& attributes,
                             std::string_view name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

std::string label(PluginFormat format) {
    switch (format) {
    case PluginFormat::vst3:
        return "VST3";
    case PluginFormat::au:
        return "AU";
    default:
        return "VST2";
    }
}

} // namespace

bool StudioProCatalogParser::parse(std::string_view data) {
    pugi::xml_document document;
    if (!document.load_buffer(data.data(), data.size(), pugi::parse_default & ~pugi::parse_doctype))
        return false;
    walk(document, *this);
    return true;
}

void StudioProCatalogParser::startElement(std::string_view name,
                                          const std::map<std::string, std::string, std::less<>>& attributes) {
    if (format_ == PluginFormat::au) {
        if (name != "Object")
            return;
        const auto* xid = attribute(attributes, "x:id");
        const auto* classID = attribute(attributes, "classID");
        const auto* entryName = attribute(attributes, "name");
        const auto* vendor = attribute(attributes, "vendor");
        if (!xid || *xid != "default" || !classID || !entryName || !vendor)
            return;
        auto id = uuid(*classID);
        if (!id)
            return;
        std::string type = id->string().substr(0, 8);
        if (type != "61756678" && type != "61756D66")
            return;
        entries_.push_back({*entryName, *vendor, "AU", "Fx", *classID});
        return;
    }
    std::string wanted = format_ == PluginFormat::vst3 ? "VST3" : "VST2";
    if (name == "ClassDescription") {
        current_.reset();
        const auto* category = attribute(attributes, "category");
        const auto* subCategory = attribute(attributes, "subCategory");
        const auto* classID = attribute(attributes, "classID");
        const auto* entryName = attribute(attributes, "name");
        if (category && *category == "AudioEffect" && subCategory &&
            (*subCategory == wanted || subCategory->rfind(wanted + "/", 0) == 0) && classID && entryName)
            current_ = Current{*classID, *entryName, {}};
    } else if (name == "Attribute") {
        const auto* id = attribute(attributes, "id");
        const auto* value = attribute(attributes, "value");
        if (id && *id == "Class:Vendor" && value && current_)
            current_->vendor = *value;
    }
}

void StudioProCatalogParser::endElement(std::string_view name) {
    if (format_ == PluginFormat::au || name != "ClassDescription" || !current_)
        return;
    entries_.push_back({current_->name, current_->vendor, format_ == PluginFormat::vst3 ? "VST3" : "VST2",
                        "Fx", current_->id});
    current_.reset();
}

std::optional<std::string> StudioProCatalogParser::audioUnitID(const Plugin& plugin) {
    auto id = AudioUnitComponentID::resolve(plugin);
    if (!id)
        return std::nullopt;
    std::uint32_t m = id->manufacturer;
    unsigned m0 = m & 0xFF, m1 = (m >> 8) & 0xFF, m2 = (m >> 16) & 0xFF, m3 = (m >> 24) & 0xFF;
    char text[64];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%04X42414C4B}", id->type, id->subtype & 0xFFFF,
                  (id->subtype >> 16) & 0xFFFF, (m0 << 8) | m1, (m2 << 8) | m3);
    return std::string(text);
}

StudioProCatalogParser::Entry StudioProCatalogParser::entry(const Plugin& plugin,
                                                            std::uint32_t hostArchitecture,
                                                            const fs::path& settings) {
    fs::path folder;
    if (hostArchitecture == arm64)
        folder = settings / "Arm64";
    else if (hostArchitecture == x86_64)
        folder = settings / "x64";
    else
        throw DAWInsertError::unavailable(
            "Die Prozessorarchitektur von Fender Studio Pro konnte nicht bestimmt "
            "werden. Öffne Studio Pro erneut und prüfe die Plugin-Liste.");
    auto listed = pluginFiles(folder);
    VisibilityMap visibility;
    if (auto data = catalog(settings / "PluginPresentation.settings"))
        visibility = presentation(*data);
    auto formats = plugin.insertableFormats();
    std::optional<std::string> vstData;
    if ((formats.count(PluginFormat::vst3) || formats.count(PluginFormat::vst)) && !listed.empty())
        vstData = catalog(listed.front());

    std::vector<std::string> hidden;
    bool unclear = false;
    for (auto format : {PluginFormat::vst3, PluginFormat::au, PluginFormat::vst}) {
        if (!formats.count(format))
            continue;
        std::optional<std::string> data;
        if (format == PluginFormat::au) {
            data = catalog(folder / "AUPlugins.settings");
        } else {
            data = vstData;
        }
        if (!data)
            continue;
        StudioProCatalogParser parser(format);
        if (!parser.parse(*data))
            throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
        const auto& entries = parser.entries();
        std::optional<CubasePluginEntry> chosen;
        if (format == PluginFormat::vst3) {
            try {
                chosen = CubasePluginCatalog::match(plugin, entries);
            } catch (const DAWInsertError& error) {
                if (error.kind() != DAWInsertError::Kind::pluginNotFound)
                    throw;
                continue;
            }
        } else {
            std::vector<const CubasePluginEntry*> candidates;
            std::optional<std::string> auID = format == PluginFormat::au ? audioUnitID(plugin) : std::nullopt;
            if (auID) {
                for (const auto& e : entries)
                    if (text::uppercased(e.mPluginUID) == *auID)
                        candidates.push_back(&e);
            } else {
                std::string maker = ManufacturerSources::canonicalKey(plugin.manufacturer);
                if (!maker.empty())
                    for (const auto& e : entries)
                        if (ManufacturerSources::canonicalKey(e.mPluginVendor) == maker &&
                            HostPluginName::matches(e.mPluginName, plugin.name, plugin.manufacturer))
                            candidates.push_back(&e);
            }
            if (candidates.empty())
                continue;
            for (const auto* c : candidates)
                if (!(*c == *candidates.front()))
                    throw DAWInsertError(DAWInsertError::Kind::ambiguous);
            chosen = *candidates.front();
        }
        auto id = uuid(chosen->mPluginUID);
        if (!id)
            throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
        auto seen = visibility.find(*id);
        if (seen == visibility.end() || seen->second == Visibility::shown)
            return {"{" + id->string() + "}", chosen->mPluginName};
        if (seen->second == Visibility::hidden)
            hidden.push_back(label(format));
        else
            unclear = true;
    }
    if (unclear)
        throw DAWInsertError::unavailable(unclearMessage);
    if (hidden.empty())
        throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
    std::string joined;
    for (const auto& h : hidden)
        joined += (joined.empty() ? "" : ", ") + h;
    throw DAWInsertError::unavailable(
        "Fender blendet «" + plugin.name + "» (" + joined +
        ") aus. Öffne «Ansicht → Plug-in-Manager», suche nach dem Plugin und klicke "
        "auf den Punkt links neben dem gewünschten Format. Klicke danach in Vellumo "
        "erneut auf «Einsetzen».");
}

} // namespace qel
