#include "Orrelin/QuickDeck/QuickDeckPanelPlaceholder.h"

#include "Orrelin/QuickDeck/QuickDeck.h"
#include "PluginCore/QuickDeck/ProToolsDeckChoice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qel {

namespace {

std::string optionTitle(const ProToolsVariantChoice& choice, const pro_tools_deck::Option& option) {
    std::string title;
    if (option.variant)
        title = choice.title(*option.variant);
    if (option.placement) {
        if (!title.empty())
            title += " · ";
        title += option.placement->kind == ProToolsInsertPlacement::Kind::between ? "dazwischen in Insert "
                                                                                  : "Insert ";
        title += proToolsInsertSlot::title(option.placement->slot);
    }
    return title.empty() ? std::string("Wie vorgeschlagen") : title;
}

} // namespace

QuickDeckPanelPlaceholder::QuickDeckPanelPlaceholder(const QuickDeck& deck, bool launcher, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    const auto add = [this, layout](const std::string& text) {
        auto* label = new QLabel(QString::fromStdString(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    };
    if (const auto& pending = deck.proToolsVariantChoice(); launcher && pending) {
        add("«" + pending->plugin.name + "» auf «" + pending->choice.snapshot.trackName +
            "»: Wähle die Variante oder den Platz (Esc bricht ab).");
        const auto offered = pro_tools_deck::options(pending->choice);
        for (std::size_t i = 0; i < offered.size(); ++i)
            add((i < 6 ? std::to_string(i + 1) + "  " : std::string("    ")) +
                optionTitle(pending->choice, offered[i]));
    } else {
        add(launcher ? launcherLine : searchLine);
    }
    if (!deck.message().empty())
        add(deck.message());
    if (const auto& error = deck.placementError(); launcher && error)
        add(*error);
    layout->addStretch(1);
}

std::vector<std::string> QuickDeckPanelPlaceholder::lines() const {
    std::vector<std::string> result;
    for (const QLabel* label : findChildren<QLabel*>())
        result.push_back(label->text().toStdString());
    return result;
}

} // namespace qel
