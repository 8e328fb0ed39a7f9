#include "support/PluginBundles.h"

#include "support/MachOBuilder.h"
#include "support/PropertyListWriter.h"

#include <fstream>
#include <stdexcept>

namespace qel::test::bundles {

namespace fs = std::filesystem;

namespace {

std::string identifierPiece(const std::string& text) {
    std::string out;
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += c;
    return out.empty() ? std::string("x") : out;
}

void executable(const fs::path& bundle, const std::string& name) {
    writeFile(bundle / "Contents" / "MacOS" / name, macho::thin(macho::arm64));
}

} // namespace

fs::path writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

fs::path audioUnit(const fs::path& folder, const std::string& file, const std::string& maker,
                   const std::string& name, const std::string& componentType) {
    const fs::path bundle = folder / file;
    const std::string executableName = identifierPiece(name);
    plist::Dictionary component{{"name", maker + ": " + name},
                                {"type", componentType},
                                {"subtype", "test"},
                                {"manufacturer", "Test"},
                                {"version", 65536}};
    plist::Dictionary info{
        {"CFBundleIdentifier", "com." + identifierPiece(maker) + "." + executableName + ".au"},
        {"CFBundleName", name},
        {"CFBundleExecutable", executableName},
        {"CFBundleShortVersionString", "1.0"},
        {"AudioComponents", plist::Array{component}}};
    writeFile(bundle / "Contents" / "Info.plist", plistBytes(info, PlistForm::xml));
    executable(bundle, executableName);
    return bundle;
}

fs::path vst3(const fs::path& folder, const std::string& file, const std::string& maker,
              const std::string& name, const std::string& subCategories) {
    const fs::path bundle = folder / file;
    const std::string executableName = identifierPiece(name);
    plist::Dictionary info{
        {"CFBundleIdentifier", "com." + identifierPiece(maker) + "." + executableName + ".vst3"},
        {"CFBundleName", name},
        {"CFBundleExecutable", executableName},
        {"CFBundleShortVersionString", "1.0"}};
    writeFile(bundle / "Contents" / "Info.plist", plistBytes(info, PlistForm::xml));
    writeFile(bundle / "Contents" / "Resources" / "moduleinfo.json",
              R"({"Factory Info": {"Vendor": ")" + maker +
                  R"("}, "Classes": [{"Category": "Audio Module Class",
                "Name": ")" +
                  name + R"(", "Vendor": ")" + maker +
                  R"(", "CID": "0123456789ABCDEF0123456789ABCDEF", "Sub Categories": ")" + subCategories +
                  R"("}]})");
    executable(bundle, executableName);
    return bundle;
}

fs::path plain(const fs::path& folder, const std::string& file, const std::string& bundleID,
               const std::string& name) {
    const fs::path bundle = folder / file;
    const std::string executableName = identifierPiece(name);
    plist::Dictionary info{{"CFBundleIdentifier", bundleID},
                           {"CFBundleName", name},
                           {"CFBundleExecutable", executableName},
                           {"CFBundleShortVersionString", "2.0"}};
    writeFile(bundle / "Contents" / "Info.plist", plistBytes(info, PlistForm::xml));
    executable(bundle, executableName);
    return bundle;
}

} // namespace qel::test::bundles
