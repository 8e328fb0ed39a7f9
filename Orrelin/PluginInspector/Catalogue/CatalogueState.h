#pragma once
// What the value section's blocks share while it is shown for one plug-in: the plug-in, the
// inspector's draft and save action, the store, and the view state the blocks read and write
// (the price editor's texts, the picture address, the running download, the feedback line).
// Everything runs on the UI thread.

#include "Orrelin/StyleKit/Binding.h"
#include "Platform/SystemAppearance.h"
#include "PluginCore/Catalogue/ComparisonPriceEditor.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class Store;

class CatalogueState final : public QObject {
    Q_OBJECT
public:
    CatalogueState(Store& store, Plugin plugin, Binding<PluginDetails> draft, std::function<void()> persist,
                   QObject* parent = nullptr);

    Store& store() const { return store_; }
    const Plugin& plugin() const { return plugin_; }
    PluginDetails draft() const { return draft_.get(); }
    // Changes the draft and saves it at once through the inspector.
    void change(const std::function<void(PluginDetails&)>& edit);
    void persist();
    // Changes the draft only: a field bound to the draft, which the inspector saves on its own.
    void edit(const std::function<void(PluginDetails&)>& change);

    ComparisonPriceEditor price; // amount, currency and source
    std::string imageSource;
    bool fetchingImage = false;
    std::optional<std::string> message;

    // The appearance step: the price fields from the draft's quote, the address from its cover.
    void appeared();
    // Opens a web address in the browser; the desktop's handler unless the host sets its own.
    std::function<void(const std::string& url)> openAddress;
    void open(const std::string& url) const;
    // Lets sheets follow the appearance setting; none in previews.
    platform::SystemAppearance* appearance = nullptr;

    // Tells the blocks that the draft or the view state changed.
    void announce() { emit changed(); }

signals:
    void changed();

private:
    Store& store_;
    Plugin plugin_;
    Binding<PluginDetails> draft_;
    std::function<void()> persist_;
};

} // namespace qel
