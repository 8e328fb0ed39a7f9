/*
 * Derives the category list, the link targets and the notes state from the inspector's draft, and
 * applies edits to that draft. Each edit goes through editDraft as copy, change and setDraft, and
 * nothing here writes to the store directly. A block is a snapshot, so a new one has to be built
 * after an edit.
 */
#include "Orrelin/PluginInspector/LinksBlock.h"

#include "Orrelin/PluginInspector/PluginInspector.h"
#include "Orrelin/StyleKit/Localized.h"
#include "PluginCore/Classification/ProductHints.h"
#include "PluginCore/Model/PluginCategory.h"
#include "PluginCore/Web/ProductPage.h"

#include <algorithm>

namespace qel {

namespace {

std::optional<std::string> publicAddress(const std::string& text) {
    if (auto url = ProductPage::publicURL(text))
        return url->text;
    return std::nullopt;
}

template <typename Change> void editDraft(PluginInspector& inspector, Change change) {
    PluginDetails draft = inspector.draft();
    change(draft);
    inspector.setDraft(std::move(draft));
}

} // namespace

LinksBlock LinksBlock::of(const PluginInspector& inspector) {
    const PluginDetails& draft = inspector.draft();
    const std::vector<std::string> current = ProductHints::categories(inspector.plugin(), draft);
    LinksBlock block;
    for (const PluginCategory category : category::allCases) {
        const std::string& name = rawValue(category);
        const bool active = std::ranges::find(current, name) != current.end();
        block.categories.push_back(
            {name, category::title(category), active, active ? "Zugeordnet" : "Nicht zugeordnet"});
    }
    // A list that is set but empty still counts as an own assignment; only an unset one is shown
    // as automatic.
    block.ownAssignment = draft.categories.has_value();
    block.assignmentText =
        localized(block.ownAssignment ? "Eigene Zuordnung" : "Automatische Zuordnung").toStdString();
    // Also true when only the single category is set, because assignAutomatically clears both
    // fields.
    block.offersAutomatic = draft.categories || draft.category;
    block.websiteLink = publicAddress(draft.website);
    block.updateLink = publicAddress(draft.updateURL);
    block.notes = inspector.notesSaveState();
    return block;
}

void LinksBlock::toggleCategory(PluginInspector& inspector, const std::string& name) {
    // Read before the draft changes and also used without an own list, so the first toggle on an
    // automatic assignment starts from the categories shown so far. The same list decides whether
    // the click adds or removes the name.
    const std::vector<std::string> current = ProductHints::categories(inspector.plugin(), inspector.draft());
    const bool active = std::ranges::find(current, name) != current.end();
    editDraft(inspector, [&](PluginDetails& draft) {
        draft.categories = category::selecting(name, current, !active);
        draft.category.reset();
    });
}

void LinksBlock::assignAutomatically(PluginInspector& inspector) {
    editDraft(inspector, [](PluginDetails& draft) {
        draft.categories.reset();
        draft.category.reset();
    });
}

void LinksBlock::setNotes(PluginInspector& inspector, const std::string& notes) {
    editDraft(inspector, [&](PluginDetails& draft) { draft.notes = notes; });
}

// The text goes into the draft as entered, even when it is no public address; the block then
// leaves websiteLink unset. The update address works the same way.
void LinksBlock::setWebsite(PluginInspector& inspector, const std::string& website) {
    editDraft(inspector, [&](PluginDetails& draft) { draft.website = website; });
}

void LinksBlock::setUpdateURL(PluginInspector& inspector, const std::string& updateURL) {
    editDraft(inspector, [&](PluginDetails& draft) { draft.updateURL = updateURL; });
}

void LinksBlock::setLicenseReference(PluginInspector& inspector, const std::string& reference) {
    editDraft(inspector, [&](PluginDetails& draft) { draft.licenseReference = reference; });
}

} // namespace qel
