#pragma once
// The plug-in inspector as the detail browser hosts it: the inspector model over the store, its
// view with the gallery and the credentials section filled in. It comes on screen as shown and,
// when it goes (a new identity or the detail view closing), runs the inspector's disappearance,
// which saves the draft.

#include "Orrelin/CatalogueView/CatalogueBlocks.h"
#include "Orrelin/PluginInspector/PluginInspector.h"
#include "Platform/Platform.h"

#include <QSettings>
#include <QWidget>
#include <functional>
#include <memory>

namespace qel {

class ApplicationVault;
class CatalogueView;
class CredentialsSection;
class Pasteboard;
class PluginGalleryView;
class PluginInspectorView;
class StoreArtworkSource;

// What every inspector of the detail browser is built over; all outlive the inspectors.
struct DetailBrowserInspectorServices {
    Store& store;
    Scheduler& scheduler;
    QSettings& defaults;
    ApplicationVault& vault;
    const platform::Platform& platform;
    Pasteboard& pasteboard;
    // The system browser; unset asks the desktop.
    std::function<void(const std::string& url)> openAddress;
    // The value section's price, research and image blocks; unset ones show what will be there.
    CatalogueBlocks catalogueBlocks = {};
};

class DetailBrowserInspector final : public QWidget {
    Q_OBJECT
public:
    DetailBrowserInspector(const DetailBrowserInspectorServices& services, PluginInspectorInputs inputs,
                           QWidget* parent = nullptr);
    ~DetailBrowserInspector() override;

    PluginInspector& inspector() const { return *inspector_; }
    PluginInspectorView& view() const { return *view_; }
    PluginGalleryView& gallery() const { return *gallery_; }
    CatalogueView& catalogue() const { return *catalogue_; }

private:
    std::unique_ptr<StoreArtworkSource> artwork_;
    std::unique_ptr<PluginInspector> inspector_;
    std::unique_ptr<CredentialsSection> credentials_;
    PluginGalleryView* gallery_ = nullptr;
    CatalogueView* catalogue_ = nullptr;
    PluginInspectorView* view_ = nullptr;
};

// The detail browser's factory: one inspector for the identity (plug-in id and section) the
// inputs carry.
std::function<QWidget*(const PluginInspectorInputs&)> makeInspector(DetailBrowserInspectorServices services);

} // namespace qel
