#pragma once
// The sort menu of the browser controls: the nine orders in the groups "Sortieren" and "Aktivität",
// the current one in the label and checked, the choice written back as its raw value.

#include "Orrelin/StyleKit/Binding.h"
#include "PluginCore/Search/PluginSortOrder.h"

#include <QString>
#include <string>
#include <vector>

namespace qel {

class SortMenu {
public:
    struct Entry {
        QString title; // localised
        std::string symbol;
        std::string tag; // the order's raw value
        bool checked;
        bool operator==(const Entry&) const = default;
    };
    struct Group {
        QString title; // localised
        std::vector<Entry> entries;
        bool operator==(const Group&) const = default;
    };

    // `sort` is the raw value of the current order; any other text reads as `manufacturer`.
    explicit SortMenu(Binding<std::string> sort) : sort_(std::move(sort)) {}

    PluginSortOrder currentOrder() const;
    QString label() const;
    static inline const std::string labelSymbol = "arrow.up.arrow.down";
    // "Sortieren: " and the current order's title.
    QString accessibilityLabel() const;
    static QString helpText();

    // Both groups with all nine orders; only the entry whose tag equals the stored text is checked,
    // so a text that names no order leaves every entry unchecked.
    std::vector<Group> groups() const;
    void choose(const std::string& tag) { sort_.set(tag); }

private:
    Binding<std::string> sort_;
};

} // namespace qel
