#pragma once
// The value section's model as its price, research and picture blocks use it: the plug-in, the
// draft with the changes that save it at once, the store, and the section's shared state (the
// price editor's texts, the picture address, the running download, the feedback line) in the
// blocks' own terms. One per section, kept beside its model. UI thread.

#include "Platform/SystemAppearance.h"
#include "PluginCore/Catalogue/ComparisonPriceEditor.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace qel {

class CatalogueViewModel;
class Store;

class CatalogueState final : public QObject {
    Q_OBJECT
public:
    // The section's own, made on first use and living as long as its model.
    static CatalogueState& of(CatalogueViewModel& model);

    Store& store() const;
    const Plugin& plugin() const;
    PluginDetails draft() const;
    // Changes the draft and saves it at once through the inspector.
    void change(const std::function<void(PluginDetails&)>& edit);
    // Changes the draft only: a field bound to the draft, which the inspector saves on its own.
    void edit(const std::function<void(PluginDetails&)>& change);
    void persist();

    ComparisonPriceEditor price() const;
    void setAmount(const std::string& text);
    void setCurrency(const std::string& code);
    void setSource(const std::string& text);
    std::string imageSource() const;
    void setImageSource(const std::string& text);
    bool fetchingImage() const;
    void setFetchingImage(bool running);
    std::optional<std::string> message() const;
    void setMessage(std::optional<std::string> text);

    // Opens a web address in the browser; the desktop's handler unless the host sets its own.
    std::function<void(const std::string& url)> openAddress;
    void open(const std::string& url) const;
    // Lets sheets follow the appearance setting; none in previews.
    platform::SystemAppearance* appearance = nullptr;

signals:
    // The draft or the state changed.
    void changed();

private:
    explicit CatalogueState(CatalogueViewModel& model);
    // The appearance step: the price fields from the draft's quote, the address from its cover.
    void appeared();

    CatalogueViewModel& model_;
};

} // namespace qel
