#pragma once
// The four compact filter fields beside the detail view: function (categories, all must match),
// format, channel layout and Pro Tools DSP. Each writes one piece of the window's state through the
// bindings and actions the window hands in.

#include "Orrelin/StyleKit/Binding.h"
#include "Orrelin/StyleKit/StudioSelect.h"
#include "PluginCore/Classification/PluginChannels.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/ProTools/ProToolsDSP.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

struct FilterFieldsBindings {
    // Read for the function field; "Alle Funktionen" writes the empty set (per-maker filters stay).
    Binding<std::set<std::string>> selectedCategories;
    // The window's toggle, which also empties the per-maker category filters.
    std::function<void(const std::string& category)> toggleCategory;
    // "Alle Formate" or a format raw value.
    Binding<std::string> format;
    Binding<PluginChannels::Filter> channels;
    Binding<ProToolsDSP::Filter> engine;
    // The formats of the DAW chosen in the sidebar (or of the installed DAWs for the my-DAWs
    // search); none offers every format.
    std::function<std::optional<std::vector<PluginFormat>>()> compatibleFormats;
};

// The function field: a menu field whose menu clears or toggles categories.
class FunctionFilterField {
public:
    struct Entry {
        QString title;
        std::string category; // empty for "Alle Funktionen"
        bool checkable;
        bool checked;
        bool operator==(const Entry&) const = default;
    };

    explicit FunctionFilterField(FilterFieldsBindings& bindings) : bindings_(bindings) {}

    static inline const QString title = QStringLiteral("Funktion");
    static QString helpText();
    // "Alle Funktionen", else the abbreviations of the selected categories in category order,
    // joined by " + ".
    QString valueText() const;
    // "Alle Funktionen", then one toggle per stored category name in category order.
    std::vector<Entry> entries() const;
    // Does what the entry at `index` stands for.
    void activate(std::size_t index);

    // The abbreviations of the named categories in category order, joined by " + ".
    static QString categorySummary(const std::set<std::string>& categories);

private:
    FilterFieldsBindings& bindings_;
};

class FilterFields {
public:
    static inline const QString allFormats = QStringLiteral("Alle Formate");

    explicit FilterFields(FilterFieldsBindings bindings)
        : bindings_(std::move(bindings)), function_(bindings_) {}
    FilterFields(const FilterFields&) = delete;
    FilterFields& operator=(const FilterFields&) = delete;

    FunctionFilterField& function() { return function_; }
    const FunctionFilterField& function() const { return function_; }

    // Each select reads the state as it is now; make a new one after the state changed.
    std::shared_ptr<StudioSelect<std::string>> format() const;
    std::shared_ptr<StudioSelect<PluginChannels::Filter>> channels() const;
    std::shared_ptr<StudioSelect<ProToolsDSP::Filter>> engine() const;

    static QString channelsHelpText();
    static QString engineHelpText();

private:
    FilterFieldsBindings bindings_;
    FunctionFilterField function_;
};

} // namespace qel
