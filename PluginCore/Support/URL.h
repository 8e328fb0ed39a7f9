#pragma once
// An absolute web address, taken apart by the generic syntax of RFC 3986. The parser is strict:
// it refuses relative references, characters that an address may not carry (blanks, controls,
// anything outside ASCII), broken percent escapes, percent escapes in the host and ports above
// 65535. Parts keep the text as written (no decoding, no case change).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qel {

struct URL {
    std::string text;   // the whole address
    std::string scheme; // as written, e.g. "https"
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> host; // a bracketed IPv6 address without its brackets
    std::optional<std::uint16_t> port;
    std::string path; // "" when the address has none
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    static std::optional<URL> parse(std::string_view text);
    // The text, trimmed, as an https address on a public-looking host: no user or password, a
    // host with a dot that is neither ".local"/".localhost" nor a bare IPv4 or IPv6 address.
    static std::optional<URL> publicHTTPS(std::string_view text);

    // The last segment of the path; a trailing slash does not count ("/a/b/" gives "b").
    // "/" for the root, "" for no path.
    std::string lastPathComponent() const;
    // The part of the last path segment after its last ".", lower-cased; "" when there is none.
    std::string pathExtension() const;
    // The decoded value of the first query item with exactly this (decoded) name; absent when
    // there is none, it has no "=", or its value does not decode.
    std::optional<std::string> queryItem(std::string_view name) const;

    // A reference as found in a page ("../a.png", "//cdn.example/x", "?page=2") resolved against
    // this address by RFC 3986, with dot segments removed. Absent when the result does not parse.
    std::optional<URL> resolve(std::string_view reference) const;

    bool operator==(const URL& other) const { return text == other.text; }
};

} // namespace qel

template <> struct std::hash<qel::URL> {
    std::size_t operator()(const qel::URL& url) const noexcept { return std::hash<std::string>{}(url.text); }
};
