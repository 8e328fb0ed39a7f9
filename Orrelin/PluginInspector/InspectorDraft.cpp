#include "Orrelin/PluginInspector/InspectorDraft.h"

#include "PluginCore/Research/Engine/PublicMetadata.h"

namespace qel {

InspectorDraft::InspectorDraft(const PluginDetails& stored)
    : draft(stored), baselines{stored.category, stored.categories, stored.gallery(), stored, stored.website} {
}

void InspectorDraft::merge(const PluginDetails& stored) {
    draft = PublicMetadata::reconcile(draft, baselines.savedPublicMetadata, stored);
    baselines.savedPublicMetadata = stored;
    if (draft.gallery() == baselines.savedGallery) {
        draft.images = stored.images;
        draft.imageFile = stored.imageFile;
        draft.imageSource = stored.imageSource;
        draft.imagePageSource = stored.imagePageSource;
        baselines.savedGallery = stored.gallery();
    }
    if (draft.website == baselines.savedWebsite) {
        draft.website = stored.website;
        baselines.savedWebsite = stored.website;
    }
    if (draft.category == baselines.savedCategory) {
        draft.category = stored.category;
        baselines.savedCategory = stored.category;
    }
    if (draft.categories == baselines.savedCategories) {
        draft.categories = stored.categories;
        baselines.savedCategories = stored.categories;
    }
}

PluginDetails InspectorDraft::saving(const PluginDetails& stored) {
    PluginDetails details = draft;
    details.favorite = stored.favorite;
    details.visibility = stored.visibility;
    details.rating = stored.rating;
    details.manualDSP = stored.manualDSP;
    details.manualMultichannel = stored.manualMultichannel;
    if (draft.category == baselines.savedCategory)
        details.category = stored.category;
    if (draft.categories == baselines.savedCategories)
        details.categories = stored.categories;
    draft.categories = details.categories;
    baselines.savedCategories = details.categories;
    draft.category = details.category;
    baselines.savedCategory = details.category;
    return details;
}

void InspectorDraft::written(const PluginDetails& details) {
    baselines.savedGallery = details.gallery();
    baselines.savedWebsite = details.website;
}

} // namespace qel
