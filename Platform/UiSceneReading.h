#pragma once
// Readings of Accessibility attributes that never fail loudly: an absent attribute or one of
// another type reads as nothing. Every bridge that walks a DAW's windows reads through these.

#include "Platform/UiScene.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// Plain or attributed text; "" otherwise.
inline std::string textAttribute(UiScene& scene, Element element, std::string_view attribute) {
    auto value = scene.attribute(element, attribute);
    if (!value)
        return {};
    if (const auto* s = value->get<std::string>())
        return *s;
    if (const auto* t = value->get<AttributedText>())
        return t->text;
    return {};
}

// The list of elements; empty when the attribute is no list or holds anything but elements.
inline std::vector<Element> elementsAttribute(UiScene& scene, Element element, std::string_view attribute) {
    auto value = scene.attribute(element, attribute);
    if (!value)
        return {};
    const auto* list = value->get<AXArray>();
    if (!list)
        return {};
    std::vector<Element> out;
    for (const auto& entry : *list) {
        const auto* e = entry.get<Element>();
        if (!e)
            return {};
        out.push_back(*e);
    }
    return out;
}

inline std::optional<Element> elementAttribute(UiScene& scene, Element element, std::string_view attribute) {
    auto value = scene.attribute(element, attribute);
    if (!value)
        return std::nullopt;
    if (const auto* e = value->get<Element>())
        return *e;
    return std::nullopt;
}

// "AXPosition" and "AXSize" together; absent when either is missing.
inline std::optional<Rect> frameAttribute(UiScene& scene, Element element) {
    auto position = scene.attribute(element, "AXPosition");
    auto size = scene.attribute(element, "AXSize");
    if (!position || !size)
        return std::nullopt;
    const auto* p = position->get<Point>();
    const auto* s = size->get<Size>();
    if (!p || !s)
        return std::nullopt;
    return Rect{p->x, p->y, s->width, s->height};
}

} // namespace qel::platform
