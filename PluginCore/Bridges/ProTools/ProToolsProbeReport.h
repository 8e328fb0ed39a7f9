#pragma once
// The texts of the Pro Tools probe's report and the reading of its command line: how a value, a
// frame, an element's attribute and a list of texts are written, and which experiment runs.

#include "Platform/Geometry.h"
#include "Platform/UiScene.h"

#include <string>
#include <string_view>
#include <vector>

namespace qel::ProToolsProbeReport {

inline constexpr std::string_view fileName = "pt-probe.txt";

// A text unchanged, a number (also true/false, as 1/0) in decimal, anything else "".
std::string text(const platform::AXValue& value);
// "(x,y wxh)", each number truncated toward zero.
std::string frame(platform::Point position, platform::Size size);
// One attribute of a description: the name without "AX", then «value» on one line, cut to 120
// characters.
std::string attributePart(std::string_view attribute, std::string_view value);
// ["a", "b"], each written as a string literal; [] when empty.
std::string list(const std::vector<std::string>& items);
// The lines joined by line breaks, with one at the end.
std::string file(const std::vector<std::string>& lines);
// The pieces between the separators, empty ones kept.
std::vector<std::string> pieces(std::string_view value, char separator);

// The experiment after the survey, first match wins.
enum class Experiment { dumpPopups, menusAndHeights, actions, standard };
Experiment experiment(const std::vector<std::string>& arguments);

// "--menu" or "--height" with the argument after it, in command-line order. A value is examined
// as an argument too.
struct OptionPair {
    enum class Kind { menu, height };
    Kind kind;
    std::string value;
    bool operator==(const OptionPair&) const = default;
};
std::vector<OptionPair> optionPairs(const std::vector<std::string>& arguments);

} // namespace qel::ProToolsProbeReport
