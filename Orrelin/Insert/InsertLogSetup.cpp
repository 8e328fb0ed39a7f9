#include "Orrelin/Insert/InsertLogSetup.h"

#include "Orrelin/Store/StoreLocations.h"
#include "PluginCore/Insert/InsertLog.h"

#include <QSettings>

namespace qel {

void configureInsertLog(const platform::Platform& platform, const QSettings& preferences) {
    InsertLog::setClock(platform.clock);
    InsertLog::setDirectory(StoreLocations::testFolder().value_or(StoreLocations::defaultFolder()));
    InsertTrace::setEnabled(preferences.value(insertTraceKey, false).toBool());
}

} // namespace qel
