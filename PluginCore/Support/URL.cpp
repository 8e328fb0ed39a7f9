/*
 * Parses absolute URLs into their parts, reads file names and query items from them, resolves
 * references against a base and picks out HTTPS URLs with a dotted host name. Both resolve() and
 * publicHTTPS() get their result from parse(), so the same character rules hold for what they
 * return. The parts are stored as written, with percent escapes left in place; queryItem() decodes
 * when it reads. Bad input gives an absent value and not an exception.
 */
#include "PluginCore/Support/URL.h"

#include "PluginCore/Support/Text.h"

namespace qel {

namespace {

// The ranges are spelled out so that the C locale has no say and bytes above 0x7F are refused.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

// Every character is allowed by `allowed` or starts a well-formed percent escape.
template <typename Allowed>
bool validComponent(std::string_view s, Allowed allowed, bool percentAllowed = true) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 reaches it, so it
            // fails.
            if (!percentAllowed || i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))
                return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool isPChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@';
}
bool isPathChar(char c) {
    return isPChar(c) || c == '/';
}
bool isQueryChar(char c) {
    return isPChar(c) || c == '/' || c == '?';
}
bool isUserInfoChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':';
}
// The colon is left out because in an authority it begins the port.
bool isRegNameChar(char c) {
    return isUnreserved(c) || isSubDelim(c);
}

// Only IPv6 literals (hexadecimal groups, colons, an IPv4 tail); no IPvFuture, no zone ids.
bool validIPv6Literal(std::string_view s) {
    if (s.find(':') == std::string_view::npos)
        return false;
    for (char c : s)
        if (!isHex(c) && c != ':' && c != '.')
            return false;
    return true;
}

} // namespace

std::optional<URL> URL::parse(std::string_view text) {
    URL url;
    url.text = std::string(text);

    // A scheme is required, so a relative reference such as "a/b" is refused here and has to go
    // through resolve().
    std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0]))
        return std::nullopt;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    }
    url.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The order of the cuts matters. The fragment goes first because it may contain "?", then the
    // query because it may contain "/", and only then can the first slash be trusted to end the
    // authority.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        auto fragment = rest.substr(hash + 1);
        if (!validComponent(fragment, isQueryChar))
            return std::nullopt;
        // A bare "#" stores an empty fragment, which is not the same as having none; the query
        // works likewise.
        url.fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        auto query = rest.substr(question + 1);
        if (!validComponent(query, isQueryChar))
            return std::nullopt;
        url.query = std::string(query);
        rest = rest.substr(0, question);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);

        // The last @ divides. An earlier one ends up in the user info, where isUserInfoChar()
        // refuses it.
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            auto userInfo = authority.substr(0, at);
            if (!validComponent(userInfo, isUserInfoChar))
                return std::nullopt;
            // Only the first colon splits: "u:p:q" gives the user "u" and the password "p:q".
            // Without a colon the password stays unset.
            auto split = userInfo.find(':');
            url.user = std::string(userInfo.substr(0, split));
            if (split != std::string_view::npos)
                url.password = std::string(userInfo.substr(split + 1));
            authority = authority.substr(at + 1);
        }

        std::string_view hostPart = authority;
        std::string_view portPart;
        bool hasPort = false;
        // An IPv6 literal has colons of its own, so its port is looked for only behind the closing
        // bracket. "[::1]:80" gives the host "::1", without brackets, and the port 80.
        if (authority.starts_with("[")) {
            auto close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            auto literal = authority.substr(1, close - 1);
            if (!validIPv6Literal(literal))
                return std::nullopt;
            url.host = std::string(literal);
            auto after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':')
                    return std::nullopt;
                hasPort = true;
                portPart = after.substr(1);
            }
        } else {
            // If there are more colons, the earlier ones stay in hostPart and the check below
            // refuses them.
            auto portColon = authority.rfind(':');
            if (portColon != std::string_view::npos) {
                hasPort = true;
                portPart = authority.substr(portColon + 1);
                hostPart = authority.substr(0, portColon);
            }
            // Percent escapes in a host could hide what it names; refuse them.
            if (!validComponent(hostPart, isRegNameChar, false))
                return std::nullopt;
            if (!hostPart.empty())
                url.host = std::string(hostPart);
        }
        // A colon with nothing after it is accepted and leaves the port unset.
        if (hasPort && !portPart.empty()) {
            // At most five digits keep value below 100000, so it cannot overflow before the range
            // test.
            if (portPart.size() > 5)
                return std::nullopt;
            unsigned value = 0;
            for (char c : portPart) {
                if (!isDigit(c))
                    return std::nullopt;
                value = value * 10 + static_cast<unsigned>(c - '0');
            }
            if (value > 65535)
                return std::nullopt;
            url.port = static_cast<std::uint16_t>(value);
        }
    }

    if (!validComponent(rest, isPathChar))
        return std::nullopt;
    url.path = std::string(rest);
    return url;
}

std::string URL::lastPathComponent() const {
    if (path.empty())
        return "";
    // Trailing slashes don't count: in "/a/b/" end is 3, the slash before it is at 2, start
    // becomes 3 and the result is "b".
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    std::size_t start = path.rfind('/', end);
    start = start == std::string::npos ? 0 : start + 1;
    return path.substr(start, end + 1 - start);
}

std::string URL::pathExtension() const {
    std::string last = lastPathComponent();
    auto dot = last.rfind('.');
    // A dot at the start belongs to the name, and one at the end has nothing after it: ".txt" and
    // "a." give "", while "a.tar.GZ" gives "gz".
    if (last == "/" || dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return "";
    return text::asciiLowercased(last.substr(dot + 1));
}

std::optional<std::string> URL::queryItem(std::string_view name) const {
    if (!query)
        return std::nullopt;
    std::string_view rest = *query;
    while (true) {
        auto amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        auto eq = item.find('=');
        std::string_view itemName = item.substr(0, eq);
        // A name that does not decode is compared as written. The first item with the wanted name
        // decides, even if later ones share it.
        if (text::percentDecoded(itemName).value_or(std::string(itemName)) == name) {
            // An item without "=" counts as absent, while "a=" gives an empty string. A value that
            // does not decode is absent too.
            if (eq == std::string_view::npos)
                return std::nullopt;
            return text::percentDecoded(item.substr(eq + 1));
        }
        if (amp == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(amp + 1);
    }
}

namespace {

// RFC 3986, 5.2.4.
std::string withoutDotSegments(std::string_view input) {
    std::string out;
    // For "/a/b/../c", "/a" and "/b" move to out, "/../" takes "/b" off again and leaves "/c" as
    // input, and the result is "/a/c".
    while (!input.empty()) {
        if (input.starts_with("../"))
            input.remove_prefix(3);
        else if (input.starts_with("./"))
            input.remove_prefix(2);
        else if (input.starts_with("/./"))
            input.remove_prefix(2);
        else if (input == "/.")
            input = "/";
        else if (input.starts_with("/../") || input == "/..") {
            // The slash behind the dots stays as the start of the next segment. A closing "/.."
            // leaves a single slash, so the result ends in one.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            auto slash = out.rfind('/');
            // At the root out is already empty, so surplus ".." segments cannot climb any higher.
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (input == "." || input == "..")
            input = {};
        else {
            // The search starts at 1 to pass over the slash that opens the segment.
            std::size_t next = input.find('/', 1);
            out.append(input.substr(0, next));
            input = next == std::string_view::npos ? std::string_view() : input.substr(next);
        }
    }
    return out;
}

// Follows the scheme rule of parse(). Testing each character matters because a colon may also
// stand later in a relative reference: in "a/b:c" the slash rules out a scheme.
bool hasScheme(std::string_view reference) {
    auto colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(reference[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = reference[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

std::optional<URL> URL::resolve(std::string_view reference) const {
    if (hasScheme(reference)) {
        auto absolute = URL::parse(reference);
        // A path that does not start with a slash, as in "data:x", has no dot segments to remove.
        if (!absolute || absolute->path.empty() || !absolute->path.starts_with("/"))
            return absolute;
        std::string clean = withoutDotSegments(absolute->path);
        if (clean == absolute->path)
            return absolute;
        std::string rebuilt(reference);
        rebuilt.replace(rebuilt.find(absolute->path), absolute->path.size(), clean);
        return URL::parse(rebuilt);
    }
    // The base's "scheme://authority" as written.
    std::string_view baseText = text;
    std::string_view prefix = baseText.substr(0, scheme.size() + 1);
    std::string_view authority;
    if (baseText.substr(prefix.size()).starts_with("//")) {
        std::string_view after = baseText.substr(prefix.size() + 2);
        authority = after.substr(0, after.find_first_of("/?#"));
    }
    std::string_view ref = reference;
    // Optional, so that an empty fragment or query is told apart from a missing one.
    std::optional<std::string_view> refFragment;
    if (auto hash = ref.find('#'); hash != std::string_view::npos) {
        refFragment = ref.substr(hash + 1);
        ref = ref.substr(0, hash);
    }
    std::optional<std::string_view> refQuery;
    if (auto question = ref.find('?'); question != std::string_view::npos) {
        refQuery = ref.substr(question + 1);
        ref = ref.substr(0, question);
    }
    std::string result(prefix);
    std::string targetPath;
    std::optional<std::string> targetQuery;
    // A reference such as "//host/x" brings its own authority and takes only the scheme from the
    // base.
    if (ref.starts_with("//")) {
        std::string_view after = ref.substr(2);
        std::size_t slash = after.find('/');
        result += "//" + std::string(after.substr(0, slash));
        targetPath = slash == std::string_view::npos ? "" : withoutDotSegments(after.substr(slash));
        if (refQuery)
            targetQuery = std::string(*refQuery);
    } else {
        result += "//" + std::string(authority);
        if (ref.empty()) {
            targetPath = path;
            // An empty reference, or one with just a fragment, keeps the base's query; a query of
            // its own, even an empty one, replaces it. The base's fragment is never carried over.
            targetQuery = refQuery ? std::optional<std::string>(std::string(*refQuery)) : query;
        } else {
            if (ref.starts_with("/"))
                targetPath = withoutDotSegments(ref);
            else {
                std::string merged;
                // Without the added slash, "x" resolved against a base that ends at its host would
                // run into the host name.
                if (host && path.empty())
                    merged = "/" + std::string(ref);
                else {
                    // What follows the base's last slash is dropped: the base path "/a/b" and the
                    // reference "c" give "/a/c".
                    auto slash = path.rfind('/');
                    merged = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                             std::string(ref);
                }
                targetPath = withoutDotSegments(merged);
            }
            if (refQuery)
                targetQuery = std::string(*refQuery);
        }
    }
    result += targetPath;
    if (targetQuery)
        result += "?" + *targetQuery;
    if (refFragment)
        result += "#" + std::string(*refFragment);
    // Parsing the joined string also checks the reference's characters, which nothing above has
    // done.
    return URL::parse(result);
}

std::optional<URL> URL::publicHTTPS(std::string_view input) {
    // Trimmed first, since parse() refuses white space at either end.
    auto url = URL::parse(text::trimmed(input));
    if (!url || text::asciiLowercased(url->scheme) != "https")
        return std::nullopt;
    if (url->user || url->password || !url->host)
        return std::nullopt;
    // Lower-cased for the tests below only; the URL returned keeps the host as typed.
    std::string host = text::asciiLowercased(*url->host);
    // "localhost." names the same host as "localhost": a trailing dot would slip past the rules below.
    if (text::endsWith(host, "."))
        return std::nullopt;
    // A host without a dot is taken for a local name. A colon can only come from an IPv6 literal
    // here, as parse() allows none in other hosts.
    if (!text::contains(host, ".") || text::endsWith(host, ".local") || text::endsWith(host, ".localhost") ||
        text::contains(host, ":"))
        return std::nullopt;
    // Digits and dots alone make a numeric address, which is refused whatever range it belongs to.
    if (host.find_first_not_of("0123456789.") == std::string::npos)
        return std::nullopt;
    return url;
}

} // namespace qel
