#include "PluginCore/Insert/DAWInsertVariant.h"

#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>

namespace qel {

namespace {

struct Row {
    DAWInsertVariant variant;
    std::string raw;
    std::string title;
};

const std::array<Row, 3>& rows() {
    static const std::array<Row, 3> table{{
        {DAWInsertVariant::native, "native", "Spurformat übernehmen"},
        {DAWInsertVariant::monoToStereo, "monoToStereo", "Mono → Stereo"},
        {DAWInsertVariant::multiMono, "multiMono", "Dual / Multi-Mono"},
    }};
    return table;
}

} // namespace

const std::string& rawValue(DAWInsertVariant variant) {
    return rows()[static_cast<size_t>(variant)].raw;
}

std::optional<DAWInsertVariant> dawInsertVariantFromRaw(std::string_view raw) {
    for (const auto& row : rows())
        if (row.raw == raw)
            return row.variant;
    return std::nullopt;
}

namespace insertVariant {

const std::string& title(DAWInsertVariant variant) {
    return rows()[static_cast<size_t>(variant)].title;
}

bool wideningPossible(const DAWInsertPlan& plan) {
    if (plan.snapshot.channel != DAWChannel::mono())
        return false;
    const auto& slots = plan.snapshot.slots;
    const size_t from = plan.slotIndex < 0 ? 0 : static_cast<size_t>(plan.slotIndex) + 1;
    for (size_t i = from; i < slots.size(); ++i)
        if (!slots[i].isEmpty())
            return false;
    return true;
}

std::vector<DAWInsertVariant> preferred(const DAWInsertPlan& plan, std::optional<DAWInsertVariant> override) {
    using V = DAWInsertVariant;
    const bool widening = wideningPossible(plan);
    if (override) {
        switch (*override) {
        case V::native:
            return {V::native};
        case V::monoToStereo:
            return widening ? std::vector<V>{V::monoToStereo} : std::vector<V>{};
        case V::multiMono:
            return plan.snapshot.channel == DAWChannel::stereo() ? std::vector<V>{V::multiMono}
                                                                 : std::vector<V>{};
        }
    }
    // Wideners and imagers are made for a stereo image: offer the widening first.
    static const std::array<std::string, 6> wideners{"widen",          "imager",       "stereospread",
                                                     "directionmixer", "stereopanner", "panman"};
    const std::string menu = Plugin::normalized(plan.menuName);
    const bool widener = std::any_of(wideners.begin(), wideners.end(),
                                     [&](const std::string& word) { return text::contains(menu, word); });
    if (widener && widening)
        return {V::monoToStereo, V::native};
    if (plan.target != DAWTarget::proTools)
        return {V::native};
    if (plan.snapshot.channel == DAWChannel::stereo())
        return {V::native, V::multiMono};
    if (widening)
        return {V::native, V::monoToStereo};
    return {V::native};
}

bool matchesLogicMenu(DAWInsertVariant variant, std::string_view entry, const DAWChannel& channel) {
    const std::string name = Plugin::normalized(entry);
    switch (variant) {
    case DAWInsertVariant::native:
        return name == Plugin::normalized(channel.rawValue);
    case DAWInsertVariant::monoToStereo:
        return name == "monostereo" || name == "monotostereo" || name == "monozustereo";
    case DAWInsertVariant::multiMono:
        return name == "dualmono" || name == "multimono";
    }
    return false;
}

bool preservesTarget(DAWInsertVariant variant, const DAWChannel& from, const DAWChannel& to) {
    if (from == to)
        return true;
    return variant == DAWInsertVariant::monoToStereo && from == DAWChannel::mono() &&
           to == DAWChannel::stereo();
}

} // namespace insertVariant

} // namespace qel
