// Peak memory of one library load. Saves a synthetic library (20,000 plug-ins unless told) into
// the folder when it holds none, then loads it and reports the growth of the peak resident size
// against the file's size.
//
//     LibraryLoadMemory <folder> [plug-ins] [--tree]    (--tree: the former whole-tree reader)

#include "PluginCore/Model/LibraryFile.h"
#include "PluginCore/Support/Files.h"
#include "bench/SyntheticLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

namespace {

long peakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: LibraryLoadMemory <folder> [plug-ins] [--tree]\n");
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 20000;
    const bool tree = argc > 3 && std::strcmp(argv[3], "--tree") == 0;
    const auto file = folder / qel::LibraryFile::fileName;
    if (!std::filesystem::exists(file)) {
        // A child process makes the file, so that its memory does not count here.
        std::string command =
            std::string("\"") + argv[0] + "\" --make \"" + folder.string() + "\" " + std::to_string(count);
        if (std::strcmp(argv[1], "--make") != 0 && std::system(command.c_str()) != 0)
            return 1;
    }
    if (std::strcmp(argv[1], "--make") == 0) {
        qel::LibraryFile::save(argv[2], qel::bench::syntheticLibrary(std::atoi(argv[3])));
        return 0;
    }
    const long before = peakKilobytes();
    std::size_t plugins = 0;
    if (tree) {
        auto text = qel::files::readWhole(file);
        plugins = qel::Library::fromJson(qel::json::parse(text)).plugins.size();
    } else {
        plugins = qel::LibraryFile::load(folder)->plugins.size();
    }
    const long after = peakKilobytes();
    const double fileBytes = static_cast<double>(std::filesystem::file_size(file));
    const double grown = static_cast<double>(after - before) * 1024.0;
    std::printf("%zu plug-ins, file %.1f MB, peak grew by %.1f MB = %.2f times the file (peak %.1f MB)\n",
                plugins, fileBytes / 1e6, grown / 1e6, grown / fileBytes,
                static_cast<double>(after) * 1024.0 / 1e6);
    return 0;
}
