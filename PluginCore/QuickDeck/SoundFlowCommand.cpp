/*
 * Fills in the two placeholder lines of a script template by comparing whole lines, and supplies
 * the action texts to put there. `command` runs one replacement pass per placeholder, the second
 * over the result of the first.
 */
#include "PluginCore/QuickDeck/SoundFlowCommand.h"

#include <vector>

namespace qel::sound_flow {

namespace {

// Replaces each line that is exactly `line` (its own line feed, carriage return or the text's end
// after it) by `replacement`.
std::string replaceLines(std::string_view text, std::string_view line, const std::string& replacement) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // The condition includes equality: after a final line feed one empty line remains, which adds
    // nothing and ends the loop, so the text keeps its ending.
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        std::string_view current =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // The carriage return is set aside for the comparison and put back afterwards, so
        // templates with either line ending match and keep their own.
        const bool carriage = !current.empty() && current.back() == '\r';
        const std::string_view bare = carriage ? current.substr(0, current.size() - 1) : current;
        if (bare == line) {
            out += replacement;
            if (carriage)
                out += '\r';
        } else {
            out += current;
        }
        if (end == std::string_view::npos)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

} // namespace

std::string command(std::string_view templateText, std::string_view action, std::string_view binding) {
    // The action goes in as it stands: `slotAction(3)` yields const action = 3; while
    // `searchAction()` brings its own quotation marks.
    const std::string withAction =
        replaceLines(templateText, actionLine, "const action = " + std::string(action) + ";");
    return replaceLines(withAction, bindingLine,
                        "const configuredBinding = \"" + std::string(binding) + "\";");
}

std::string searchAction() {
    return "\"search\"";
}

std::string launcherAction() {
    return "\"launcher\"";
}

std::string slotAction(int slot) {
    return std::to_string(slot);
}

} // namespace qel::sound_flow
