// The user's maker merges over the current library: the rules are ManufacturerGrouping's, the
// store reports refusals and saves.

#include "Orrelin/Store/Store.h"
#include "PluginCore/Maintenance/Makers/ManufacturerGrouping.h"

namespace qel {

bool Store::combineManufacturers(const std::set<std::string>& makers, const std::string& name) {
    const Library previous = document_->library();
    auto outcome = ManufacturerGrouping::combine(previous, queries_->manufacturerCatalog(), makers, name);
    if (!outcome.library) {
        notices_->setProblem(StoreProblem{outcome.refusal->title, outcome.refusal->message});
        return false;
    }
    return document_->commit(std::move(*outcome.library), previous);
}

void Store::resetManufacturerGrouping(const std::string& maker) {
    const Library previous = document_->library();
    document_->commit(ManufacturerGrouping::reset(previous, maker), previous);
}

std::string Store::cleanupManufacturerName(const std::string& key) {
    return ManufacturerGrouping::cleanupName(document_->library(), queries_->manufacturerCatalog(), key);
}

} // namespace qel
