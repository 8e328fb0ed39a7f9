#pragma once
// Where each inspector section lies in the inspector's scroll view, gathered from the sections
// themselves so that the section tabs can follow the scroll position.

#include <map>

namespace qel {

struct InspectorSectionPositions {
    // Section index (0 for the first section) to the top edge of that section, in points, in the
    // scroll view's coordinates: it turns negative once the section is scrolled past the top.
    using Value = std::map<int, double>;

    InspectorSectionPositions() = delete;

    static Value defaultValue() { return {}; }
    // Adds every entry of the next contribution, which wins for an index already present.
    // Nothing is removed: a section that is not laid out contributes nothing.
    static void reduce(Value& value, const Value& nextValue) {
        for (const auto& [section, position] : nextValue)
            value.insert_or_assign(section, position);
    }
    // The merged value of all contributions in view order.
    template <typename Contributions> static Value merged(const Contributions& contributions) {
        Value value = defaultValue();
        for (const Value& next : contributions)
            reduce(value, next);
        return value;
    }
};

} // namespace qel
