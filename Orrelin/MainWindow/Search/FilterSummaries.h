#pragma once
// The compact forms of the filter state shown on the browser controls.

#include "Orrelin/MainWindow/Content/ContentViewState.h"

#include <string>

namespace qel::filters {

// The selected canonical categories' abbreviations in category order, e.g. "EQ + DYN"; names
// outside the canonical list are left out.
std::string categorySummary(const ContentViewState& state);
// The set format, channel and engine filters, e.g. "VST3 · Stereo · AAX mit DSP"; empty when
// none is set.
std::string filterSummary(const ContentViewState& state);

} // namespace qel::filters
