#include "Platform/Linux/SystemWorkspaceEvents.h"

namespace qel::platform::linux_impl {

WorkspaceEvents::Subscription SystemWorkspaceEvents::observeActivations(Observer observer) {
    (void)observer;
    return std::make_shared<int>(0);
}

} // namespace qel::platform::linux_impl
