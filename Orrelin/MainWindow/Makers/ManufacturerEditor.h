#pragma once
// The sheet that merges several makers under one common name. It opens on the maker it was asked
// for, with that maker's display name as the common name and that maker ticked; the store trims,
// checks and saves the merge, and a refusal keeps the sheet with its state.

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qel {

class Store;

class ManufacturerEditor {
public:
    static constexpr const char* title = "Hersteller zusammenfassen";
    static constexpr const char* intro = "Wähle die Einträge, die zum selben Hersteller gehören.";
    static constexpr const char* namePlaceholder = "Gemeinsamer Name";
    static constexpr const char* filterPlaceholder = "Hersteller filtern …";
    static constexpr const char* filterIdentifier = "manufacturer-editor-filter";
    static constexpr const char* filterLabel = "Hersteller filtern";
    static constexpr const char* filterClearLabel = "Herstellerfilter leeren";
    static constexpr const char* cancelTitle = "Abbrechen";
    static constexpr const char* combineTitle = "Zusammenfassen";

    struct Row {
        std::string name;     // the group's display name
        std::string rawNames; // its plug-ins' distinct maker names, sorted, joined by ", "
        std::size_t count = 0;
        bool selected = false;
        bool operator==(const Row&) const = default;
    };

    // `dismiss` closes the sheet; it learns whether the merge was stored.
    ManufacturerEditor(Store& store, std::string manufacturer, std::function<void(bool combined)> dismiss);

    const std::string& manufacturer() const { return manufacturer_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& query() const { return query_; }
    void setQuery(std::string query) { query_ = std::move(query); }
    const std::set<std::string>& selected() const { return selected_; }
    void setSelected(const std::string& group, bool on);

    // The catalogue's groups that match the filter, in catalogue order.
    std::vector<Row> rows() const;
    // "2 Hersteller ausgewählt. …": chosen makers the filter hides count too.
    std::string selectionNote() const;
    // At least one maker chosen and a name besides white space.
    bool canCombine() const;

    // Hands the choice and the name as typed to the store; closes on success.
    bool combine();
    void cancel();

private:
    Store& store_;
    std::string manufacturer_;
    std::function<void(bool)> dismiss_;
    std::string name_;
    std::string query_;
    std::set<std::string> selected_;
};

} // namespace qel
