#include "Orrelin/Insert/ChainPlacementQuestion.h"

#include "Orrelin/StyleKit/Studio.h"

#include <algorithm>

namespace qel {

std::string ChainPlacementQuestion::range(const ProToolsInsertPlacement& where) const {
    const int count = std::max<int>(1, static_cast<int>(effects.size()));
    const int last = std::min(proToolsInsertSlot::rawValue(where.slot) + count - 1, 9);
    return proToolsInsertSlot::title(where.slot) + "\u2013" +
           proToolsInsertSlot::title(*proToolsInsertSlot::fromRaw(last));
}

AboveDAWAlert ChainPlacementQuestion::alert() const {
    AboveDAWAlert alert;
    alert.title = QString::fromStdString("Kette auf «" + track + "» einsetzen");
    alert.icon = Studio::brandLogo();
    const std::string position = anchor ? "hinter Insert " + proToolsInsertSlot::title(*anchor)
                                        : "ab Insert " + proToolsInsertSlot::title(placement.slot);
    const std::string moves = placement.moves.size() == 1
                                  ? std::string("Ein vorhandener Effekt rückt")
                                  : std::to_string(placement.moves.size()) + " vorhandene Effekte rücken";
    std::string names;
    for (const auto& effect : effects)
        names += (names.empty() ? "" : " → ") + effect;
    alert.informativeText =
        QString::fromStdString(names + "\n\nDie Kette braucht " + position + " die Plätze " +
                               range(placement) + ". " + moves + " dafür nach hinten.");
    // The Command key of the Mac is Ctrl here; the title names the shortcut as this desktop does.
    auto shortcut = [](int key) {
        const QKeySequence sequence(Qt::CTRL | key);
        return std::make_pair(sequence, QStringLiteral("  ") + sequence.toString(QKeySequence::NativeText));
    };
    if (end) {
        const auto [key, label] = shortcut(Qt::Key_1);
        alert.buttons.push_back({QString::fromStdString("Ans Ende · " + range(*end)) + label, key});
    }
    const auto [key, label] = shortcut(Qt::Key_2);
    alert.buttons.push_back({QString::fromStdString("Dazwischen · " + range(placement)) + label, key});
    alert.buttons.push_back({QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape)});
    return alert;
}

std::optional<ProToolsInsertPlacement> ChainPlacementQuestion::answer(int response) const {
    if (end) {
        if (response == AboveDAWAlert::firstButton)
            return end;
        if (response == AboveDAWAlert::firstButton + 1)
            return placement;
        return std::nullopt;
    }
    if (response == AboveDAWAlert::firstButton)
        return placement;
    return std::nullopt;
}

} // namespace qel
