#pragma once
// The line a card carries while the browser is sorted by activity, and the product count next to
// the results.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Search/PluginSortOrder.h"
#include "PluginCore/Search/PluginUsage.h"
#include "PluginCore/Support/Date.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qel {

struct ActivitySources {
    const std::map<std::string, PluginUsage>& usage;
    std::function<std::optional<Date>(const Plugin&)> installDate;
    Date now;
};

// None unless the order is an activity order. `plugins` is the card's plug-in or a family's members.
std::optional<std::string> activityLabel(PluginSortOrder order, const std::vector<const Plugin*>& plugins,
                                         const ActivitySources& sources);

// "vor 3 Stunden", "in 2 Tagen": the largest whole unit between the two moments, in Swiss German.
std::string relativeTime(Date date, Date now);
// Day, abbreviated month and year in Swiss German: "3. Jan. 2024".
std::string installDateText(Date date);

// "1 Produkt", "n Produkte".
QString productCount(std::size_t count);

} // namespace qel
