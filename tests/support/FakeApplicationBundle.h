#pragma once
// A bundle-shaped stand-in for another application: "<Name>.app/Contents/MacOS/<executable>" with
// an Info.plist naming its identifier, its name and its executable. The executable either is a copy
// of a real program (so the process's own executable lies in the bundle) or a shell script (so only
// its command line names the bundle); both wait until they are ended.

#include <filesystem>
#include <string>

namespace qel::test {

enum class FakeExecutable {
    // A copy of sleep; start it with a duration argument.
    program,
    // A shell script that waits for a background sleep.
    script,
};

std::filesystem::path makeApplicationBundle(const std::filesystem::path& folder, const std::string& name,
                                            const std::string& bundleID, FakeExecutable kind);

} // namespace qel::test
