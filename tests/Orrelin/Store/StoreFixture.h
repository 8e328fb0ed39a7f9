#pragma once
// A store over a library folder in a fresh home folder, with virtual time, settings in a file of
// the home folder and the process's library writer.

#include "Orrelin/Store/Store.h"
#include "Orrelin/TestSupport/VirtualScheduler.h"
#include "PluginCore/Model/LibraryFile.h"
#include "support/ScopedEnvironment.h"
#include "support/SimulatedClock.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QSettings>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {

inline Plugin makePlugin(const std::string& name, const std::string& manufacturer = "Acme") {
    Plugin plugin;
    plugin.id = Plugin::identity(name, manufacturer);
    plugin.name = name;
    plugin.manufacturer = manufacturer;
    plugin.installations.emplace_back("/Library/Audio/Plug-Ins/Components/" + name + ".component",
                                      PluginFormat::au, "1.0", "com.acme." + Plugin::normalized(name),
                                      std::vector<std::string>{"arm64"});
    return plugin;
}

inline Library libraryWith(const std::vector<Plugin>& plugins) {
    Library library;
    library.plugins = plugins;
    return library;
}

inline PluginDetails withNotes(std::string notes) {
    PluginDetails details;
    details.notes = std::move(notes);
    return details;
}

class StoreTest : public ::testing::Test {
protected:
    StoreTest()
        : homeVariable_("HOME", home.path().string()),
          configVariable_("XDG_CONFIG_HOME", (home / ".config").string()),
          dataVariable_("XDG_DATA_HOME", (home / ".local/share").string()),
          testFolderVariable_("QELTestingLibraryDirectory", ""),
          settings((home / "settings.conf").c_str(), QSettings::IniFormat), folder(home / "library") {}

    ~StoreTest() override {
        store.reset();
        settle();
    }

    Store& open(bool readOnly = false) { return openAt(folder, readOnly); }

    Store& openAt(std::optional<std::filesystem::path> directory, bool readOnly = false,
                  LibraryPreload* preload = nullptr) {
        store.reset();
        store = std::make_unique<Store>(StoreContext{clock, scheduler, writerFor(), services, preload},
                                        directory, settings, readOnly);
        return *store;
    }

    // Every write handed to the writer has ended and its failure, if any, has arrived.
    void settle() {
        writerFor().flush();
        QCoreApplication::sendPostedEvents();
    }

    // The saved document as it is on disk now.
    Library saved() {
        settle();
        return LibraryFile::load(folder).value();
    }

    // Written after every save still under way, which would land on top of it.
    void writeLibrary(const Library& library) {
        settle();
        LibraryFile::save(folder, library);
    }

    virtual LibraryWriter& writerFor() { return LibraryWriter::shared(); }

    TempDir home;

private:
    ScopedEnvironment homeVariable_;
    ScopedEnvironment configVariable_;
    ScopedEnvironment dataVariable_;
    ScopedEnvironment testFolderVariable_;

protected:
    SimulatedClock clock;
    VirtualScheduler scheduler;
    QSettings settings;
    std::filesystem::path folder;
    StoreServices services;
    std::unique_ptr<Store> store;
};

} // namespace qel::test
