#pragma once
// The inspector's working copy of one plug-in's details with the baselines that tell the user's
// edits from changes that others made to the stored details meanwhile. A draft field that differs
// from its baseline is the user's edit, and no outside change overwrites it.

#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginImage.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct InspectorDraft {
    // Each baseline holds its field as last taken from or written to the store.
    struct Baselines {
        std::optional<std::string> savedCategory;
        std::optional<std::vector<std::string>> savedCategories;
        std::vector<PluginImage> savedGallery;
        PluginDetails savedPublicMetadata; // for the six public fields
        std::string savedWebsite;

        bool operator==(const Baselines&) const = default;
    };

    explicit InspectorDraft(const PluginDetails& stored);

    // Takes the stored values into every field the user has not edited.
    void merge(const PluginDetails& stored);

    // The details a save writes, from the draft and the stored details after `merge`: the fields
    // that other controls write directly always stored, the category fields stored unless edited.
    // Takes the written category fields into the draft and their baselines.
    PluginDetails saving(const PluginDetails& stored);
    // The pictures and the web site of `details` are now the stored ones.
    void written(const PluginDetails& details);

    PluginDetails draft;
    Baselines baselines;
};

} // namespace qel
