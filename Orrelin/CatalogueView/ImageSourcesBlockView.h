#pragma once
// The block "Bildquellen für dieses Plugin": the plug-in's curated image sources for the product
// page the draft holds now, drawn anew when that page changes.

#include <QWidget>
#include <optional>
#include <string>

class QVBoxLayout;

namespace qel {

class CatalogueState;
class PluginArtworkSources;

class ImageSourcesBlockView : public QWidget {
    Q_OBJECT
public:
    explicit ImageSourcesBlockView(CatalogueState& state, QWidget* parent = nullptr);

    PluginArtworkSources* sources() const { return sources_; }

private:
    void refresh();

    CatalogueState& state_;
    QVBoxLayout* layout_;
    PluginArtworkSources* sources_ = nullptr;
    std::optional<std::string> shownWebsite_;
};

} // namespace qel
