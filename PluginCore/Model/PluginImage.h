#pragma once
// One gallery picture of a plug-in, identified by its file name in the library's image folder.

#include "PluginCore/Support/Json.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace qel {

struct PluginImage {
    std::string file;
    std::optional<std::string> source;        // a web address, or the capture's own note
    std::optional<std::string> page;          // the page the picture was found on
    std::optional<std::string> reviewWarning; // look at the picture before relying on it

    explicit PluginImage(std::string file, std::optional<std::string> source = std::nullopt,
                         std::optional<std::string> page = std::nullopt);

    const std::string& id() const { return file; }

    json::Value toJson() const;
    // The same as toJson, written straight out.
    void writeJson(json::Writer& out) const;
    static PluginImage fromJson(const json::Value& value);

    bool operator==(const PluginImage&) const = default;
};

} // namespace qel

template <> struct std::hash<qel::PluginImage> {
    std::size_t operator()(const qel::PluginImage& image) const noexcept;
};
