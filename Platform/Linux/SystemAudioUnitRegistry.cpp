#include "Platform/Linux/SystemAudioUnitRegistry.h"

#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/PropertyList.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace qel::platform::linux_impl {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t infoLimit = 1 << 20;

std::optional<std::uint32_t> fourCC(const plist::Dictionary& entry, std::string_view key) {
    const std::string* text = plist::findString(entry, key);
    if (!text || text->size() != 4)
        return std::nullopt;
    std::uint32_t code = 0;
    for (unsigned char c : *text) {
        if (c < 0x20 || c > 0x7e)
            return std::nullopt;
        code = (code << 8) | c;
    }
    return code;
}

std::optional<std::uint32_t> versionOf(const plist::Dictionary& entry) {
    const plist::Value* value = plist::find(entry, "version");
    if (!value || !value->integer() || *value->integer() < 0 || *value->integer() > 0xffffffffLL)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value->integer());
}

// The components one bundle registers; a bundle that cannot be read registers none.
void readBundle(const fs::path& bundle, std::vector<SystemAudioUnitRegistry::Entry>& into) {
    plist::Value info;
    try {
        info = plist::parse(files::readBounded(bundle / "Contents" / "Info.plist", {.maxBytes = infoLimit}));
    } catch (const std::exception&) {
        return;
    }
    const plist::Dictionary* top = info.dictionary();
    const std::string* executable = top ? plist::findString(*top, "CFBundleExecutable") : nullptr;
    const plist::Value* components = top ? plist::find(*top, "AudioComponents") : nullptr;
    if (!executable || executable->empty() || executable->find('/') != std::string::npos || !components ||
        !components->array())
        return;
    for (const plist::Value& each : *components->array()) {
        const plist::Dictionary* entry = each.dictionary();
        if (!entry)
            continue;
        const auto type = fourCC(*entry, "type");
        const auto subtype = fourCC(*entry, "subtype");
        const auto manufacturer = fourCC(*entry, "manufacturer");
        const std::string* name = plist::findString(*entry, "name");
        const std::string* factory = plist::findString(*entry, "factoryFunction");
        if (!type || !subtype || !manufacturer || !name || !factory || factory->empty())
            continue;
        SystemAudioUnitRegistry::Entry found;
        found.description.componentType = *type;
        found.description.componentSubType = *subtype;
        found.description.componentManufacturer = *manufacturer;
        found.name = *name;
        found.version = versionOf(*entry);
        found.code = {bundle / "Contents" / "MacOS" / *executable, *factory};
        into.push_back(std::move(found));
    }
}

} // namespace

SystemAudioUnitRegistry::SystemAudioUnitRegistry() : SystemAudioUnitRegistry(userFolders()) {}

SystemAudioUnitRegistry::SystemAudioUnitRegistry(std::vector<fs::path> folders)
    : folders_(std::move(folders)) {}

std::vector<fs::path> SystemAudioUnitRegistry::userFolders() {
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        return {};
    return {fs::path(home) / "Library" / "Audio" / "Plug-Ins" / "Components"};
}

const std::vector<SystemAudioUnitRegistry::Entry>& SystemAudioUnitRegistry::entries() const {
    std::call_once(read_, [this] {
        for (const fs::path& folder : folders_) {
            std::error_code error;
            std::vector<fs::path> bundles;
            for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
                if (it->path().extension() == ".component" && !it->is_symlink(error) &&
                    it->is_directory(error))
                    bundles.push_back(it->path());
            std::sort(bundles.begin(), bundles.end());
            for (const fs::path& bundle : bundles)
                readBundle(bundle, entries_);
        }
    });
    return entries_;
}

const SystemAudioUnitRegistry::Entry* SystemAudioUnitRegistry::entry(Component component) const {
    const auto& all = entries();
    if (component == 0 || component > all.size())
        return nullptr;
    return &all[component - 1];
}

std::vector<AudioUnitRegistry::Component>
SystemAudioUnitRegistry::find(const AudioComponentDescription& wanted) const {
    const auto matches = [](std::uint32_t want, std::uint32_t have) { return want == 0 || want == have; };
    std::vector<Component> found;
    const auto& all = entries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& d = all[i].description;
        if (matches(wanted.componentType, d.componentType) &&
            matches(wanted.componentSubType, d.componentSubType) &&
            matches(wanted.componentManufacturer, d.componentManufacturer))
            found.push_back(i + 1);
    }
    return found;
}

std::optional<AudioComponentDescription> SystemAudioUnitRegistry::description(Component component) const {
    const Entry* e = entry(component);
    return e ? std::optional(e->description) : std::nullopt;
}

std::optional<std::string> SystemAudioUnitRegistry::name(Component component) const {
    const Entry* e = entry(component);
    return e ? std::optional(e->name) : std::nullopt;
}

std::optional<std::uint32_t> SystemAudioUnitRegistry::version(Component component) const {
    const Entry* e = entry(component);
    return e ? e->version : std::nullopt;
}

std::optional<AudioUnitRegistry::Code> SystemAudioUnitRegistry::code(Component component) const {
    const Entry* e = entry(component);
    return e ? std::optional(e->code) : std::nullopt;
}

} // namespace qel::platform::linux_impl
