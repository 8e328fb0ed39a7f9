#pragma once
// The store's pictures: stored as PNG files in the "Images" folder beside the library document,
// shown through one cache of decoded, downscaled images, and previews of web pictures. It
// publishes nothing; the library's details say which pictures a plug-in has. Lives on the UI
// thread.

#include "Orrelin/Store/ImageCache.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginImage.h"
#include "PluginCore/Support/URL.h"

#include <QImage>
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <string_view>

namespace qel {

class Images final : public QObject {
    Q_OBJECT

public:
    // Fetches the bytes at a public address; absent in a program that downloads nothing.
    using Download = std::function<QCoro::Task<std::string>(const URL& url)>;

    static constexpr std::size_t imageCacheCountLimit = 1200;
    static constexpr std::size_t imageCacheCostLimit = 335'544'320;

    // `directory` is the library folder; it must outlive the area.
    Images(const std::filesystem::path& directory, Download download, QObject* parent = nullptr);

    ImageCache& imageCache() const { return *imageCache_; }
    ImageCache& previewCache() const { return *previewCache_; }

    // Where a stored picture lives: the last component of the reference in the "Images" folder.
    std::filesystem::path imageURL(const std::string& reference) const;
    // Whether the reference names a picture file in the "Images" folder; "", "." and ".." name
    // the folder itself or its parent, never a picture.
    bool storedImageExists(const std::string& reference) const;
    // From the cache, else decoded at once on the calling thread and cached; null when there is no
    // reference or the file cannot be decoded.
    QImage image(const std::optional<std::string>& reference, int maxPixelSize, bool trimWindowPadding);
    // From the cache, else decoded on a worker thread and cached; null when undecodable.
    QCoro::Task<QImage> loadImage(PluginImage image, int maxPixelSize);
    // The cache entry only; null when there is none.
    QImage cachedImage(const PluginImage& image, int maxPixelSize) const;
    // A web picture, at most 640 pixels, for the user to look at before keeping it. Throws
    // PageError, the download's own error, or CancellationError once `stop` is requested.
    QCoro::Task<QImage> imagePreview(std::string url, std::stop_token stop = {});
    // Stores a picture as a new PNG of at most 1600 pixels in the folder's "Images" folder and
    // returns its file name. Throws PageError for unusable bytes, files::FileError otherwise. Any
    // thread.
    static std::string cacheImageData(std::string_view data, const std::string& id,
                                      const std::filesystem::path& directory);
    // Pictures whose source begins with this are trimmed of their window padding.
    static constexpr std::string_view automaticAAXCaptureSource =
        "Automatische lokale AAX-Interface-Aufnahme";
    static bool trimsWindowPadding(const PluginImage& image);
    // The first gallery picture without a review warning that is cached or decodes; null when none.
    QImage displayedArtwork(const PluginDetails& details, int maxPixelSize);
    // Whether a gallery picture without a review warning has its file in the "Images" folder.
    bool hasArtwork(const PluginDetails& details) const;

private:
    static std::string imageKey(const std::string& reference, int maxPixelSize, bool trim);
    static QImage decode(const std::filesystem::path& file, int maxPixelSize, bool trim);
    static std::string thumbnailData(std::string_view data, int maxSize);
    QImage storeDecoded(const std::string& key, QImage bitmap);

    const std::filesystem::path& directory_;
    Download download_;
    std::unique_ptr<ImageCache> imageCache_;
    std::unique_ptr<ImageCache> previewCache_;
};

} // namespace qel
