#pragma once
// The standard group of copy, insert and favourite controls for one plug-in or a family.

#include "Orrelin/MainWindow/Cards/CompactDAWInsertAction.h"
#include "Orrelin/MainWindow/Cards/PluginFavoriteButton.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace qel {

class Pasteboard;
class Store;

class PluginPrimaryActions {
public:
    PluginPrimaryActions(Store& store, std::vector<Plugin> plugins, std::string name, bool showsTitles,
                         bool allowsInsertion);

    enum class Control { copy, insert, favorite };
    std::vector<Control> controls() const;
    qreal spacing() const { return showsTitles_ ? 7 : 2; }

    struct CopyLabel {
        std::string symbol;
        QString title;
        bool showsTitle = false;
        bool operator==(const CopyLabel&) const = default;
    };
    // "Kopiert" while the store's last copied name is exactly this name.
    CopyLabel copyLabel() const;
    QString copyHelp() const { return QStringLiteral("Plugin-Namen kopieren"); }
    QString copyAccessibilityLabel() const;
    void copy(Pasteboard& pasteboard) const;

    // Only when insertion is allowed.
    std::optional<CompactDAWInsertAction> insertAction() const;
    PluginFavoriteButton favoriteButton() const;

    // The icon-only copy control's square.
    static constexpr qreal iconSide = 26;

    const std::string& name() const { return name_; }
    const std::vector<Plugin>& plugins() const { return plugins_; }

private:
    Store& store_;
    std::vector<Plugin> plugins_;
    std::string name_;
    bool showsTitles_;
    bool allowsInsertion_;
};

} // namespace qel
