#pragma once
// The plain-text snapshots of a strip the bridge leaves when it cannot read a slot or the track's
// channel format: their lines, and the private folder they are written into whole.

#include "Platform/UiScene.h"
#include "PluginCore/Bridges/ProTools/ProToolsTrackControls.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::ProToolsDiagnosis {

inline constexpr std::string_view slotFile = "pro-tools-inserts.txt";
inline constexpr std::string_view formatFile = "pro-tools-spurformat.txt";

// "<home>/Library/Application Support/QELOrrelin/Diagnose".
std::filesystem::path folder(const std::filesystem::path& home);

// A value's textual description: a text itself, a number in decimal; none for no value.
std::optional<std::string> describe(const platform::AXValue& value);
// «description» or «nil».
std::string valueText(const std::optional<platform::AXValue>& value);
// "name=value; …" of the attributes but the tree links, each value on one line and cut to 120
// characters; `read` gives none for an attribute that cannot be read.
std::string everything(const std::optional<std::vector<std::string>>& names,
                       const std::function<std::optional<platform::AXValue>(const std::string&)>& read);

using ElementText = std::function<std::string(platform::Element)>;
std::vector<std::string> slotLines(const std::string& track, const ProToolsTrackControls::Strip& controls,
                                   char letter, const ElementText& valueOf, const ElementText& everythingOf);
std::vector<std::string> formatLines(const std::string& track, const ProToolsTrackControls::Strip& controls);

// The folder 0700, the file 0600 and replaced whole; every error is dropped.
void write(const std::filesystem::path& folder, std::string_view name,
           const std::vector<std::string>& lines) noexcept;

} // namespace qel::ProToolsDiagnosis
