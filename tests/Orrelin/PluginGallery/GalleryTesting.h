/*
 * Sets up a gallery whose draft, settings and artwork belong to the fixture, so a test can change
 * them behind the gallery's back and see what it does. The input callbacks read and write the
 * fixture's draft, count the writes and keep a copy of the draft at each persist. The usual order
 * is to fill the draft, write its pictures if they have to decode, make the gallery, show it and
 * wait for the loads to settle.
 */
#pragma once
// A gallery over a draft held by the test, with its user defaults in a private file and the
// artwork store over a real image folder.

#include "Orrelin/PluginGallery/PluginGallery.h"
#include "Orrelin/StyleKit/FakeArtworkStore.h"
#include "Orrelin/StyleKit/StyleKitTesting.h"
#include "support/TempDir.h"

#include <QColor>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {

inline Plugin galleryPlugin() {
    Plugin plugin;
    plugin.id = "acme-comp";
    plugin.name = "Comp 3";
    plugin.manufacturer = "Acme";
    return plugin;
}

// Pictures "a.png", "b.png", … with "a.png" as the cover.
inline PluginDetails detailsWithPictures(int count) {
    PluginDetails details;
    std::vector<PluginImage> images;
    for (int i = 0; i < count; ++i)
        images.push_back(PluginImage(std::string(1, char('a' + i)) + ".png"));
    // With a count of 0 neither the list nor the cover name is set, which gives tests a draft
    // without pictures.
    if (count > 0) {
        details.images = std::move(images);
        details.imageFile = "a.png";
    }
    return details;
}

inline std::vector<std::string> files(const std::vector<PluginImage>& pictures) {
    std::vector<std::string> names;
    for (const auto& picture : pictures)
        names.push_back(picture.file);
    return names;
}

class GalleryTest : public ::testing::Test {
protected:
    GalleryTest()
        : settings(QString::fromStdString((folder / "defaults.conf").string()), QSettings::IniFormat),
          store(folder.path()) {
        styleKitApplication();
        store.categoriesByID[galleryPlugin().id] = {"Dynamik"};
    }

    PluginGalleryInputs inputs(double height = 220, double maximumHeight = 440) {
        PluginGalleryInputs in;
        in.plugin = galleryPlugin();
        in.draft = [this] { return draft; };
        in.setDraft = [this](PluginDetails details) {
            draft = std::move(details);
            ++draftWrites;
        };
        in.persist = [this] { persisted.push_back(draft); };
        in.height = height;
        in.maximumHeight = maximumHeight;
        return in;
    }

    PluginGallery& make(double height = 220, double maximumHeight = 440) {
        // The old gallery is destroyed here, so a reference returned by an earlier call must not
        // be used afterwards.
        gallery = std::make_unique<PluginGallery>(store, settings, inputs(height, maximumHeight));
        return *gallery;
    }

    // Writes a distinct colour for each of the draft's pictures into the image folder.
    void writePictures() {
        // Colours follow the gallery's order, not the file names, and repeat after five pictures.
        int i = 0;
        for (const auto& picture : draft.gallery())
            store.writePicture(picture.file, QSize(320, 200), colour(i++));
    }

    static QColor colour(int i) {
        static const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 70, 200),
                                         QColor(210, 170, 30), QColor(130, 40, 170)};
        return colours[i % 5];
    }

    bool loadsSettle() {
        return waitUntil([&] { return !gallery->loading(); });
    }

    // The folder comes before the settings and the store because both are built from its path; the
    // gallery comes last so that it goes before everything it refers to.
    TempDir folder;
    QSettings settings;
    FakeArtworkStore store;
    PluginDetails draft;
    int draftWrites = 0;
    std::vector<PluginDetails> persisted;
    std::unique_ptr<PluginGallery> gallery;
};

} // namespace qel::test
