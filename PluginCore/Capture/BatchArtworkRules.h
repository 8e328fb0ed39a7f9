#pragma once
// The rules the capture batch applies to pictures: which cover came from the web, which plug-ins
// are one product and may share a picture, the source text of the batch's own captures, and which
// capture failures name a licence or sign-in. Plain functions, any thread.

#include "PluginCore/Model/Plugin.h"
#include "PluginCore/Model/PluginDetails.h"
#include "PluginCore/Model/PluginFormat.h"
#include "PluginCore/Model/PluginImage.h"

#include <string>
#include <string_view>

namespace qel::batchartwork {

// A cover whose source or page is an http(s) address; a transferred picture never is one.
bool isWebCover(const PluginDetails& details);
// The same test for one picture's source and page.
bool isWebPicture(const PluginImage& image);
// Equal keys mean one product: the plug-in's id for an unknown maker, else maker and family, else
// maker and product name, equal for the channel variants.
std::string artworkProductKey(const Plugin& plugin);

// "Automatische lokale " — the start of every source the batch writes for its captures.
inline constexpr std::string_view automaticSourceStart = "Automatische lokale ";
// "Automatische lokale AU-Interface-Aufnahme" for AU, and so on.
std::string automaticSourcePrefix(PluginFormat format);
// The source of a capture taken now: the prefix, " · " and the date and time as the user reads them.
std::string automaticSource(PluginFormat format, const std::string& when);

// The failure text names a licence, activation or sign-in: another format is not worth a try.
bool namesLicence(std::string_view message);

} // namespace qel::batchartwork
