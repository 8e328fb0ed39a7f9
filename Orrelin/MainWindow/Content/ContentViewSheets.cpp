/*
 * Starts a scan of the deferred plug-ins, opens two of the settings tabs, and carries a confirmed
 * plug-in move through to a usable selection. The settings methods set the tab before they request
 * the tool and update. A move runs in the store first; the selection is repaired only if it
 * succeeded and the lifetime token has not been stopped.
 */
#include "Orrelin/MainWindow/Content/ContentViewModel.h"

#include <algorithm>

namespace qel {

namespace {

bool holds(const std::vector<Plugin>& plugins, const std::string& id) {
    return std::any_of(plugins.begin(), plugins.end(), [&](const Plugin& p) { return p.id == id; });
}

} // namespace

void ContentViewModel::retryDeferred() {
    ScanOptions options = store_.settings().defaultScanOptions();
    options.mode = ScanMode::hybrid;
    options.licenseInteraction = LicenseInteraction::wait;
    options.deferredOnly = true;
    presentScan(options, std::nullopt);
}

void ContentViewModel::showScanHints() {
    state.settingsTab = SettingsTab::scans;
    store_.requests().setWorkspaceTool(WorkspaceTool::settings);
    update();
}

void ContentViewModel::showSetupTab() {
    state.settingsTab = SettingsTab::setup;
    store_.requests().setWorkspaceTool(WorkspaceTool::settings);
    update();
}

QCoro::Task<bool> ContentViewModel::confirmPlacement(PluginPlacementRequest request) {
    return movePlacement(std::move(request), lifetime_.token());
}

// Request and token are taken by value because the coroutine frame must keep them across the
// co_await; the token can be asked even once the model is gone.
QCoro::Task<bool> ContentViewModel::movePlacement(PluginPlacementRequest request, std::stop_token alive) {
    auto move = store_.movePlacement(request.placement, request.memberIDs, request.name);
    const bool moved = co_await std::move(move);
    // The store has said why it did not move; the selection stays as it is.
    if (!moved || alive.stop_requested())
        co_return moved;
    repairSelectionAfterMove(request);
    co_return true;
}

void ContentViewModel::repairSelectionAfterMove(const PluginPlacementRequest& request) {
    const Library& library = store_.document().library();
    if (request.placement.isDisabled) {
        static const std::vector<Plugin> none;
        const auto& disabled = library.disabledPlugins ? *library.disabledPlugins : none;
        if (state.selectedDisabled && !holds(disabled, *state.selectedDisabled))
            state.selectedDisabled.reset();
    } else {
        // A selection outside the move is left alone, and a moved one still in the library stays
        // too; only a lost one passes to the first result.
        if (state.selected && request.memberIDs.contains(*state.selected) &&
            !holds(library.plugins, *state.selected)) {
            const PluginRefs results = filtered();
            state.selected = results.empty() ? std::nullopt : std::optional<std::string>(results.front()->id);
        }
        if (!state.selected)
            state.inspector = false;
    }
    update();
}

} // namespace qel
