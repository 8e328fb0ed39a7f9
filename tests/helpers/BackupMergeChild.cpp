// Merges a backup file into the library of a folder through the store, as the backup page does,
// then waits to be killed. Prints "merging" before the merge and "merged" once it is on disk.
//
//     BackupMergeChild <library folder> <backup file> <settings file>

#include "Orrelin/Store/LibraryWriter.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"
#include "PluginCore/Backup/LibraryBackup.h"
#include "support/SimulatedClock.h"

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace qel;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: BackupMergeChild <folder> <backup> <settings>\n");
        return 64;
    }
    QCoreApplication application(argc, argv);
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const Library backup = LibraryBackup::decode(bytes.str());

    test::SimulatedClock clock;
    test::VirtualScheduler scheduler;
    QSettings settings(QString::fromLocal8Bit(argv[3]), QSettings::IniFormat);
    StoreServices services;
    LibraryWriter& writer = LibraryWriter::shared();
    Store store(StoreContext{clock, scheduler, writer, services}, std::filesystem::path(argv[1]), settings,
                false);
    std::printf("merging\n");
    std::fflush(stdout);
    if (!store.mergeBackup(backup))
        return 3;
    writer.flush();
    std::printf("merged\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
