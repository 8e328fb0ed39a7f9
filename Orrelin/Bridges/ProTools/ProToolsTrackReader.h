#pragma once
// The attribute reads of one pass over Pro Tools' track list and strip: one batched call per
// element while Pro Tools answers it, single reads for good once it does not.

#include "Platform/UiScene.h"
#include "PluginCore/Bridges/ProTools/ProToolsTrackControls.h"

#include <string>
#include <string_view>
#include <vector>

namespace qel {

class ProToolsTrackReader {
public:
    explicit ProToolsTrackReader(platform::UiScene& scene) : scene_(scene) {}

    // Null for no value; throws DAWInsertError permission or changed.
    platform::AXValue trackAttribute(platform::Element element, std::string_view name);
    ProToolsTrackControls::Fields read(platform::Element element, bool trackList);
    bool canPick(platform::Element element);
    bool supportsBatch() const { return supportsBatch_; }

    static const std::vector<std::string>& trackAttributes();

private:
    platform::UiScene& scene_;
    bool supportsBatch_ = true;
};

} // namespace qel
