#pragma once
// Project files for the reader tests, made with the real tools of each format.

#include "PluginCore/Support/BoundedProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qel::test {

// Runs a tool of the system; its standard output.
inline std::string tool(const std::string& executable, const std::vector<std::string>& arguments,
                        const std::optional<std::string>& input = std::nullopt) {
    process::Options options;
    options.inputLimit = 1 << 20;
    options.outputLimit = std::size_t(1) << 30;
    const auto result = process::run(executable, arguments, input, options);
    EXPECT_EQ(result.exitStatus, 0) << executable;
    return result.output;
}

// Runs a shell line inside the folder (its path is ours, no quoting needed beyond the single quotes).
inline void inFolder(const TempDir& folder, const std::string& line) {
    tool("/bin/sh", {"-c", "cd '" + folder.path().string() + "' && " + line});
}

// gzip-compressed bytes of a text, as Live writes its sets.
inline std::string gzipped(const std::string& text) {
    TempDir scratch;
    const auto plain = scratch.write("set.xml", text);
    tool("/usr/bin/gzip", {"-n", plain.string()});
    return scratch.read("set.xml.gz");
}

} // namespace qel::test
