#include "Orrelin/Store/UIRequests.h"

#include <utility>

namespace qel {

void UIRequests::setScanSetupRequest(Uuid value) {
    scanSetupRequest_ = value;
    emit scanSetupRequestChanged();
}

void UIRequests::setSearchFocusRequest(std::optional<Uuid> value) {
    searchFocusRequest_ = value;
    emit searchFocusRequestChanged();
}

void UIRequests::setRequestedPluginDetail(std::optional<std::string> value) {
    requestedPluginDetail_ = std::move(value);
    emit requestedPluginDetailChanged();
}

void UIRequests::setWorkspaceTool(std::optional<WorkspaceTool> value) {
    workspaceTool_ = value;
    emit workspaceToolChanged();
}

void UIRequests::setProjectFileRequest(std::optional<ProjectFileRequest> value) {
    projectFileRequest_ = std::move(value);
    emit projectFileRequestChanged();
}

void UIRequests::setSaveSearchRequest(Uuid value) {
    saveSearchRequest_ = value;
    emit saveSearchRequestChanged();
}

void UIRequests::setInsertSelectionRequest(Uuid value) {
    insertSelectionRequest_ = value;
    emit insertSelectionRequestChanged();
}

void UIRequests::setSetupGuideRequest(std::optional<SetupGuideRequest> value) {
    setupGuideRequest_ = std::move(value);
    emit setupGuideRequestChanged();
}

} // namespace qel
