#include "Orrelin/StyleKit/PluginArtwork.h"

#include "Orrelin/StyleKit/ArtworkBackdrop.h"
#include "Orrelin/StyleKit/PluginArtworkPlaceholder.h"
#include "Orrelin/StyleKit/Studio.h"
#include "Orrelin/StyleKit/StudioAppearance.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <utility>

namespace qel {

PluginArtwork::PluginArtwork(Plugin plugin, qreal height, bool thumbnail, bool backdrop, bool lifted)
    : plugin_(std::move(plugin)), height_(height), thumbnail_(thumbnail), backdrop_(backdrop),
      lifted_(lifted) {}

int PluginArtwork::pixelSize(qreal height, bool thumbnail) {
    if (thumbnail)
        return 256;
    const double pixels = std::trunc(static_cast<double>(height) * 4);
    if (!(pixels >= 256)) // also catches a height that is not a number
        return 256;
    if (pixels >= 1600)
        return 1600;
    return static_cast<int>(pixels);
}

std::optional<PluginImage> PluginArtwork::chosenImage(const PluginDetails& details) {
    for (auto& image : details.gallery())
        if (!image.reviewWarning)
            return image;
    return std::nullopt;
}

bool PluginArtwork::trimFlag(const PluginImage& image) {
    return image.source && image.source->starts_with(trimmedSourcePrefix);
}

std::string PluginArtwork::taskKey(const std::optional<PluginImage>& chosen, int pixelSize) {
    return (chosen ? chosen->file : std::string()) + "|" + std::to_string(pixelSize);
}

PluginArtwork::Rendered PluginArtwork::render(const PluginArtworkStore& store,
                                              const std::optional<Loaded>& loaded) const {
    Rendered r;
    r.pixelSize = pixelSize();
    r.chosen = chosenImage(store.details(plugin_.id));
    r.taskKey = taskKey(r.chosen, r.pixelSize);
    const Loaded* current = loaded && loaded->key == r.taskKey ? &*loaded : nullptr;
    if (r.chosen) {
        const bool trim = trimFlag(*r.chosen);
        r.full = store.cachedImage(r.chosen->file, r.pixelSize, trim);
        r.fullFromCache = !r.full.isNull();
        if (r.full.isNull() && current)
            r.full = current->image;
        r.small = store.cachedImage(r.chosen->file, backdropPixelSize, trim);
        r.smallFromCache = !r.small.isNull();
        if (r.small.isNull() && current)
            r.small = current->small;
    }
    const bool loading = r.chosen && !current && !r.fullFromCache;
    if (loading)
        r.content = Content::loading;
    else if (!r.full.isNull())
        r.content = Content::picture;
    else
        r.content = Content::placeholder;
    if (r.content == Content::placeholder)
        r.placeholderCategories = store.categories(plugin_);
    r.drawsBackdrop = backdrop_ && !r.small.isNull() && !r.full.isNull();
    const auto name = QString::fromStdString(plugin_.name);
    r.accessibilityLabel = name + QStringLiteral(", ") +
                           (r.content == Content::placeholder ? QStringLiteral("noch kein Produktbild")
                                                              : QStringLiteral("Produktbild"));
    return r;
}

bool PluginArtwork::needsLoad(const Rendered& rendered) const {
    if (!rendered.chosen)
        return false;
    return !(rendered.fullFromCache && (!backdrop_ || !rendered.small.isNull()));
}

namespace {

// Takes everything by value: the view, and the store it owns, may be gone by the time a decode
// comes back.
QCoro::Task<std::optional<PluginArtwork::Loaded>> runLoad(PluginArtworkStore& store, std::string pluginID,
                                                          PluginImage chosen, std::string key, int pixelSize,
                                                          bool backdrop) {
    const std::stop_token alive = store.lifetime();
    QImage full = co_await store.loadImage(chosen, pixelSize);
    if (alive.stop_requested())
        co_return std::nullopt;
    QImage small;
    if (backdrop) {
        small = co_await store.loadImage(chosen, PluginArtwork::backdropPixelSize);
        if (alive.stop_requested())
            co_return std::nullopt;
    }
    // A missing or undecodable cover falls back to the next gallery picture that decodes.
    if (full.isNull())
        full = store.displayedArtwork(store.details(pluginID), pixelSize);
    co_return PluginArtwork::Loaded{std::move(key), std::move(full), std::move(small)};
}

QCoro::Task<std::optional<PluginArtwork::Loaded>> nothingToLoad() {
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<PluginArtwork::Loaded>> PluginArtwork::load(PluginArtworkStore& store,
                                                                      const Rendered& rendered) const {
    if (!needsLoad(rendered))
        return nothingToLoad();
    return runLoad(store, plugin_.id, *rendered.chosen, rendered.taskKey, rendered.pixelSize, backdrop_);
}

PluginArtwork::PictureLook PluginArtwork::pictureLook() const {
    PictureLook look{};
    look.shadowOpacity = backdrop_ ? (lifted_ ? 0.5 : 0.38) : 0.0;
    look.shadowRadius = lifted_ ? 14 : 9;
    look.shadowOffset = lifted_ ? 7 : 4;
    look.scale = lifted_ ? 1.03 : 1.0;
    look.margin = thumbnail_ ? 1 : (backdrop_ ? 12 : 6);
    return look;
}

namespace {

void paintShadow(QPainter& painter, const QRectF& target, qreal opacity, qreal radius, qreal offset) {
    // The shadow is the picture's outline, blurred, at a quarter of its size.
    constexpr int reduction = 4;
    const int pad = qCeil(radius * 2 / reduction) + 1;
    const QSize size(qCeil(target.width() / reduction) + 2 * pad,
                     qCeil(target.height() / reduction) + 2 * pad);
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.fillRect(QRectF(pad, pad, target.width() / reduction, target.height() / reduction),
                   QColor(0, 0, 0, qRound(opacity * 255)));
    }
    mask = ArtworkBackdrop::blurred(mask, qMax(1, qRound(radius / reduction)));
    const qreal padPoints = pad * reduction;
    painter.drawImage(QRectF(target.left() - padPoints, target.top() - padPoints + offset,
                             target.width() + 2 * padPoints, target.height() + 2 * padPoints),
                      mask);
}

} // namespace

void PluginArtwork::paint(QPainter& painter, const QRectF& frame, const Rendered& rendered,
                          ColorScheme scheme) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (rendered.drawsBackdrop)
        ArtworkBackdrop(rendered.small, lifted_, false).paint(painter, frame, scheme);
    else
        painter.fillRect(frame, Studio::canvas.resolve(scheme, 0.65));

    switch (rendered.content) {
    case Content::loading:
        break;
    case Content::picture: {
        const auto look = pictureLook();
        const QRectF area = frame.adjusted(look.margin, look.margin, -look.margin, -look.margin);
        if (area.isEmpty())
            break;
        QSizeF fitted = QSizeF(rendered.full.size()).scaled(area.size(), Qt::KeepAspectRatio) * look.scale;
        const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        if (look.shadowOpacity > 0)
            paintShadow(painter, target, look.shadowOpacity, look.shadowRadius, look.shadowOffset);
        painter.drawImage(target, rendered.full);
        break;
    }
    case Content::placeholder:
        PluginArtworkPlaceholder(rendered.placeholderCategories, height_).paint(painter, frame, scheme);
        break;
    }
    painter.restore();
}

PluginArtworkView::PluginArtworkView(PluginArtworkStore& store, PluginArtwork artwork, QWidget* parent)
    : QWidget(parent), store_(store), artwork_(std::move(artwork)) {
    setFixedHeight(qCeil(artwork_.height()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PluginArtworkView::setArtwork(PluginArtwork artwork) {
    artwork_ = std::move(artwork);
    setFixedHeight(qCeil(artwork_.height()));
    refresh();
}

void PluginArtworkView::setCornerRadius(qreal radius) {
    cornerRadius_ = radius;
    update();
}

PluginArtwork::Rendered PluginArtworkView::rendered() const {
    return artwork_.render(store_, loaded_);
}

QSize PluginArtworkView::sizeHint() const {
    return QSize(qCeil(artwork_.height() * 4 / 3), qCeil(artwork_.height()));
}

void PluginArtworkView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void PluginArtworkView::refresh() {
    const auto r = rendered();
    setAccessibleName(r.accessibilityLabel);
    if (isVisible() && started_ != r.taskKey)
        startLoad(r);
    update();
}

void PluginArtworkView::startLoad(const PluginArtwork::Rendered& rendered) {
    // A new key cancels the load in flight: its result is dropped when it comes back.
    started_ = rendered.taskKey;
    const auto generation = ++generation_;
    running_ = rendered.taskKey;
    QCoro::connect(artwork_.load(store_, rendered), this,
                   [this, generation](std::optional<PluginArtwork::Loaded> result) {
                       if (generation != generation_)
                           return;
                       running_.reset();
                       if (result)
                           loaded_ = std::move(result);
                       const auto r = this->rendered();
                       setAccessibleName(r.accessibilityLabel);
                       update();
                       emit loadFinished();
                   });
}

void PluginArtworkView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (cornerRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        painter.setClipPath(clip);
    }
    artwork_.paint(painter, QRectF(rect()), rendered(), StudioAppearance::scheme(this));
}

} // namespace qel
