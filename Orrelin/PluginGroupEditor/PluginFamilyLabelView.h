#pragma once
// The family label as a row part: artwork, the name (double click: details, triple click: insert),
// the maker link, the channel line and, in full rows, the variant count at the right edge.

#include "Orrelin/PluginGroupEditor/PluginFamilyLabel.h"

#include <QPoint>
#include <QWidget>

class QLabel;

namespace qel {

class ManufacturerCollectionLink;
class PluginArtworkStore;
class PluginListArtworkWidget;

class PluginFamilyLabelView : public QWidget {
    Q_OBJECT
public:
    PluginFamilyLabelView(PluginArtworkStore& artwork, PluginFamilyLabel label, QWidget* parent = nullptr);

    const PluginFamilyLabel& label() const { return label_; }
    PluginListArtworkWidget* artworkWidget() const { return artwork_; }
    QWidget* nameRegion() const;
    ManufacturerCollectionLink* manufacturerLink() const { return link_; }
    QLabel* channelLabel() const { return channels_; }
    QLabel* countLabel() const { return count_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    class NameRegion;
    void applyColors();

    PluginFamilyLabel label_;
    PluginListArtworkWidget* artwork_ = nullptr;
    NameRegion* name_ = nullptr;
    ManufacturerCollectionLink* link_ = nullptr;
    QLabel* channels_ = nullptr;
    QLabel* count_ = nullptr;
};

} // namespace qel
