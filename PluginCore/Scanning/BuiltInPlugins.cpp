#include "PluginCore/Scanning/BuiltInPlugins.h"

#include "PluginCore/Classification/PluginGrouping.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Scanning/PluginScanner.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/PropertyList.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <optional>
#include <set>

namespace qel {

namespace fs = std::filesystem;

namespace {

// Property lists of 2,000,000 bytes or more are not read: a damaged bundle must not stall the scan.
constexpr std::uintmax_t maxPropertyListBytes = 1'999'999;
// A settings folder counts only when a preset shows among its first items.
constexpr int maxSettingsItems = 129;

const std::string logicMaker = "Apple Logic Pro";
const std::string logicGuide = "https://support.apple.com/guide/logicpro/welcome/mac";
const std::string logicNote = "Logic-interner Effekt. Architektur des Logic-Pro-Programms. Nachweis: ";
const std::string appleNote = "Registriertes Apple-Audio-Unit; Bestandteil von macOS.";

bool isHidden(const fs::path& item) {
    return item.filename().string().starts_with(".");
}

std::optional<plist::Value> readPropertyList(const fs::path& file) {
    try {
        std::string bytes =
            files::readBounded(file, {.maxBytes = maxPropertyListBytes, .refuseSymbolicLinks = false});
        return plist::parse(bytes);
    } catch (const files::FileError&) {
        return std::nullopt;
    } catch (const plist::PropertyListError&) {
        return std::nullopt;
    }
}

// The direct items of a folder with the extension "app", hidden ones skipped, in name order.
std::vector<fs::path> applicationsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& item = it->path();
        if (!isHidden(item) && item.extension() == ".app")
            found.push_back(item);
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool isParameterDescription(const fs::path& file) {
    auto value = readPropertyList(file);
    const plist::Array* list = value ? value->array() : nullptr;
    if (!list)
        return false;
    bool described = false;
    for (const plist::Value& item : *list) {
        const plist::Dictionary* section = item.dictionary();
        if (!section)
            return false;
        if (plist::find(*section, "sectionName") || plist::find(*section, "groups"))
            described = true;
    }
    return described;
}

bool holdsPresets(const fs::path& folder, const fs::path& application) {
    std::error_code ec;
    fs::path resolved = fs::canonical(folder, ec);
    if (ec)
        return false;
    fs::path resolvedApplication = fs::canonical(application, ec);
    if (ec)
        return false;
    // A linked folder that leads out of the bundle says nothing about this Logic.
    if (!resolved.string().starts_with(resolvedApplication.string() + "/"))
        return false;

    int index = 0;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (isHidden(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        if (index == maxSettingsItems)
            return false;
        std::string extension = text::lowercased(it->path().extension().string());
        if (extension == ".pst" || extension == ".exs")
            return true;
        ++index;
    }
    return false;
}

std::optional<fs::path> logicEvidence(const fs::path& application, const std::string& name) {
    const fs::path frameworks = application / "Contents" / "Frameworks";
    for (const fs::path& folder : {frameworks / "MADSP.framework" / "Versions" / "A" / "Resources",
                                   frameworks / "MADSP.framework" / "Resources"}) {
        fs::path file = folder / (name + ".plist");
        if (isParameterDescription(file))
            return file;
    }
    const fs::path resources = application / "Contents" / "Resources";
    for (const fs::path& folder :
         {resources / "Library.bundle" / "Plug-In Settings" / name, resources / "Plug-In Settings" / name}) {
        if (holdsPresets(folder, application))
            return folder;
    }
    std::string interfaceFile;
    if (name == "Tuner")
        interfaceFile = "GTunerViewController.nib";
    if (name == "Loudness Meter")
        interfaceFile = "GLoudnessMeterViewControllerVertical.nib";
    if (!interfaceFile.empty()) {
        fs::path file = frameworks / "MAPlugInGUI.framework" / "Versions" / "A" / "Resources" / interfaceFile;
        std::error_code ec;
        if (fs::exists(file, ec))
            return file;
    }
    return std::nullopt;
}

std::string componentVersionText(std::uint32_t v) {
    return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

} // namespace

std::uint32_t BuiltInPlugins::fourCC(std::string_view text) {
    std::uint32_t code = 0;
    for (unsigned char byte : text)
        code = (code << 8) | byte;
    return code;
}

std::vector<fs::path> BuiltInPlugins::defaultApplicationFolders() {
    return {fs::path("/Applications"), files::homeFolder() / "Applications"};
}

std::vector<Plugin> BuiltInPlugins::logic(const std::vector<fs::path>& folders) {
    std::vector<Plugin> result;
    std::set<std::string> ids;
    for (const fs::path& folder : folders) {
        for (const fs::path& application : applicationsIn(folder)) {
            auto value = readPropertyList(application / "Contents" / "Info.plist");
            const plist::Dictionary* info = value ? value->dictionary() : nullptr;
            if (!info)
                continue;
            const std::string* identifier = plist::findString(*info, "CFBundleIdentifier");
            if (!identifier || (*identifier != "com.apple.logic10" && *identifier != "com.apple.logic.pro"))
                continue;

            const std::string version = PluginScanner::bundleVersion(*info).value_or("Unbekannt");
            const std::vector<std::string> architectures =
                PluginScanner::bundleArchitectures(application, *info);
            const std::string bundleID = *identifier;

            for (const LogicEntry& entry : logicEntries()) {
                auto evidence = logicEvidence(application, entry.name);
                if (!evidence)
                    continue;
                std::string id = Plugin::identity(entry.name, logicMaker);
                if (!ids.insert(id).second)
                    continue;

                Plugin plugin;
                plugin.id = std::move(id);
                plugin.name = entry.name;
                plugin.manufacturer = logicMaker;
                plugin.installations.emplace_back(application.string(), PluginFormat::logic, version,
                                                  bundleID, architectures, logicNote + evidence->string());
                plugin.category = entry.categories.front();
                plugin.categories = entry.categories;
                plugin.manufacturerWebsite = logicGuide;
                plugin.includedIn = "Logic Pro";
                result.push_back(std::move(plugin));
            }
        }
    }
    return result;
}

std::vector<Plugin> BuiltInPlugins::appleAudioUnits(const platform::AudioUnitRegistry& registry) {
    const std::uint32_t effect = fourCC("aufx"), instrument = fourCC("aumu"), midiProcessor = fourCC("aumi");
    static const std::set<std::string, std::less<>> filters = {
        "AUBandpass", "AUHipass", "AULowpass", "AUHighShelfFilter", "AULowShelfFilter", "AUFilter"};
    static const std::set<std::string, std::less<>> dynamics = {"AUDynamicsProcessor",
                                                                "AUMultibandCompressor", "AUPeakLimiter"};

    std::vector<Plugin> result;
    platform::AudioComponentDescription wanted;
    wanted.componentManufacturer = fourCC("appl");
    for (platform::AudioUnitRegistry::Component component : registry.find(wanted)) {
        auto description = registry.description(component);
        if (!description)
            continue;
        const std::uint32_t type = description->componentType;
        if (type != effect && type != instrument && type != midiProcessor)
            continue;

        auto registeredName = registry.name(component);
        if (!registeredName || registeredName->empty())
            continue;
        // "Apple: AUDelay" names the product after the maker's prefix.
        std::size_t colon = registeredName->find(':');
        std::string productName = colon == std::string::npos
                                      ? std::string()
                                      : text::trimmed(std::string_view(*registeredName).substr(colon + 1));
        if (productName.empty())
            continue;

        const std::uint32_t v = registry.version(component).value_or(0);
        Installation installation("/System/Library/Components/CoreAudio.component", PluginFormat::au,
                                  componentVersionText(v), "com.apple.audio.units", {}, appleNote);
        installation.componentType = description->componentType;
        installation.componentSubType = description->componentSubType;
        installation.componentManufacturer = description->componentManufacturer;
        installation.componentName = *registeredName;
        installation.componentVersion = v;

        std::vector<std::string> categories;
        for (PluginCategory c : category::namedFunctions(productName, "Apple"))
            categories.push_back(rawValue(c));
        // Each rule that applies replaces the list; the last one wins.
        if (dynamics.count(productName))
            categories = {rawValue(PluginCategory::dynamics)};
        if (productName.find("EQ") != std::string::npos || filters.count(productName))
            categories = {rawValue(PluginCategory::eq)};
        if (type == instrument)
            categories = {rawValue(PluginCategory::instrument)};
        if (productName == "AUSoundIsolation")
            categories = {rawValue(PluginCategory::restoration)};

        Plugin plugin;
        plugin.id = Plugin::identity(productName, "Apple");
        plugin.name = productName;
        plugin.manufacturer = "Apple";
        plugin.installations.push_back(std::move(installation));
        if (categories.empty()) {
            plugin.categories = std::vector<std::string>{rawValue(PluginCategory::effect)};
        } else {
            plugin.category = categories.front();
            plugin.categories = std::move(categories);
        }
        plugin.includedIn = "macOS";
        result.push_back(std::move(plugin));
    }
    return result;
}

bool BuiltInPlugins::avidIncluded(const Plugin& plugin) {
    static const std::set<std::string, std::less<>> avidMakers = {
        "avid", "avidtechnology", "avidtechnologyinc", "digidesign", "bombfactory"};
    bool candidate = avidMakers.count(Plugin::normalized(plugin.manufacturer)) > 0;
    if (!candidate) {
        for (const Installation& installation : plugin.installations) {
            std::string bundleID = text::lowercased(installation.bundleID);
            if (bundleID.starts_with("com.digidesign.") || bundleID.starts_with("com.avid.")) {
                candidate = true;
                break;
            }
        }
    }
    if (!candidate)
        return false;
    return avidNames().count(Plugin::normalized(PluginGrouping::productName(plugin))) > 0;
}

Plugin BuiltInPlugins::annotate(Plugin plugin) {
    if (!avidIncluded(plugin))
        return plugin;
    const auto& categories = avidNames().at(Plugin::normalized(PluginGrouping::productName(plugin)));
    plugin.categories = categories;
    plugin.category = categories.front();
    plugin.includedIn = "Pro Tools";
    return plugin;
}

} // namespace qel
