#include "Orrelin/PluginGallery/PluginGallery.h"

#include "Orrelin/StyleKit/Localized.h"
#include "Orrelin/StyleKit/PluginArtwork.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

// "%lld" placeholders take the numbers in order.
QString withNumbers(QString format, std::initializer_list<long long> numbers) {
    for (long long number : numbers) {
        const auto at = format.indexOf(QStringLiteral("%lld"));
        if (at < 0)
            break;
        format.replace(at, 4, QString::number(number));
    }
    return format;
}

} // namespace

PluginGallery::PluginGallery(PluginArtworkStore& store, QSettings& defaults, PluginGalleryInputs inputs)
    : store_(store), defaults_(defaults), inputs_(std::move(inputs)) {
    lastGallery_ = gallery();
}

PluginGallery::~PluginGallery() {
    lifetime_.end();
    loadHandle_.cancel();
}

std::vector<PluginImage> PluginGallery::gallery() const {
    return draft().gallery();
}

std::optional<PluginImage> PluginGallery::current() const {
    auto pictures = gallery();
    if (pictures.empty())
        return std::nullopt;
    if (index_ >= 0 && std::size_t(index_) < pictures.size())
        return pictures[std::size_t(index_)];
    return pictures.front();
}

bool PluginGallery::trimFlag(const PluginImage& image) {
    return PluginArtwork::trimFlag(image);
}

std::optional<PluginGallery::Loaded> PluginGallery::currentLoaded() const {
    const auto shown = current();
    if (loaded_ && shown && loaded_->file == shown->file)
        return loaded_;
    return std::nullopt;
}

QImage PluginGallery::mainImage() const {
    const auto shown = current();
    if (!shown)
        return {};
    if (QImage cached = store_.cachedImage(shown->file, picturePixelSize, trimFlag(*shown)); !cached.isNull())
        return cached;
    const auto result = currentLoaded();
    return result ? result->image : QImage();
}

QImage PluginGallery::smallImage() const {
    const auto shown = current();
    if (!shown)
        return {};
    if (QImage cached = store_.cachedImage(shown->file, backdropPixelSize, trimFlag(*shown));
        !cached.isNull())
        return cached;
    const auto result = currentLoaded();
    return result ? result->small : QImage();
}

bool PluginGallery::pending() const {
    return current() && mainImage().isNull() && !currentLoaded();
}

double PluginGallery::clampedHeight(double value, double maximumHeight) {
    return std::min(std::max(value, minimumHeight), std::max(maximumHeight, minimumHeight));
}

double PluginGallery::preferredHeight() const {
    return defaults_.value(heightKey, 0.0).toDouble();
}

double PluginGallery::imageHeight() const {
    const double stored = preferredHeight();
    const double wanted = stored > 0 ? stored : inputs_.height;
    return clampedHeight(wanted, inputs_.maximumHeight);
}

PluginGallery::Picture PluginGallery::picture(bool inEnlargedView) const {
    const auto shown = current();
    if (!shown)
        return Picture::placeholder;
    if (shown->reviewWarning && !inEnlargedView)
        return Picture::placeholder;
    if (pending())
        return Picture::pending;
    if (!mainImage().isNull())
        return Picture::image;
    return Picture::placeholder;
}

QImage PluginGallery::backdropImage() const {
    const auto shown = current();
    if (!shown || shown->reviewWarning)
        return {};
    return smallImage();
}

std::vector<std::string> PluginGallery::placeholderCategories() const {
    return store_.categories(inputs_.plugin);
}

QString PluginGallery::counterText() const {
    const auto count = static_cast<long long>(gallery().size());
    const long long position = std::min(static_cast<long long>(index_) + 1, count);
    return withNumbers(localized(QStringLiteral("%lld / %lld")), {position, count});
}

bool PluginGallery::currentIsCover() const {
    const auto shown = current();
    const auto cover = draft().imageFile;
    return shown && cover && *cover == shown->file;
}

bool PluginGallery::showsReviewNote() const {
    const auto shown = current();
    return shown && shown->reviewWarning.has_value();
}

QString PluginGallery::reviewNote() {
    return localized(QStringLiteral("Hinweisfenster erkannt · wird bei der Bildsuche ersetzt"));
}

std::optional<URL> PluginGallery::sourceLink() const {
    const auto shown = current();
    if (!shown || !shown->page)
        return std::nullopt;
    return ProductPage::publicURL(*shown->page);
}

QString PluginGallery::handleValueText() const {
    // Whole points, the fraction dropped.
    const auto points = static_cast<long long>(std::trunc(imageHeight()));
    return withNumbers(localized(QStringLiteral("%lld Punkte")), {points});
}

void PluginGallery::step(int offset) {
    const auto count = static_cast<long long>(gallery().size());
    if (count == 0)
        return;
    // Wraps both ways; the offset may exceed the count.
    long long next = (static_cast<long long>(index_) + offset) % count;
    if (next < 0)
        next += count;
    index_ = static_cast<int>(next);
    syncLoad();
    notify();
}

void PluginGallery::edit(const std::function<void(PluginDetails&)>& change) {
    PluginDetails copy = draft();
    change(copy);
    editing_ = true;
    if (inputs_.setDraft)
        inputs_.setDraft(std::move(copy));
    index_ = 0;
    editing_ = false;
    if (inputs_.persist)
        inputs_.persist();
    refresh();
}

void PluginGallery::makeCover() {
    const auto shown = current();
    if (!shown)
        return;
    edit([&](PluginDetails& details) { details.setCover(*shown); });
}

void PluginGallery::removeCurrent() {
    const auto shown = current();
    if (!shown)
        return;
    edit([&](PluginDetails& details) { details.removeImage(shown->file); });
}

void PluginGallery::openEnlarged() {
    if (!hasPictures() || enlarged_)
        return;
    enlarged_ = true;
    notify();
}

void PluginGallery::closeEnlarged() {
    if (!enlarged_)
        return;
    enlarged_ = false;
    notify();
}

void PluginGallery::storeHeight(double value) {
    defaults_.setValue(heightKey, clampedHeight(value, inputs_.maximumHeight));
    notify();
}

void PluginGallery::pointerEntered() {
    resizing_ = true;
    notify();
}

void PluginGallery::pointerLeft() {
    resizing_ = false;
    notify();
}

void PluginGallery::dragChanged(double verticalDistance) {
    if (!dragStart_)
        dragStart_ = imageHeight();
    storeHeight(*dragStart_ + verticalDistance);
}

void PluginGallery::dragEnded() {
    dragStart_.reset();
    notify();
}

void PluginGallery::resetHeight() {
    defaults_.setValue(heightKey, 0.0);
    notify();
}

void PluginGallery::arrowUp() {
    storeHeight(imageHeight() - keyStep);
}

void PluginGallery::arrowDown() {
    storeHeight(imageHeight() + keyStep);
}

void PluginGallery::accessibilityIncrement() {
    storeHeight(imageHeight() + keyStep);
}

void PluginGallery::accessibilityDecrement() {
    storeHeight(imageHeight() - keyStep);
}

void PluginGallery::shown() {
    shown_ = true;
    syncLoad();
}

void PluginGallery::disappeared() {
    shown_ = false;
    cancelLoad();
    loadFile_.reset();
}

void PluginGallery::refresh() {
    if (editing_)
        return;
    auto pictures = gallery();
    if (pictures != lastGallery_) {
        const int last = std::max(static_cast<int>(pictures.size()) - 1, 0);
        index_ = std::min(index_, last);
        lastGallery_ = std::move(pictures);
    }
    // The enlarged view exists only while there are pictures.
    if (lastGallery_.empty())
        enlarged_ = false;
    syncLoad();
    notify();
}

void PluginGallery::cancelLoad() {
    loadHandle_.cancel();
    loadTask_.reset();
}

void PluginGallery::syncLoad() {
    if (!shown_)
        return;
    const auto shown = current();
    const std::optional<std::string> file = shown ? std::optional(shown->file) : std::nullopt;
    if (file == loadFile_)
        return;
    cancelLoad();
    loadFile_ = file;
    if (!shown)
        return;
    loadHandle_ = TaskHandle();
    loadTask_ = shown->file;
    // The run ends on its own; the task object may go.
    runLoad(*shown, loadHandle_.token(), lifetime_.token());
}

QCoro::Task<> PluginGallery::runLoad(PluginImage image, std::stop_token stop, std::stop_token alive) {
    if (!mainImage().isNull() && !smallImage().isNull()) {
        loadTask_.reset();
        co_return;
    }
    // The store outlives the gallery; the gallery may be gone once a decode comes back.
    PluginArtworkStore& store = store_;
    QImage large = co_await store.loadImage(image, picturePixelSize);
    if (alive.stop_requested() || stop.stop_requested())
        co_return;
    QImage small = co_await store.loadImage(image, backdropPixelSize);
    if (alive.stop_requested() || stop.stop_requested())
        co_return;
    // At the first position the first gallery picture that decodes stands in for a broken one.
    if (large.isNull() && index_ == 0)
        large = store.displayedArtwork(draft(), picturePixelSize);
    loaded_ = Loaded{image.file, std::move(large), std::move(small)};
    loadTask_.reset();
    notify();
}

void PluginGallery::notify() const {
    if (onChange)
        onChange();
}

} // namespace qel
