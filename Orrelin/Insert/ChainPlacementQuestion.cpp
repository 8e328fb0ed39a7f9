#include "Orrelin/Insert/ChainPlacementQuestion.h"

#include "Orrelin/StyleKit/Studio.h"

#include <algorithm>

namespace qel {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

std::string ChainPlacementQuestion::range(const ProToolsInsertPlacement& where) const {
    const int count = std::max<int>(1, static_cast<int>(effects.size()));
    const int last = std::min(proToolsInsertSlot::rawValue(where.slot) + count - 1, 9);
    return proToolsInsertSlot::title(where.slot) + "\u2013" +
           proToolsInsertSlot::title(*proToolsInsertSlot::fromRaw(last));
}

AboveDAWAlert ChainPlacementQuestion::alert() const {
    AboveDAWAlert alert;
    alert.title = text("Kette auf «" + track + "» einsetzen");
    alert.icon = Studio::brandLogo();
    const std::string position = anchor ? "hinter Insert " + proToolsInsertSlot::title(*anchor)
                                        : "ab Insert " + proToolsInsertSlot::title(placement.slot);
    const std::string moves = placement.moves.size() == 1
                                  ? std::string("Ein vorhandener Effekt rückt")
                                  : std::to_string(placement.moves.size()) + " vorhandene Effekte rücken";
    std::string names;
    for (const auto& effect : effects)
        names += (names.empty() ? "" : " → ") + effect;
    alert.informativeText = text(names + "\n\nDie Kette braucht " + position + " die Plätze " +
                                 range(placement) + ". " + moves + " dafür nach hinten.");
    // The Command key of the Mac is Ctrl here; the title names the shortcut as this desktop does.
    auto shortcut = [](int key) {
        const QKeySequence sequence(Qt::CTRL | key);
        return std::make_pair(sequence, QStringLiteral("  ") + sequence.toString(QKeySequence::NativeText));
    };
    if (end) {
        const auto [key, label] = shortcut(Qt::Key_1);
        alert.buttons.push_back({text("Ans Ende · " + range(*end)) + label, key});
    }
    const auto [key, label] = shortcut(Qt::Key_2);
    alert.buttons.push_back({text("Dazwischen · " + range(placement)) + label, key});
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
