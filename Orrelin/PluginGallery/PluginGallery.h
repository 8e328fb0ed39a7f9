#pragma once
// The picture area of the plug-in inspector, without its drawing: which picture of the draft's
// gallery is shown, what the picture area shows while it loads, paging, the cover and removal
// edits, the enlarged view and the user's picture height with its resize handle.
//
// The gallery edits the inspector's draft only through the binding it is given and saves each edit
// at once through `persist`. The picture height is a preference of its own ("pluginImageHeight"),
// shared by every gallery, and never enters the library. Everything runs on the UI thread.

#include "Orrelin/StyleKit/PluginArtworkStore.h"
#include "Orrelin/Support/Lifetime.h"
#include "Orrelin/Support/TaskHandle.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginImage.h"
#include "PluginCore/Support/URL.h"

#include <QImage>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace qel {

// What the inspector passes when it creates the gallery.
struct PluginGalleryInputs {
    Plugin plugin;
    // The two sides of the binding to the inspector's draft.
    std::function<PluginDetails()> draft;
    std::function<void(PluginDetails)> setDraft;
    // The inspector's save of the draft; reports nothing back.
    std::function<void()> persist;
    double height = 220;        // the inspector's default picture height, points
    double maximumHeight = 440; // the largest picture height the inspector allows
};

class PluginGallery {
public:
    static inline const QString heightKey = QStringLiteral("pluginImageHeight");
    static constexpr int picturePixelSize = 1600;
    static constexpr int backdropPixelSize = 96;
    static constexpr double minimumHeight = 120;
    static constexpr double keyStep = 32;

    struct Loaded {
        std::string file;
        QImage image; // 1600 pixels, or the fallback picture at position 0
        QImage small; // 96 pixels, for the backdrop
    };

    // What the picture area shows.
    enum class Picture { placeholder, pending, image };

    // `defaults` holds the user's picture height; both outlive the gallery.
    PluginGallery(PluginArtworkStore& store, QSettings& defaults, PluginGalleryInputs inputs);
    ~PluginGallery();
    PluginGallery(const PluginGallery&) = delete;
    PluginGallery& operator=(const PluginGallery&) = delete;

    const PluginGalleryInputs& inputs() const { return inputs_; }
    const Plugin& plugin() const { return inputs_.plugin; }

    // --- Derived from the draft, the store's cache and the view state ---
    std::vector<PluginImage> gallery() const;
    bool hasPictures() const { return !gallery().empty(); }
    std::optional<PluginImage> current() const;
    static bool trimFlag(const PluginImage& image);
    std::optional<Loaded> currentLoaded() const;
    QImage mainImage() const;
    QImage smallImage() const;
    bool pending() const;
    // The user's height when set, else the default, kept within 120 and max(maximum, 120).
    double imageHeight() const;
    static double clampedHeight(double value, double maximumHeight);
    // What the picture area shows; the enlarged view shows pictures with a review warning.
    Picture picture(bool inEnlargedView) const;
    // The 96-pixel picture the backdrop is made of; null when there is no backdrop.
    QImage backdropImage() const;
    std::vector<std::string> placeholderCategories() const;

    // The controls row.
    bool pagingEnabled() const { return gallery().size() >= 2; }
    QString counterText() const;
    // The shown picture is the draft's cover: the mark "Titelbild" in place of "Als Titelbild".
    bool currentIsCover() const;
    // The note under the controls for a picture in which a notice window was detected.
    bool showsReviewNote() const;
    static QString reviewNote();
    // The public page the shown picture came from: the link "Herstellerquelle öffnen".
    std::optional<URL> sourceLink() const;
    QString handleValueText() const;

    // --- View state ---
    int index() const { return index_; }
    bool enlarged() const { return enlarged_; }
    bool resizing() const { return resizing_; }
    std::optional<double> dragStart() const { return dragStart_; }
    // The stored height; 0 or less means none is set.
    double preferredHeight() const;
    const std::optional<Loaded>& loaded() const { return loaded_; }
    bool loading() const { return loadTask_.has_value(); }

    // --- Actions ---
    void step(int offset);
    void makeCover();     // "Als Titelbild"
    void removeCurrent(); // "Dieses Bild entfernen"
    void openEnlarged();
    void closeEnlarged();

    // The resize handle.
    void pointerEntered();
    void pointerLeft();
    // One change of a drag: the vertical distance from where it began, downwards positive.
    void dragChanged(double verticalDistance);
    void dragEnded();
    void resetHeight(); // the double click
    void arrowUp();
    void arrowDown();
    void accessibilityIncrement();
    void accessibilityDecrement();

    // --- Lifecycle ---
    // Starts the loading task.
    void shown();
    // Cancels the loading task.
    void disappeared();
    // The draft or the store changed: keeps the index within a changed gallery and restarts the
    // load when the shown file changed.
    void refresh();

    // Called whenever anything the view shows may have changed.
    std::function<void()> onChange;

private:
    PluginDetails draft() const { return inputs_.draft ? inputs_.draft() : PluginDetails(); }
    void edit(const std::function<void(PluginDetails&)>& change);
    void storeHeight(double value);
    void syncLoad();
    void cancelLoad();
    QCoro::Task<> runLoad(PluginImage image, std::stop_token stop, std::stop_token alive);
    void notify() const;

    PluginArtworkStore& store_;
    QSettings& defaults_;
    PluginGalleryInputs inputs_;

    std::optional<double> dragStart_;
    bool resizing_ = false;
    int index_ = 0;
    bool enlarged_ = false;
    std::optional<Loaded> loaded_;

    std::vector<PluginImage> lastGallery_;
    bool shown_ = false;
    bool editing_ = false;
    std::optional<std::string> loadTask_; // the file of the run in flight
    std::optional<std::string> loadFile_; // the file the task was last started for
    TaskHandle loadHandle_;
    Lifetime lifetime_;
};

} // namespace qel
