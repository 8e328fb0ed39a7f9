#pragma once
// The small insert control among a product's primary actions: one click into the DAW that fits,
// a choice when several fit, or disabled with the reason why nothing can be inserted now.

#include "Orrelin/StyleKit/AdaptiveColor.h"
#include "PluginCore/Insert/DAWTarget.h"
#include "PluginCore/Model/Plugin.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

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

private:
    Store& store_;
    std::vector<Plugin> plugins_;
    std::string name_;
    bool showsTitle_;
    std::vector<DAWTarget> targets_;
    std::optional<DAWTarget> automatic_;
};

} // namespace qel
