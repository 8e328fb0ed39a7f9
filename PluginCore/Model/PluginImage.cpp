#include "PluginCore/Model/PluginImage.h"

#include "PluginCore/Support/Hash.h"

namespace qel {

PluginImage::PluginImage(std::string file_, std::optional<std::string> source_,
                         std::optional<std::string> page_)
    : file(std::move(file_)), source(std::move(source_)), page(std::move(page_)) {}

json::Value PluginImage::toJson() const {
    json::Value v = json::Value::object();
    v.set("file", file);
    if (source)
        v.set("source", *source);
    if (page)
        v.set("page", *page);
    if (reviewWarning)
        v.set("reviewWarning", *reviewWarning);
    return v;
}

void PluginImage::writeJson(json::Writer& w) const {
    w.startObject();
    w.member("file", file);
    w.member("page", page);
    w.member("reviewWarning", reviewWarning);
    w.member("source", source);
    w.endObject();
}

PluginImage PluginImage::fromJson(const json::Value& value) {
    PluginImage image(json::requiredString(value, "file"), json::optionalString(value, "source"),
                      json::optionalString(value, "page"));
    image.reviewWarning = json::optionalString(value, "reviewWarning");
    return image;
}

} // namespace qel

std::size_t std::hash<qel::PluginImage>::operator()(const qel::PluginImage& image) const noexcept {
    std::size_t seed = 0;
    qel::hashField(seed, image.file);
    qel::hashField(seed, image.source);
    qel::hashField(seed, image.page);
    qel::hashField(seed, image.reviewWarning);
    return seed;
}
