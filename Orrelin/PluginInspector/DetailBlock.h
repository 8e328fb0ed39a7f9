#pragma once
// The titled card that groups related controls of the inspector (a note editor, a category grid,
// the credentials form): a header with a symbol and the title over the content, on a rounded
// surface with a thin border. This is what the card draws; the widget paints it.

#include "Orrelin/StyleKit/Localized.h"

#include <QString>
#include <functional>
#include <string>
#include <utility>

namespace qel {

template <typename Content> struct DetailBlock {
    static constexpr double rowSpacing = 14;     // between header and content
    static constexpr double contentSpacing = 12; // between the content's items
    static constexpr double inset = 18;
    static constexpr double cornerRadius = 12;
    static constexpr double borderWidth = 1;
    static constexpr double headerPointSize = 14; // semibold

    std::string title;
    std::string symbol; // a system symbol name such as "lock.shield"
    // Called each time the card is drawn.
    std::function<Content()> content;

    DetailBlock(std::string titleValue, std::string symbolValue, std::function<Content()> contentValue)
        : title(std::move(titleValue)), symbol(std::move(symbolValue)), content(std::move(contentValue)) {}

    QString shownTitle() const { return localized(title); }
};

} // namespace qel
