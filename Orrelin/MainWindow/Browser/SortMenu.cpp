/*
 * Reads the bound sort text anew on each call, so label and entries follow a write made elsewhere;
 * the label goes through sortOrder::resolve(), while the check marks compare the text as stored.
 */
#include "Orrelin/MainWindow/Browser/SortMenu.h"

#include "Orrelin/StyleKit/Localized.h"

namespace qel {

namespace {} // namespace

PluginSortOrder SortMenu::currentOrder() const {
    return sortOrder::resolve(sort_.get());
}

QString SortMenu::label() const {
    return localized(sortOrder::title(currentOrder()));
}

QString SortMenu::accessibilityLabel() const {
    return localized(QStringLiteral("Sortieren: ")) + label();
}

QString SortMenu::helpText() {
    return localized(
        QStringLiteral("Zuletzt hinzugefügt: Installationsdatum auf diesem Computer. Zuletzt eingefügt: von "
                       "Vellumo bestätigt in "
                       "einer DAW. Zuletzt verwendet: eingesetzt, versucht oder in Vellumo geöffnet."));
}

std::vector<SortMenu::Group> SortMenu::groups() const {
    // Read once, so that both groups are checked against the same text.
    const std::string current = sort_.get();
    Group sorting{localized(QStringLiteral("Sortieren")), {}};
    Group activity{localized(QStringLiteral("Aktivität")), {}};
    // Within its group an entry keeps the sequence of allCases, and isActivity() alone picks the
    // group.
    for (const auto order : sortOrder::allCases) {
        Entry entry{localized(sortOrder::title(order)), sortOrder::symbol(order), rawValue(order),
                    rawValue(order) == current};
        (sortOrder::isActivity(order) ? activity : sorting).entries.push_back(std::move(entry));
    }
    return {std::move(sorting), std::move(activity)};
}

} // namespace qel
