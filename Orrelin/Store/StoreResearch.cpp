// The store's entry to the automatic product overview; the research itself comes in through the
// store's services.

#include "Orrelin/Store/Store.h"

namespace qel {

QCoro::Task<> Store::ensureProductOverview(Plugin plugin) {
    if (!services_.ensureProductOverview)
        co_return;
    co_await services_.ensureProductOverview(*this, plugin);
}

} // namespace qel
