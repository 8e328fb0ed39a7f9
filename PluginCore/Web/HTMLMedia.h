#pragma once
// HTML read as text, without a document tree: opening tags and their attributes, character
// references, and the picture references of a product page with the words around them.

#include "PluginCore/Support/URL.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

namespace json {
class Value;
}

struct HTMLMedia {
    struct Candidate {
        URL url;             // absolute and public
        std::string context; // alternative texts, titles, labels, JSON names and the reference itself
        std::optional<int> width;
        bool operator==(const Candidate&) const = default;
    };

    // Every picture reference of the page: image elements, then links and styled containers,
    // then JSON in script blocks; document order within each.
    static std::vector<Candidate> imageCandidates(std::string_view html, const URL& source);

    // A text that is equal for one picture served in other sizes or through an image proxy
    // ("…?url=<picture>"): host and path, with size markers of the common "-l-min." form
    // dropped. Scheme, port, user, query and fragment never count.
    static std::string imageIdentity(const URL& image);
    // The width in pixels the address asks for ("?w=1200", "-1600x900.jpg"); 800 when it says none.
    static int resolution(const URL& image);
    // The srcset entry closest to 2400 pixels from below (or the smallest when all are larger).
    static std::optional<std::string> responsivePath(std::string_view srcset);

    // The first 1500 opening tags of the names (a fixed alternation such as "img|source").
    static std::vector<std::string> tags(std::string_view names, std::string_view html);
    // Attribute name (lower case) -> decoded value; a later repetition wins.
    static std::map<std::string, std::string> attributes(std::string_view tag);
    // The common named references and numeric ones; "&amp;lt;" ends as "&lt;" (one level only).
    static std::string decode(std::string_view text);

    // A JSON text of a page: any top-level value, duplicate keys keeping the last one, nesting
    // limited; absent when it does not parse.
    static std::optional<json::Value> parseJSON(std::string_view text);
    // A member of a JSON object as found (null included); absent for a missing key or a non-object.
    static const json::Value* member(const json::Value& object, std::string_view key);
    // The member when it is a text.
    static std::optional<std::string> textMember(const json::Value& object, std::string_view key);
};

} // namespace qel
