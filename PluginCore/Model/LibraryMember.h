#pragma once
// One member of a library document on its own, as in {"plugins": [ ... ]}: read by the document's
// own reader, so its records come out as they would inside the whole document.

#include "PluginCore/Model/Library.h"

#include <string_view>

namespace qel {

// The records of the member `key` (plug-ins, disabled plug-ins or details) in an otherwise empty
// library. Throws json::JsonError for a malformed text, a bad record, or a text that holds
// anything but that one member.
Library decodeLibraryMember(const json::ReadBytes& read, std::string_view key);

} // namespace qel
