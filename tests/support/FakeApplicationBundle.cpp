#include "support/FakeApplicationBundle.h"

#include "support/PropertyListWriter.h"

#include <fstream>

namespace fs = std::filesystem;

namespace qel::test {

fs::path makeApplicationBundle(const fs::path& folder, const std::string& name, const std::string& bundleID,
                               FakeExecutable kind) {
    const fs::path bundle = folder / (name + ".app");
    const fs::path macos = bundle / "Contents" / "MacOS";
    fs::create_directories(macos);
    const fs::path executable = macos / name;
    if (kind == FakeExecutable::program) {
        fs::copy_file("/bin/sleep", executable, fs::copy_options::overwrite_existing);
    } else {
        std::ofstream(executable) << "#!/bin/sh\nsleep 600 &\nwait\n";
    }
    fs::permissions(executable, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    plist::Dictionary info{{"CFBundleIdentifier", bundleID},
                           {"CFBundleName", name},
                           {"CFBundleExecutable", name},
                           {"CFBundlePackageType", "APPL"}};
    std::ofstream(bundle / "Contents" / "Info.plist", std::ios::binary) << plistBytes(info, PlistForm::xml);
    return bundle;
}

} // namespace qel::test
