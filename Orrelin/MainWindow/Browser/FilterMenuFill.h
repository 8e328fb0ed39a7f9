#pragma once
// Puts the filter menu's items into a platform menu: pickers as exclusive checked groups, the
// categories as a submenu of toggles.

#include <memory>

class QMenu;

namespace qel {

class FilterMenu;

void fillFilterMenu(QMenu& menu, const std::shared_ptr<FilterMenu>& model);

} // namespace qel
