#pragma once
// The small insert control among a product's primary actions: one click into the DAW that fits,
// a choice when several fit, or disabled with the reason why nothing can be inserted now.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "PluginCore/Insert/DAWInsertVariant.h"
#include "PluginCore/Model/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QPoint;
class QWidget;

namespace qel {

class Store;

class CompactDAWInsertAction {
public:
    enum class Form { direct, menu, disabled };

    CompactDAWInsertAction(Store& store, std::vector<Plugin> plugins, std::string name, bool showsTitle);

    // The DAWs that can take one of the plug-ins now, in their fixed order.
    const std::vector<DAWTarget>& targets() const { return targets_; }
    const std::optional<DAWTarget>& automaticTarget() const { return automatic_; }
    Form form() const;
    // Pressable: some DAW fits and no insert runs.
    bool enabled() const;
    QString help() const;
    QString disabledReason() const;
    QString accessibilityLabel() const;
    AdaptiveColor color() const;
    static constexpr const char* symbol = "plus.rectangle.on.rectangle";
    QString title() const;
    bool showsTitle() const { return showsTitle_; }

    // Starts the insert of the card's plug-ins.
    void press() const;

    // One item of the control's menus: an action, a submenu or a divider.
    struct Item {
        QString title;
        std::function<void()> choose;
        std::vector<Item> submenu;
        bool divider = false;
    };
    // The menu form's items: one per DAW, a submenu where several plug-ins fit it.
    std::vector<Item> menuItems() const;
    // The side menu of the direct form into Pro Tools or Logic Pro: the automatic insert, the
    // channel variants and, for Pro Tools, a fixed slot. Empty for every other DAW.
    std::vector<Item> channelItems() const;
    QString channelAccessibilityLabel() const;
    // The side menu's chevron shows: the direct form into Pro Tools or Logic Pro.
    bool showsChannelMenu() const;
    // The chevron's frame (at least this wide and high) and its symbol's size.
    static constexpr qreal channelWidth = 15;
    static constexpr qreal channelHeight = 26;
    static constexpr qreal channelSymbolSize = 9;
    static constexpr const char* channelSymbol = "chevron.down";
    // The direct form's plug-in.
    std::optional<Plugin> automaticPlugin() const;

    // Pro Tools, and Cubase or Nuendo without a variant, go to the Quick Deck; the rest straight to
    // the controller. Through the store's insert gate.
    void insert(const Plugin& plugin, DAWTarget target, std::optional<DAWInsertVariant> variant) const;
    static void insertInto(Store& store, const Plugin& plugin, DAWTarget target,
                           std::optional<DAWInsertVariant> variant);
    // Opens the side menu at a global point, under `parent` (which may be null); it deletes itself
    // once closed. Nothing while the control is disabled or has no side menu.
    QMenu* popUpChannelMenu(QWidget* parent, const QPoint& at) const;
    // A menu of the items; the caller owns it.
    static QMenu* menu(const std::vector<Item>& items, QWidget* parent);

private:
    std::vector<Plugin> candidates(DAWTarget target) const;

    Store& store_;
    std::vector<Plugin> plugins_;
    std::string name_;
    bool showsTitle_;
    std::vector<DAWTarget> targets_;
    std::optional<DAWTarget> automatic_;
    std::optional<Plugin> automaticPlugin_;
};

} // namespace qel
