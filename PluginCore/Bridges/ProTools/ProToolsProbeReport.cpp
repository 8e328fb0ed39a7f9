#include "PluginCore/Bridges/ProTools/ProToolsProbeReport.h"

#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qel::ProToolsProbeReport {

namespace {

std::string decimal(double value) {
    if (!std::isfinite(value))
        return value != value ? "nan" : value > 0 ? "inf" : "-inf";
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(std::int64_t(value));
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Truncated toward zero; what cannot be a whole number reads as 0.
std::string whole(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9e18)
        return "0";
    return std::to_string(std::int64_t(std::trunc(value)));
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string literal(const std::string& item) {
    std::string out = "\"";
    for (const char c : item) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, "\\u{%02x}", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string text(const platform::AXValue& value) {
    if (const auto* s = value.get<std::string>())
        return *s;
    if (const auto* t = value.get<platform::AttributedText>())
        return t->text;
    if (const auto* b = value.get<bool>())
        return *b ? "1" : "0";
    if (const auto* i = value.get<std::int64_t>())
        return std::to_string(*i);
    if (const auto* d = value.get<double>())
        return decimal(*d);
    return {};
}

std::string frame(platform::Point position, platform::Size size) {
    return "(" + whole(position.x) + "," + whole(position.y) + " " + whole(size.width) + "x" +
           whole(size.height) + ")";
}

std::string attributePart(std::string_view attribute, std::string_view value) {
    std::string name(attribute);
    replaceAll(name, "AX", "");
    std::string shown(value);
    replaceAll(shown, "\n", " | ");
    return name + "=\u00AB" + text::graphemePrefix(shown, 120) + "\u00BB";
}

std::string list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + literal(items[i]);
    return out + "]";
}

std::string file(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\n" : "") + lines[i];
    return out + "\n";
}

std::vector<std::string> pieces(std::string_view value, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = value.find(separator); at != std::string_view::npos;
         start = at + 1, at = value.find(separator, start))
        out.emplace_back(value.substr(start, at - start));
    out.emplace_back(value.substr(start));
    return out;
}

Experiment experiment(const std::vector<std::string>& arguments) {
    const auto has = [&](std::string_view word) {
        return std::find(arguments.begin(), arguments.end(), word) != arguments.end();
    };
    if (has("--dump-popups"))
        return Experiment::dumpPopups;
    if (has("--menu") || has("--height"))
        return Experiment::menusAndHeights;
    if (has("--actions"))
        return Experiment::actions;
    return Experiment::standard;
}

std::vector<OptionPair> optionPairs(const std::vector<std::string>& arguments) {
    std::vector<OptionPair> pairs;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--menu")
            pairs.push_back({OptionPair::Kind::menu, arguments[i + 1]});
        else if (arguments[i] == "--height")
            pairs.push_back({OptionPair::Kind::height, arguments[i + 1]});
    }
    return pairs;
}

} // namespace qel::ProToolsProbeReport
