#pragma once
// The picture of one plug-in at a given height: which gallery picture, at which pixel size, what shows
// while it loads, the placeholder when there is none, and an optional blurred backdrop.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "Orrelin/StyleKit/PluginArtworkStore.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace qel {

class PluginArtwork {
public:
    struct Loaded {
        std::string key; // the task key of the load that produced it
        QImage image;    // at the view's pixel size
        QImage small;    // at 96 pixels, for the backdrop
    };

    enum class Content { loading, picture, placeholder };

    struct Rendered {
        Content content = Content::loading;
        QImage full;
        QImage small;
        std::optional<PluginImage> chosen;
        int pixelSize = 0;
        std::string taskKey;
        bool fullFromCache = false;
        bool smallFromCache = false;
        bool drawsBackdrop = false;
        std::vector<std::string> placeholderCategories;
        QString accessibilityLabel;
    };

    PluginArtwork(Plugin plugin, qreal height, bool thumbnail = false, bool backdrop = false,
                  bool lifted = false);

    // 256 for a thumbnail; otherwise height × 4 truncated, kept within 256 and 1600.
    static int pixelSize(qreal height, bool thumbnail);
    // The first gallery picture without a review warning.
    static std::optional<PluginImage> chosenImage(const PluginDetails& details);
    // Automatic local captures of AAX interfaces are decoded with their window padding trimmed.
    static bool trimFlag(const PluginImage& image);
    static std::string taskKey(const std::optional<PluginImage>& chosen, int pixelSize);

    int pixelSize() const { return pixelSize(height_, thumbnail_); }
    Rendered render(const PluginArtworkStore& store, const std::optional<Loaded>& loaded) const;
    // Whether the render still lacks something a load would bring.
    bool needsLoad(const Rendered& rendered) const;
    // The load task for what a render showed: absent when it ends without loading.
    QCoro::Task<std::optional<Loaded>> load(PluginArtworkStore& store, const Rendered& rendered) const;

    struct PictureLook {
        qreal shadowOpacity;
        qreal shadowRadius;
        qreal shadowOffset;
        qreal scale;
        qreal margin;
        bool operator==(const PictureLook&) const = default;
    };
    PictureLook pictureLook() const;

    void paint(QPainter& painter, const QRectF& frame, const Rendered& rendered, ColorScheme scheme) const;

    const Plugin& plugin() const { return plugin_; }
    qreal height() const { return height_; }
    bool thumbnail() const { return thumbnail_; }
    bool backdrop() const { return backdrop_; }
    bool lifted() const { return lifted_; }

    static inline const std::string trimmedSourcePrefix = "Automatische lokale AAX-Interface-Aufnahme";
    static constexpr int backdropPixelSize = 96;

private:
    Plugin plugin_;
    qreal height_;
    bool thumbnail_;
    bool backdrop_;
    bool lifted_;
};

// The artwork as a widget: it loads what the render lacks, one load at a time, restarted exactly
// when the task key changes.
class PluginArtworkView : public QWidget {
    Q_OBJECT
public:
    PluginArtworkView(PluginArtworkStore& store, PluginArtwork artwork, QWidget* parent = nullptr);

    const PluginArtwork& artwork() const { return artwork_; }
    void setArtwork(PluginArtwork artwork);
    PluginArtwork::Rendered rendered() const;
    // Renders again after the store changed; starts a load when the task key is new.
    void refresh();
    // Clips the content to a rounded rectangle (the list rows use it).
    void setCornerRadius(qreal radius);
    const std::optional<PluginArtwork::Loaded>& loaded() const { return loaded_; }
    bool loading() const { return running_.has_value(); }

    QSize sizeHint() const override;

signals:
    void loadFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startLoad(const PluginArtwork::Rendered& rendered);

    PluginArtworkStore& store_;
    PluginArtwork artwork_;
    std::optional<PluginArtwork::Loaded> loaded_;
    std::optional<std::string> running_; // the key of the load in flight
    std::optional<std::string> started_; // the key the last load was started for
    std::uint64_t generation_ = 0;
    qreal cornerRadius_ = 0;
};

} // namespace qel
