#pragma once
// The view the helper draws itself for a unit without an interface of its own: the unit's name as
// the title and one row per parameter with its range and value; no properties.

#include "Platform/AudioComponentPlugIn.h"

#include <QWidget>
#include <string>

namespace qel::capture {

class GenericAudioUnitView final : public QWidget {
public:
    GenericAudioUnitView(const std::string& title, const QELAudioUnitInterface& unit, void* instance);
};

} // namespace qel::capture
