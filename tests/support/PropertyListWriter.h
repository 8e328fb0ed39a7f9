#pragma once
// Property-list bytes for fixtures, written by libplist in XML or binary form.

#include <string>

#include "PluginCore/Support/PropertyList.h"

namespace qel::test {

enum class PlistForm { xml, binary };

std::string plistBytes(const plist::Value& value, PlistForm form);

}  // namespace qel::test
