#include "PluginCore/Insert/ProToolsVariantChoice.h"

namespace qel {

std::string ProToolsVariantChoice::title(DAWInsertVariant variant) const {
    switch (variant) {
    case DAWInsertVariant::monoToStereo:
        return "Mono → Stereo";
    case DAWInsertVariant::multiMono:
        return "Dual / Multi-Mono";
    case DAWInsertVariant::native:
        break;
    }
    return snapshot.channel.rawValue + " → " + snapshot.channel.rawValue;
}

} // namespace qel
