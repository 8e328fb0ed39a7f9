#include "PluginCore/Model/Memo.h"

#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

namespace qel {

Memo& Memo::camelWords() {
    static Memo* memo = new Memo(20000); // lives for the whole process
    return *memo;
}

std::string Memo::camelSeparated(std::string_view text) {
    std::string key(text);
    return camelWords().value(key, [&] {
        static const Regex camelCaps("([A-Z])([A-Z][a-z])");
        static const Regex camelLower("([a-z])([A-Z])");
        return text::lowercased(camelLower.replaceAll(camelCaps.replaceAll(key, "$1 $2"), "$1 $2"));
    });
}

} // namespace qel
