#pragma once
// The VST3 caches that Cubase and Nuendo keep per installed version: for a VST3 bundle without a
// class list of its own, the audio processor classes the DAW found in exactly this build of it.
// One object per scan; the cache files are read once, on the first question, and never written.

#include "PluginCore/Support/Date.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class SteinbergVST3Cache {
public:
    struct Processor {
        std::string cid; // 32 upper-case hexadecimal digits
        std::string name;
        std::string vendor;
        std::string categories; // the sub-category text as the cache writes it, or empty
        bool operator==(const Processor&) const = default;
    };

    // `preferences` holds the DAWs' version folders ("Cubase 13", "Nuendo 12", …).
    explicit SteinbergVST3Cache(std::filesystem::path preferences);
    SteinbergVST3Cache(const SteinbergVST3Cache&) = delete;
    SteinbergVST3Cache& operator=(const SteinbergVST3Cache&) = delete;

    // "Library/Preferences" in the user's home folder.
    static std::filesystem::path preferences();
    // The usable cache files below a preferences folder, in the order the folder lists them.
    static std::vector<std::filesystem::path> files(const std::filesystem::path& preferences);

    // The processors the cache records for this bundle, sorted by class id; empty unless the
    // bundle is an x86_64 build whose executable and Info.plist still carry the recorded times.
    std::vector<Processor> processors(const std::filesystem::path& bundle,
                                      const std::optional<std::string>& executable,
                                      const std::vector<std::string>& architectures);

private:
    struct Record {
        Date binaryDate;
        Date plistDate;
        std::optional<std::vector<Processor>> processors; // sorted by class id, one per id
    };

    void load();

    std::filesystem::path preferences_;
    std::optional<std::map<std::string, std::vector<Record>>> records_;
};

} // namespace qel

template <> struct std::hash<qel::SteinbergVST3Cache::Processor> {
    std::size_t operator()(const qel::SteinbergVST3Cache::Processor& p) const noexcept;
};
