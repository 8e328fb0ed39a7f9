#include "Orrelin/CaptureWindow/WindowCapturePermission.h"

#include "Orrelin/Store/Store.h"
#include "Orrelin/Support/InBackground.h"
#include "Platform/Permissions.h"

#include <qcoro/qcorofuture.h>

namespace qel {

const std::vector<std::string>& WindowCapturePermission::helperNames() {
    static const std::vector<std::string> names{CaptureHelperProtocol::audioUnitHelper,
                                                CaptureHelperProtocol::vst3Helper};
    return names;
}

const char* WindowCapturePermission::title(const std::string& helper) {
    return helper == CaptureHelperProtocol::audioUnitHelper ? "AU-Aufnahmen" : "VST3-Aufnahmen";
}

WindowCapturePermission::WindowCapturePermission(Store& store, platform::Permissions& permissions,
                                                 CapturePermissionQuery query, QObject* parent)
    : QObject(parent), store_(store), permissions_(permissions), query_(std::move(query)),
      allowed_(permissions.screenCapturePreflight()) {}

bool WindowCapturePermission::granted(const std::string& helper) const {
    const auto found = workers_.find(helper);
    return found != workers_.end() && found->second;
}

QCoro::Task<> WindowCapturePermission::refresh() {
    QPointer<WindowCapturePermission> self(this);
    allowed_ = permissions_.screenCapturePreflight();
    emit changed();
    for (const std::string& name : helperNames()) {
        QCoro::Task<bool> asking = query_.check(name, false);
        const bool answer = co_await std::move(asking);
        if (!self)
            co_return;
        workers_[name] = answer;
        emit changed();
    }
}

QCoro::Task<> WindowCapturePermission::requestApplication() {
    QPointer<WindowCapturePermission> self(this);
    QFuture<bool> asking =
        inBackground([&permissions = permissions_] { return permissions.screenCaptureRequest(); });
    const bool answer = co_await asking;
    if (!self)
        co_return;
    allowed_ = answer;
    emit changed();
}

QCoro::Task<> WindowCapturePermission::requestHelper(std::string helper) {
    if (requesting_)
        co_return;
    QPointer<WindowCapturePermission> self(this);
    requesting_ = helper;
    emit changed();
    QCoro::Task<bool> asking = query_.check(helper, true);
    const bool answer = co_await std::move(asking);
    if (!self)
        co_return;
    workers_[helper] = answer;
    if (answer) {
        // Plug-ins put off for want of the permission get their automatic capture again.
        AutomaticAUArtworkState state = store_.captures().automaticArtworkState();
        for (const DeferredPlugin& deferred : store_.deferred().deferredPlugins())
            state.attempts.erase(deferred.id);
        store_.captures().setAutomaticArtworkState(std::move(state));
        store_.captures().persistAutomaticArtworkState();
    }
    requesting_.reset();
    emit changed();
}

} // namespace qel
