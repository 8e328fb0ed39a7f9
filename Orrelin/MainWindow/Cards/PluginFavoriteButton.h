#pragma once
// The favourite toggle of one plug-in or of all variants of a family: marked when any of them is,
// and a press clears all or marks all, writing only those that change.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <string>
#include <vector>

namespace qel {

class Store;

class PluginFavoriteButton {
public:
    PluginFavoriteButton(Store& store, std::vector<Plugin> plugins, std::string name, bool revealed);

    // Re-read from the library at every call.
    bool favorite() const;
    // Reads `favorite` once, then updates through the store each plug-in whose flag differs.
    void toggle();

    std::string symbol() const;
    AdaptiveColor color() const;
    QString help() const;
    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    // Invisible buttons keep their place but take no clicks.
    bool visible(bool keyboardFocused = false, bool accessibilityFocused = false) const;

    static constexpr qreal side = 28;
    static constexpr qreal symbolSize = 14;

private:
    Store& store_;
    std::vector<Plugin> plugins_;
    std::string name_;
    bool revealed_;
};

} // namespace qel
