#include "Orrelin/MainWindow/Setup/InstalledDAWSetup.h"

#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/Store/Store.h"
#include "PluginCore/Support/Joined.h"

namespace qel {

void configureInstalledDAWs(ContentViewState& state, ContentViewSettings& settings, Store& store,
                            const InstalledDAWServices& services) {
    store.hosts().setInstalledDAWs(services.detect ? services.detect() : std::set<DAWTarget>{});
    if (services.refreshCubaseScripts)
        services.refreshCubaseScripts();
    if (services.prepareFLStudioIfUsedBefore)
        services.prepareFLStudioIfUsedBefore();

    ContentViewSettings preferences(store.preferences());
    if (preferences.initialDAWSelectionConfigured())
        return;
    const auto formats = daw::preferredFormats(store.hosts().installedDAWs());
    if (formats.empty())
        return;
    if (!settings.hasSidebarFormats()) {
        std::vector<std::string> raws;
        for (auto f : formats)
            raws.push_back(rawValue(f));
        settings.setSidebarFormats(text::joined(raws, ","));
        state.section = std::string(sidebar::myDAWs);
    }
    preferences.setInitialDAWSelectionConfigured(true);
}

} // namespace qel
