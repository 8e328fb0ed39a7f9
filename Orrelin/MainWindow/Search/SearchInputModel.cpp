#include "Orrelin/MainWindow/Search/SearchInputModel.h"

#include "Orrelin/Store/Store.h"

namespace qel {

SearchInputModel SearchInputModel::make(const ContentViewState& state, const Store& store,
                                        const std::string& field, const std::string& placeholder) {
    SearchInputModel model;
    model.field = field;
    model.identifier = identifierPrefix + field;
    model.placeholder = placeholder;
    if (state.requestedSearchField == field)
        model.focusRequest = store.requests().searchFocusRequest();
    return model;
}

void SearchInputModel::focusHandled(ContentViewState& state, Store& store) {
    state.requestedSearchField.reset();
    store.requests().setSearchFocusRequest(std::nullopt);
}

} // namespace qel
