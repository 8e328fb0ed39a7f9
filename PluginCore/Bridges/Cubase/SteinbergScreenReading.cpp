#include "PluginCore/Bridges/Cubase/SteinbergScreenReading.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Regex.h"
#include "PluginCore/Support/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace qel {

using platform::Point;
using platform::Rect;

const std::string SteinbergScreenReading::readingMessage =
    "Zeige in einer separaten MixConsole den gewählten Kanal, dessen Insert-Namen und den nächsten freien "
    "Platz. Vellumo konnte die Zeilen nicht eindeutig lesen.";
const std::string SteinbergScreenReading::positionMessage =
    "Die sichtbaren Insert-Namen und die Zeilenabstände ergeben keine eindeutige Position.";
const std::string SteinbergScreenReading::permissionMessage =
    "Gib Vellumo in den Einstellungen deines Desktops die Bildschirmaufnahme frei, damit es die "
    "Insert-Zeilen in der "
    "MixConsole lesen kann.";

Rect SteinbergGrid::rowRect(int k) const {
    return {left - 0.16 * pitch, first + k * pitch - 0.43 * pitch, 3.85 * pitch, 0.86 * pitch};
}

Point SteinbergGrid::dragAnchor() const {
    return {sourceCaption.maxX() + 0.95 * pitch, sourceCaption.y + sourceCaption.height / 2};
}

Point SteinbergGrid::holeAnchor(int hole) const {
    return {left + 1.5 * pitch, first + hole * pitch};
}

namespace {

double midY(const Rect& r) {
    return r.y + r.height / 2;
}

Rect united(const Rect& a, const Rect& b) {
    const double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
}

[[noreturn]] void noPosition() {
    throw DAWInsertError::unavailable(SteinbergScreenReading::positionMessage);
}

bool isOneOf(const std::string& text, std::initializer_list<const char*> options) {
    return std::any_of(options.begin(), options.end(), [&](const char* o) { return text == o; });
}

bool isRackHeading(const std::string& text) {
    return isOneOf(text::lowercased(text),
                   {"insert", "inserts", "inserts:", "insert-e...", "insert-e\u2026", "insert-effekte"});
}

bool isSectionBelow(const std::string& text) {
    return isOneOf(text::lowercased(text), {"send-ef...", "send-ef\u2026", "send-effekte", "sends"});
}

struct Candidate {
    const SteinbergWord* first;
    Rect caption;
};

} // namespace

std::vector<SteinbergWord>
SteinbergScreenReading::words(const std::vector<platform::TextObservation>& observations, int width,
                              int height) {
    std::vector<SteinbergWord> result;
    for (const auto& o : observations) {
        if (o.confidence < 0.45f)
            continue;
        const auto& b = o.box;
        result.push_back({text::trimmed(o.text),
                          {b.x * width, (1 - b.maxY()) * height, b.width * width, b.height * height}});
    }
    return result;
}

SteinbergGrid SteinbergScreenReading::measure(const std::vector<SteinbergWord>& words,
                                              const CubaseSnapshot& snapshot, int source, int hole) {
    std::vector<const CubaseSlot*> occupied;
    for (const auto& slot : snapshot.slots)
        if (slot.state == "occupied")
            occupied.push_back(&slot);
    if (occupied.size() < 2)
        noPosition();

    const std::string& track = snapshot.track_name;
    std::vector<Candidate> candidates;
    for (const auto& w : words) {
        if (w.text == track) {
            candidates.push_back({&w, w.bounds});
            continue;
        }
        if (!text::startsWith(track, w.text + " "))
            continue;
        const double h = w.bounds.height;
        for (const auto& u : words) {
            const double drop = midY(u.bounds) - midY(w.bounds);
            if (w.text + " " + u.text == track && std::abs(w.bounds.x - u.bounds.x) < 0.65 * h &&
                drop >= 0.65 * h && drop <= 1.9 * h)
                candidates.push_back({&w, united(w.bounds, u.bounds)});
        }
    }
    const auto aligned = [](const SteinbergWord& heading, const Candidate& c) {
        return midY(c.first->bounds) > midY(heading.bounds) &&
               std::abs(c.first->bounds.x - heading.bounds.x) < heading.bounds.height;
    };

    std::vector<const SteinbergWord*> headings;
    for (const auto& w : words)
        if (isRackHeading(w.text) && std::any_of(candidates.begin(), candidates.end(),
                                                 [&](const Candidate& c) { return aligned(w, c); }))
            headings.push_back(&w);
    if (headings.size() != 1)
        noPosition();
    const SteinbergWord& heading = *headings.front();
    const double h = heading.bounds.height;

    std::vector<const Candidate*> captions;
    for (const auto& c : candidates)
        if (aligned(heading, c))
            captions.push_back(&c);
    if (captions.size() != 1)
        noPosition();
    const Rect caption = captions.front()->caption;
    const Rect trackCaption = integral({caption.x - 1, caption.y - 1, caption.width + 2, caption.height + 2});

    std::vector<const SteinbergWord*> under;
    for (const auto& w : words)
        if (std::abs(w.bounds.x - heading.bounds.x) < h && midY(w.bounds) - midY(heading.bounds) > h)
            under.push_back(&w);
    std::optional<double> rackEnd;
    for (const auto* w : under)
        if (isSectionBelow(w->text))
            rackEnd = std::min(rackEnd.value_or(w->bounds.y), w->bounds.y);
    if (!rackEnd)
        noPosition();
    std::vector<const SteinbergWord*> rows;
    for (const auto* w : under)
        if (midY(w->bounds) < *rackEnd)
            rows.push_back(w);

    const CubaseSlot* sourceSlot = source >= 0 && source < int(snapshot.slots.size()) &&
                                           snapshot.slots[std::size_t(source)].state == "occupied"
                                       ? &snapshot.slots[std::size_t(source)]
                                       : nullptr;
    const CubaseSlot& firstSlot = *occupied.front();
    const CubaseSlot& lastSlot = *occupied.back();
    std::vector<SteinbergGrid> grids;
    for (const auto* a : rows) {
        if (a->text != firstSlot.name)
            continue;
        for (const auto* b : rows) {
            if (b->text != lastSlot.name || !(midY(b->bounds) > midY(a->bounds)))
                continue;
            const double p = (midY(b->bounds) - midY(a->bounds)) / double(lastSlot.index - firstSlot.index);
            if (p < 1.1 * h || p > 3.4 * h)
                continue;
            const double row0 = midY(a->bounds) - p * double(firstSlot.index);
            const double below = row0 - midY(heading.bounds);
            if (below < 0.55 * p || below > 1.8 * p)
                continue;
            bool confirmed = true;
            const SteinbergWord* sourceWord = nullptr;
            for (const auto* slot : occupied) {
                const double expected = row0 + double(slot->index) * p;
                const SteinbergWord* match = nullptr;
                int count = 0;
                for (const auto* w : rows)
                    if (w->text == slot->name && std::abs(midY(w->bounds) - expected) < 0.16 * p) {
                        ++count;
                        match = w;
                    }
                if (count != 1) {
                    confirmed = false;
                    break;
                }
                if (slot == sourceSlot)
                    sourceWord = match;
            }
            if (!confirmed || !sourceWord)
                continue;
            SteinbergGrid grid{heading.bounds.x, row0, p, *rackEnd, sourceWord->bounds, trackCaption};
            if (!(grid.rowRect(hole).maxY() < *rackEnd))
                continue;
            if (!grid.rowRect(source).contains(grid.dragAnchor()))
                continue;
            grids.push_back(grid);
        }
    }
    if (grids.size() != 1)
        noPosition();
    return grids.front();
}

std::string SteinbergScreenReading::rowLabel(std::vector<SteinbergWord> words) {
    std::stable_sort(words.begin(), words.end(),
                     [](const SteinbergWord& a, const SteinbergWord& b) { return a.bounds.x < b.bounds.x; });
    std::string joined;
    for (const auto& w : words)
        joined += w.text;
    std::string label;
    for (const auto& piece : text::splitAtWhiteSpace(text::lowercased(joined)))
        label += piece;
    static const Regex dashes("[\\u2013\\u2212]");
    return dashes.replaceAll(label, "-");
}

namespace {

constexpr std::array<std::string_view, 4> menuMarks{"\u2022", "-", "\u00B7", "\u2713"};

std::string cleanedMenuLine(const std::string& line) {
    std::string text = text::trimmed(line);
    for (bool changed = true; changed;) {
        changed = false;
        for (auto mark : menuMarks) {
            if (text::startsWith(text, mark)) {
                text = text::trimmed(text.substr(mark.size()));
                changed = true;
            }
            if (!text.empty() && text::endsWith(text, mark)) {
                text = text::trimmed(text.substr(0, text.size() - mark.size()));
                changed = true;
            }
        }
    }
    text = text::lowercased(text);
    static const Regex prefix("^[0-9(]?[\\u2022\\u00B7\\u2713]\\s+");
    if (auto match = prefix.firstMatch(text); match && match->begin == 0)
        text = text.substr(match->end);
    return text;
}

} // namespace

std::optional<SteinbergSide> SteinbergScreenReading::menuSide(const std::vector<std::string>& lines,
                                                              const std::string& name) {
    std::vector<std::string> cleaned;
    for (const auto& line : lines)
        cleaned.push_back(cleanedMenuLine(line));
    const std::string n = text::lowercased(name);
    const std::array<std::string, 8> identity{n + " einstellungen kopieren",
                                              n + " einstellungen einfügen",
                                              "einstellung " + n + " kopieren",
                                              "einstellung " + n + " einfügen",
                                              "copy " + n + " settings",
                                              "paste " + n + " settings",
                                              "copy settings: " + n,
                                              "paste settings: " + n};
    const auto has = [&](auto&& options) {
        return std::any_of(cleaned.begin(), cleaned.end(), [&](const std::string& line) {
            return std::find(std::begin(options), std::end(options), line) != std::end(options);
        });
    };
    if (!has(identity))
        return std::nullopt;
    const std::array<std::string, 3> toPost{"an post-fader-position verschieben", "move to post-fader slot",
                                            "move to post-fader position"};
    const std::array<std::string, 3> toPre{"an pre-fader-position verschieben", "move to pre-fader slot",
                                           "move to pre-fader position"};
    const bool post = has(toPost), pre = has(toPre);
    if (post && !pre)
        return SteinbergSide::pre;
    if (pre && !post)
        return SteinbergSide::post;
    return std::nullopt;
}

Rect SteinbergScreenReading::integral(const Rect& rect) {
    const double x = std::floor(rect.x), y = std::floor(rect.y);
    return {x, y, std::ceil(rect.maxX()) - x, std::ceil(rect.maxY()) - y};
}

std::vector<std::uint8_t> SteinbergScreenReading::pixels(const platform::Image& image) {
    std::vector<std::uint8_t> bytes = image.pixels();
    for (std::size_t i = 3; i < bytes.size(); i += 4)
        bytes[i] = 0;
    return bytes;
}

bool SteinbergScreenReading::sameOnDisplay(const std::vector<std::uint8_t>& window,
                                           const std::vector<std::uint8_t>& display) {
    if (window.size() != display.size())
        return false;
    std::size_t threes = 0;
    for (std::size_t i = 0; i < window.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const int difference = std::abs(int(window[i]) - int(display[i]));
        if (difference > 3)
            return false;
        if (difference == 3)
            ++threes;
    }
    return threes <= std::size_t(double(window.size()) * 0.001);
}

bool SteinbergScreenReading::sameTrackCaption(const platform::Image& reference,
                                              const platform::Image& current, const Rect& rect) {
    if (reference.width() != current.width() || reference.height() != current.height() || rect.isEmpty() ||
        rect.x < 0 || rect.y < 0 || rect.maxX() > reference.width() || rect.maxY() > reference.height())
        return false;
    const Rect r = integral(rect);
    const auto a = reference.cropped(r), b = current.cropped(r);
    if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height())
        return false;
    return pixels(a) == pixels(b);
}

} // namespace qel
