#pragma once
// Readies the insert log and trace for the windowed application: the platform's clock dates the
// records, the library folder holds the files until the store names its own, and the user default
// "insertTrace" switches the step trace on for this run.

#include "Platform/Platform.h"

class QSettings;

namespace qel {

inline constexpr const char* insertTraceKey = "insertTrace";

void configureInsertLog(const platform::Platform& platform, const QSettings& preferences);

} // namespace qel
