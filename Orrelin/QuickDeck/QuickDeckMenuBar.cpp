#include "Orrelin/QuickDeck/QuickDeckMenuBar.h"

#include "PluginCore/Support/PropertyList.h"

#include <fstream>
#include <sstream>

namespace qel {

namespace {

// The bundle identifier in a bundle's information dictionary; absent when it cannot be read.
std::optional<std::string> identifierOf(const std::filesystem::path& bundle) {
    std::ifstream file(bundle / "Contents" / "Info.plist", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::stringstream bytes;
    bytes << file.rdbuf();
    try {
        const auto value = plist::parse(bytes.str());
        if (const auto* dictionary = value.dictionary())
            if (const auto* identifier = plist::findString(*dictionary, "CFBundleIdentifier"))
                if (!identifier->empty())
                    return *identifier;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace

QuickDeckMenuBar QuickDeckMenuBar::of(const platform::MainBundle& bundle, std::optional<bool> companionFlag) {
    QuickDeckMenuBar process;
    process.isCompanion = companionFlag.value_or(false);
    const auto own = bundle.bundleLocation();
    if (process.isCompanion) {
        // "Vellumo Schnellstarter.app", "LoginItems", "Library", "Contents" lie between the two bundles.
        if (own) {
            std::filesystem::path host = own->lexically_normal();
            if (!host.has_filename())
                host = host.parent_path();
            for (int i = 0; i < 4 && host.has_relative_path(); ++i)
                host = host.parent_path();
            process.hostURL = host;
            process.hostID = identifierOf(host).value_or(fallbackHostID);
        }
    } else {
        process.hostURL = own;
        process.hostID = bundle.bundleIdentifier().value_or(fallbackHostID);
    }
    return process;
}

std::unique_ptr<QSettings> QuickDeckMenuBar::companionDefaults() const {
    return std::make_unique<QSettings>(QStringLiteral("qelmedia"), QString::fromStdString(hostID));
}

} // namespace qel
