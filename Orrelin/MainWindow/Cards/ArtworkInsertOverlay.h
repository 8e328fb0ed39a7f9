#pragma once
// The small control over a card's picture: progress while one of its plug-ins is being inserted, a
// short confirmation afterwards, and on hover a one-click insert into the DAW that fits.

#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class InsertConfirmations;
class Store;

class ArtworkInsertOverlay {
public:
    enum class Content { nothing, running, confirmed, button };

    ArtworkInsertOverlay(Store& store, const InsertConfirmations& confirmations, std::vector<Plugin> plugins,
                         bool hovered);

    Content content() const { return content_; }
    const std::optional<DAWTarget>& target() const { return target_; }
    QString text() const;
    std::string symbol() const;
    // The button is disabled while any insert runs.
    bool enabled() const { return enabled_; }
    QString help() const;
    QString accessibilityLabel() const;

private:
    std::vector<Plugin> plugins_;
    std::optional<DAWTarget> target_;
    Content content_ = Content::nothing;
    bool enabled_ = false;
};

} // namespace qel
