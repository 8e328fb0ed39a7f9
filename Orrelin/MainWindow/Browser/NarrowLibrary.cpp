#include "Orrelin/MainWindow/Browser/NarrowLibrary.h"

#include "Orrelin/MainWindow/Browser/LibraryTitle.h"
#include "Orrelin/MainWindow/Search/FilterSummaries.h"
#include "Orrelin/MainWindow/Sidebar/SidebarSelection.h"
#include "Orrelin/MainWindow/Workspace/WorkspaceToolInfo.h"
#include "Orrelin/Store/Store.h"
#include "Orrelin/StyleKit/Localized.h"

namespace qel {

NarrowContent NarrowLibrary::content(const ContentViewState& state, std::optional<WorkspaceTool> tool) {
    if (tool)
        return NarrowContent::tool;
    if (sidebar::isPanelSection(state.section))
        return NarrowContent::panel;
    if (state.inspector)
        return NarrowContent::detailBrowser;
    return NarrowContent::library;
}

QString NarrowLibrary::scopeLabel() const {
    return LibraryTitle::displayed(context_.state, context_.store.document().library());
}

std::vector<NarrowLibrary::ScopeEntry> NarrowLibrary::scopeEntries() const {
    std::vector<ScopeEntry> entries{
        {localized(QStringLiteral("Alle Plugins")), std::string(sidebar::all)},
        {localized(QStringLiteral("Favoriten")), std::string(sidebar::favorites)},
        {localized(QStringLiteral("Deaktiviert")), "disabledPlugins"},
        {localized(QStringLiteral("Ausgeblendet")), "hiddenPlugins"},
    };
    const auto& installed = context_.store.hosts().installedDAWs();
    if (!installed.empty()) {
        entries.push_back({localized(QStringLiteral("Meine DAWs")), std::string(sidebar::myDAWs)});
        for (const DAWTarget target : allDAWTargets)
            if (installed.contains(target))
                entries.push_back({QString::fromStdString(daw::title(target)), sidebar::daw(target)});
    }
    return entries;
}

void NarrowLibrary::chooseScope(std::size_t index) {
    const auto entries = scopeEntries();
    if (index >= entries.size())
        return;
    context_.state.section = entries[index].section;
    if (index == 0)
        context_.state.manufacturer = ContentViewState::allManufacturers;
    context_.notify();
}

std::optional<QString> NarrowLibrary::categoryReset() const {
    if (context_.state.selectedCategories.empty())
        return std::nullopt;
    return QString::fromStdString(filters::categorySummary(context_.state));
}

void NarrowLibrary::resetCategories() {
    context_.state.selectedCategories.clear();
    context_.state.makerCategories.clear();
    context_.notify();
}

QString NarrowLibrary::resultCount() const {
    return QString::number(count());
}

std::vector<NarrowLibrary::ToolEntry> NarrowLibrary::toolEntries() {
    std::vector<ToolEntry> entries;
    for (const WorkspaceTool tool : {WorkspaceTool::project, WorkspaceTool::compare})
        entries.push_back(
            {localized(QString::fromStdString(std::string(WorkspaceToolInfo::rawValue(tool)))), tool});
    return entries;
}

void NarrowLibrary::chooseTool(WorkspaceTool tool) {
    context_.store.requests().setWorkspaceTool(tool);
    context_.notify();
}

void NarrowLibrary::widenWindow() {
    if (sources_.resizeMainWindow)
        sources_.resizeMainWindow(1080, 700);
}

} // namespace qel
