#pragma once
// How a search field of the library window is set up, and how a focus request reaches exactly
// the field it names and is used once.

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "PluginCore/Support/Uuid.h"

#include <optional>
#include <string>

namespace qel {

class Store;

struct SearchInputModel {
    static constexpr const char* identifierPrefix = "plugin-search-";
    static constexpr const char* mainPlaceholder = "Plugins, Hersteller oder Kategorien suchen";
    static constexpr const char* accessibilityLabel = "Plugins suchen";
    static constexpr int fontSize = 14;

    std::string field;      // the caller's name of the field
    std::string identifier; // "plugin-search-" and the field's name
    std::string placeholder;
    // The store's pending focus request while it names this field.
    std::optional<Uuid> focusRequest;

    static SearchInputModel make(const ContentViewState& state, const Store& store, const std::string& field,
                                 const std::string& placeholder);
    // The field took the focus: the request is spent.
    static void focusHandled(ContentViewState& state, Store& store);
};

} // namespace qel
