#pragma once
// A SoundFlow script command made from the bundled template: its action line names what the key
// does ("search", "launcher" or a slot number) and its binding line the chain it expects.

#include <string>
#include <string_view>

namespace qel::sound_flow {

inline constexpr std::string_view actionLine = "const action = \"launcher\";";
inline constexpr std::string_view bindingLine = "const configuredBinding = \"\";";

// Every whole placeholder line of the template replaced; other text stays as it is. `action` is
// the action text as it goes into the script (quoted for a word, bare for a slot number);
// `binding` is written between the binding line's quotation marks.
std::string command(std::string_view templateText, std::string_view action, std::string_view binding);

// The action text of a menu item: "\"search\"", "\"launcher\"" or the slot number.
std::string searchAction();
std::string launcherAction();
std::string slotAction(int slot);

} // namespace qel::sound_flow
