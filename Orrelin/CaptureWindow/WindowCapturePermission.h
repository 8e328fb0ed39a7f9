#pragma once
// The state of the capture permission panel: whether the application and each capture helper may
// record the screen, which helper's request runs, and the requests themselves. A helper answers
// for itself when it is started with its permission switch. UI thread.

#include "Orrelin/Capture/CapturePermissionQuery.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Store;

namespace platform {
class Permissions;
}

class WindowCapturePermission final : public QObject {
    Q_OBJECT
public:
    static const std::vector<std::string>& helperNames();
    // "AU-Aufnahmen" for the Audio Unit helper, "VST3-Aufnahmen" for any other.
    static const char* title(const std::string& helper);

    WindowCapturePermission(Store& store, platform::Permissions& permissions, CapturePermissionQuery query,
                            QObject* parent = nullptr);

    bool allowed() const { return allowed_; }
    // A helper without an answer yet counts as not granted.
    bool granted(const std::string& helper) const;
    const std::optional<std::string>& requesting() const { return requesting_; }

    // Asks the application's permission again, then each helper in turn.
    QCoro::Task<> refresh();
    // The application's own request.
    QCoro::Task<> requestApplication();
    // One helper's request; once granted, the deferred plug-ins are tried again automatically.
    QCoro::Task<> requestHelper(std::string helper);

signals:
    void changed();

private:
    Store& store_;
    platform::Permissions& permissions_;
    CapturePermissionQuery query_;
    bool allowed_;
    std::map<std::string, bool> workers_;
    std::optional<std::string> requesting_;
};

} // namespace qel
