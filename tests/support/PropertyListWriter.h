#pragma once
// Property-list bytes for fixtures, written by libplist in XML or binary form.

#include "PluginCore/Support/PropertyList.h"

#include <string>

namespace qel::test {

enum class PlistForm { xml, binary };

std::string plistBytes(const plist::Value& value, PlistForm form);

} // namespace qel::test
