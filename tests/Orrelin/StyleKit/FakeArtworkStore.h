#pragma once
// The artwork side of a store over a real image folder: details and categories set by the test,
// a picture cache, decoding that comes back on a later turn of the event loop, and a record of what
// was asked for.

#include "Orrelin/StyleKit/PluginArtwork.h"
#include "Orrelin/StyleKit/PluginArtworkStore.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <qcoro/qcorotimer.h>
#include <string>
#include <tuple>
#include <vector>

namespace qel::test {

class FakeArtworkStore : public PluginArtworkStore {
public:
    explicit FakeArtworkStore(std::filesystem::path folder) : images_(std::move(folder) / "Images") {
        std::filesystem::create_directories(images_);
    }

    using Key = std::tuple<std::string, int, bool>; // file name, size, trim

    PluginDetails details(const std::string& pluginID) const override {
        auto it = detailsByID.find(pluginID);
        return it == detailsByID.end() ? PluginDetails() : it->second;
    }

    std::vector<std::string> categories(const Plugin& plugin) const override {
        auto it = categoriesByID.find(plugin.id);
        return it == categoriesByID.end() ? std::vector<std::string>() : it->second;
    }

    QImage cachedImage(const std::string& file, int maxPixelSize, bool trim) const override {
        auto it = cache.find({name(file), maxPixelSize, trim});
        return it == cache.end() ? QImage() : it->second;
    }

    QCoro::Task<QImage> loadImage(PluginImage image, int maxPixelSize) override {
        const bool trim = PluginArtwork::trimFlag(image);
        requests.push_back({name(image.file), maxPixelSize, trim});
        if (auto cached = cachedImage(image.file, maxPixelSize, trim); !cached.isNull())
            co_return cached;
        // The decode happens elsewhere; the answer comes on a later turn. A load still asleep when
        // its test ends wakes in a later one, after this store is gone: then it reads nothing.
        const std::weak_ptr<const int> alive = alive_;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (alive.expired())
            co_return QImage();
        co_return decode(image, maxPixelSize);
    }

    QImage displayedArtwork(const PluginDetails& details, int maxPixelSize) override {
        for (const auto& image : details.gallery()) {
            if (image.reviewWarning)
                continue;
            if (auto cached = cachedImage(image.file, maxPixelSize, PluginArtwork::trimFlag(image));
                !cached.isNull())
                return cached;
            if (auto decoded = decode(image, maxPixelSize); !decoded.isNull())
                return decoded;
        }
        return {};
    }

    // Writes a picture into the image folder.
    void writePicture(const std::string& file, QSize size, QColor color) const {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(color);
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2), color.darker(160));
        painter.end();
        picture.save(QString::fromStdString((images_ / file).string()));
    }

    void put(const std::string& file, int size, bool trim, QImage image) {
        cache[{file, size, trim}] = std::move(image);
    }

    std::map<std::string, PluginDetails> detailsByID;
    std::map<std::string, std::vector<std::string>> categoriesByID;
    std::map<Key, QImage> cache;
    std::vector<Key> requests;

private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);

    static std::string name(const std::string& file) {
        return std::filesystem::path(file).filename().string();
    }

    QImage decode(const PluginImage& image, int maxPixelSize) {
        const bool trim = PluginArtwork::trimFlag(image);
        QImageReader reader(QString::fromStdString((images_ / name(image.file)).string()));
        QSize size = reader.size();
        if (!size.isValid())
            return {};
        // At most the size asked for on the longer side; never enlarged.
        if (size.width() > maxPixelSize || size.height() > maxPixelSize)
            reader.setScaledSize(size.scaled(QSize(maxPixelSize, maxPixelSize), Qt::KeepAspectRatio));
        QImage decoded = reader.read();
        if (decoded.isNull())
            return {};
        if (trim)
            decoded = decoded.copy(decoded.rect().adjusted(2, 2, -2, -2));
        cache[{name(image.file), maxPixelSize, trim}] = decoded;
        return decoded;
    }

    std::filesystem::path images_;
};

} // namespace qel::test
