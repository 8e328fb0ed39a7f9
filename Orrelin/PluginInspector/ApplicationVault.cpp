#include "Orrelin/PluginInspector/ApplicationVault.h"

#include "Orrelin/Store/Store.h"

#include <QPointer>

namespace qel {

void ApplicationVault::reportFailedSaves(Store& store) {
    QPointer<Store> target(&store);
    session.failedSave = [target] {
        if (target)
            target->notices().setProblem(
                StoreProblem{VaultSession::failedSaveTitle, VaultSession::failedSaveMessage});
    };
}

} // namespace qel
