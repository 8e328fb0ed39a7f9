#pragma once
// The application's way of asking a Quick Deck question above the DAW: a modal message box in
// front of everything, whose first button answers 1000.

#include "Orrelin/QuickDeck/QuickDeck.h"

namespace qel {

QuickDeckAlertAnswer runAboveDAW(const QuickDeckAlert& alert);

} // namespace qel
