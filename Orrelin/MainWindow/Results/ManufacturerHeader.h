#pragma once
// The head of one maker's section in the grouped grid: name, count, the "only this maker" button
// and the strip of the maker's categories that narrows its cards.

#include "Orrelin/MainWindow/Content/ContentViewState.h"
#include "Orrelin/MainWindow/Content/LibraryQuery.h"

#include <QString>
#include <string>
#include <vector>

namespace qel {

class ManufacturerHeader {
public:
    ManufacturerHeader(const MakerGroup& group, Store& store, const ContentViewState& state);

    const std::string& name() const { return name_; }
    QString countText() const;
    bool showsOnlyThisMaker() const { return showsOnlyThisMaker_; }
    // The maker's categories in category order; empty when there are fewer than two.
    const std::vector<std::string>& strip() const { return strip_; }
    bool active(const std::string& category) const;
    QString badgeAccessibilityLabel(const std::string& category) const;

    static QString onlyThisMakerTitle() { return QStringLiteral("Nur dieser Hersteller"); }
    static QString allTitle() { return QStringLiteral("Alle"); }

    // The header's buttons.
    void onlyThisMaker(ContentViewState& state) const { state.manufacturer = name_; }
    void showAll(ContentViewState& state) const { state.makerCategories.erase(name_); }
    // An emptied choice is removed, never stored.
    void toggle(ContentViewState& state, const std::string& category) const;

private:
    std::string name_;
    std::size_t count_ = 0;
    bool showsOnlyThisMaker_ = false;
    std::vector<std::string> strip_;
    std::set<std::string> chosen_;
};

} // namespace qel
