// Linked into every test program: what the test programs change about the process before main.

#include "PluginCore/Insert/InsertLog.h"

namespace {

// A test run never writes the user's insert log; the log's own tests switch it on again.
[[maybe_unused]] const bool insertLogSwitchedOff = (qel::InsertLog::switchOffForTests(), true);

} // namespace
