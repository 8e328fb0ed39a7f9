// Saves library documents through the library writer in a loop until it is killed. Each
// document carries its generation number as its last-scan date. Prints "ready" once the first
// two generations are on disk, so a library file and its backup exist from then on.
//
//     LibrarySaveLoop <library folder> [plug-ins per document]

#include "Orrelin/Store/LibraryWriter.h"
#include "PluginCore/Model/LibraryFile.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace qel;

namespace {

Library generation(long number, int count) {
    Library library;
    library.lastScan = Date{static_cast<double>(number)};
    for (int i = 0; i < count; ++i) {
        Plugin plugin;
        plugin.name = "Plug-in " + std::to_string(i) + " of generation " + std::to_string(number);
        plugin.manufacturer = "Acme";
        plugin.id = Plugin::identity(plugin.name, plugin.manufacturer);
        library.plugins.push_back(std::move(plugin));
    }
    return library;
}

void failed(const std::string& description) {
    std::fprintf(stderr, "%s\n", description.c_str());
    std::_Exit(2);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: LibrarySaveLoop <folder> [plug-ins]\n");
        return 64;
    }
    QCoreApplication application(argc, argv);
    const std::filesystem::path target = std::filesystem::path(argv[1]) / LibraryFile::fileName;
    const int count = argc > 2 ? std::atoi(argv[2]) : 200;
    LibraryWriter& writer = LibraryWriter::shared();

    long number = 1;
    // One at a time, so the second cannot merge into the first and there is a backup.
    for (; number <= 2; ++number) {
        writer.write(generation(number, count), target, failed);
        writer.flush();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;; ++number) {
        writer.write(generation(number, count), target, failed);
        if (number % 8 == 0) {
            writer.flush();
            QCoreApplication::sendPostedEvents();
        }
    }
}
