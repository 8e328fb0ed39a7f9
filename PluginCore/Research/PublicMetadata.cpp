/*
 * Merges three states of a record field by field, so that stored values newer than the editor's
 * baseline arrive without overwriting what the user changed.
 */
#include "PluginCore/Research/PublicMetadata.h"

namespace qel {

namespace {

template <typename T>
void takeUnlessEdited(T PluginDetails::*field, PluginDetails& result, const PluginDetails& baseline,
                      const PluginDetails& current) {
    // With baseline "A" and current "B", an edited "A" becomes "B", while an edited "C" stays.
    // Comparing with the baseline, not with current, is what tells an edit from an outdated copy.
    if (result.*field == baseline.*field)
        result.*field = current.*field;
}

} // namespace

PluginDetails PublicMetadata::reconcile(const PluginDetails& edited, const PluginDetails& baseline,
                                        const PluginDetails& current) {
    PluginDetails result = edited;
    takeUnlessEdited(&PluginDetails::updateURL, result, baseline, current);
    takeUnlessEdited(&PluginDetails::productSummary, result, baseline, current);
    takeUnlessEdited(&PluginDetails::summarySource, result, baseline, current);
    takeUnlessEdited(&PluginDetails::summaryCheckedAt, result, baseline, current);
    takeUnlessEdited(&PluginDetails::quote, result, baseline, current);
    takeUnlessEdited(&PluginDetails::freeOffer, result, baseline, current);
    return result;
}

} // namespace qel
