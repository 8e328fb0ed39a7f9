#pragma once
// Property lists for tests, written from plain values in the XML or the binary format.

#include "PluginCore/Support/PropertyList.h"

#include <string>

namespace qel::test::plistfile {

std::string xml(const plist::Value& value);
// "bplist00" with 8-byte offsets and 4-byte references; texts outside ASCII as UTF-16.
std::string binary(const plist::Value& value);

} // namespace qel::test::plistfile
