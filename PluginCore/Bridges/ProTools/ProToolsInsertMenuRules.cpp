/*
 * Holds the decisions about the Pro Tools insert menu: flattening accessibility elements into
 * rows, following a title path, and wording what the user is told. Elements are reached only
 * through the callbacks passed in, and no state is kept between calls. menuRowsOf lists the rows
 * of an open menu by way of menuRows, and resolveMenuPath walks such rows title by title. Further
 * rules recognise selectors and search rows, and derive the transport state and the visible track
 * area from texts and frames.
 */
#include "PluginCore/Bridges/ProTools/ProToolsInsertMenuRules.h"

#include "PluginCore/Insert/DAWInsertError.h"

#include <algorithm>
#include <cctype>

namespace qel::ProToolsInsertMenu {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

// Collects rows depth first, in the order of the children. A menu item ends the descent, so the
// entries of its submenu are not mixed in; windows and menus are opened, and elements of other
// roles are dropped with all they contain.
std::vector<MenuRow> menuRows(Element element, int depth, const Children& children,
                              const Identity& identity) {
    const MenuIdentity id = identity(element);
    if (id.role == "AXMenuItem")
        return {MenuRow{element, id.title}};
    if (id.role != "AXWindow" && id.role != "AXMenu")
        return {};
    // Bounds the recursion: a container whose children would lie deeper than rowContainerDepth
    // counts as empty.
    if (depth + 1 > rowContainerDepth)
        return {};
    std::vector<MenuRow> rows;
    for (const auto& child : children(element)) {
        auto inner = menuRows(child, depth + 1, children, identity);
        rows.insert(rows.end(), inner.begin(), inner.end());
    }
    return rows;
}

// The role of the menu itself is not checked, and its children start at depth 0.
std::vector<MenuRow> menuRowsOf(Element menu, const Children& children, const Identity& identity) {
    std::vector<MenuRow> rows;
    for (const auto& child : children(menu)) {
        auto inner = menuRows(child, 0, children, identity);
        rows.insert(rows.end(), inner.begin(), inner.end());
    }
    return rows;
}

// Each title must match exactly one row of the current level, and that row's element is the
// starting point for the next title. An empty path returns the menu itself.
Element resolveMenuPath(const std::vector<std::string>& path, Element menu, const Rows& rows) {
    Element current = menu;
    for (const auto& title : path) {
        std::vector<Element> found;
        for (const auto& row : rows(current))
            if (row.title == title)
                found.push_back(row.element);
        if (found.empty())
            throw DAWInsertError(DAWInsertError::Kind::pluginNotFound);
        // Two rows with the same title cannot be told apart here, so the walk stops rather than
        // take the first.
        if (found.size() > 1)
            throw DAWInsertError(DAWInsertError::Kind::ambiguous);
        current = found.front();
    }
    return current;
}

// The text states that the slot stayed unchanged, so it only fits where no plug-in row has been
// pressed.
std::string notInInsertMenu(const DAWInsertPlan& plan) {
    return "«" + plan.pluginName + "» steht in Pro Tools nicht im Insert-Menü für «" +
           plan.snapshot.trackName + "» (" + plan.snapshot.channel.rawValue +
           "). Manche Plugins gibt es dort nur als AudioSuite oder nur für ein anderes Kanalformat. Der Slot "
           "blieb "
           "unverändert.";
}

// Splits the text at line breaks, drops empty pieces and compares the first two exactly. "Plugin
// Selector\r\nPackage: AAX DSP" passes, because the empty piece between \r and \n is not kept; a
// selector with another package line does not.
bool isAAXSelector(std::string_view text) {
    static const std::vector<std::string> breaks{"\n", "\v", "\f", "\r", "\u0085", "\u2028", "\u2029"};
    std::vector<std::string> pieces;
    std::string current;
    for (std::size_t i = 0; i < text.size();) {
        bool matched = false;
        for (const auto& b : breaks)
            if (text.substr(i).starts_with(b)) {
                if (!current.empty())
                    pieces.push_back(current);
                current.clear();
                // A break can be several bytes long, so the index moves by its whole length.
                i += b.size();
                matched = true;
                break;
            }
        if (!matched)
            current += text[i++];
    }
    if (!current.empty())
        pieces.push_back(current);
    return pieces.size() >= 2 && pieces[0] == "Plugin Selector" &&
           (pieces[1] == "Package: AAX Native" || pieces[1] == "Package: AAX DSP");
}

std::string diagnosisText(const DAWInsertPlan& plan, const Diagnosis& d) {
    std::vector<std::string> sought;
    for (const auto& [variant, names] : d.sought)
        sought.push_back(rawValue(variant) + ": " + joined(names, " / "));
    // The min keeps the end iterator inside the list when there are fewer near misses than the
    // limit.
    std::vector<std::string> near(d.nearMisses.begin(),
                                  d.nearMisses.begin() +
                                      std::ptrdiff_t(std::min(d.nearMisses.size(), nearMissesShown)));
    return "Kein Menüeintrag. Spur: " + plan.snapshot.trackName + " (" + plan.snapshot.channel.rawValue +
           ") Slot " + plan.slotLabel() + " · Zweige: " + joined(d.roots, " / ") +
           " · gelesen: " + std::to_string(d.visited) + " · Gesucht: " + joined(sought, " | ") +
           " · Pro-Tools-Namen: " + joined(d.hostNames, " / ") +
           " · Ähnliche Einträge: " + joined(near, " · ");
}

// Picks the hint by what is known of the search field. No term means the track, field or input
// changed; an empty term suggests what to type; any other term is explained by the observed
// results, or by the general text at the end if they settle nothing.
std::string searchHandoffText(
    const std::optional<std::string>& term, const DAWInsertPlan& plan,
    const std::optional<std::pair<std::string, ProToolsMenuIdentity::InsertSearchResults>>& observed) {
    const std::string destination = plan.destination();
    if (!term)
        return "Die Spur, das Suchfeld oder die Eingabe in Pro Tools hat sich geändert. Die weitere Auswahl "
               "liegt "
               "bei dir.";
    if (term->empty()) {
        const auto terms = ProToolsMenuIdentity::insertSearchTerms(plan.menuName, plan.manufacturer);
        // Falls back to the menu name if no search terms could be formed.
        const std::string first = terms.empty() ? plan.menuName : terms.front();
        return "Suche in Pro Tools nach «" + first + "» und prüfe den vollständigen Namen «" + plan.menuName +
               "» sowie die Kanalvariante für " + destination + ".";
    }
    // Results count only if they were observed for this very term; those of an earlier term would
    // describe other rows.
    if (observed && observed->first == *term) {
        const auto& rows = observed->second;
        // Checked before the labels, since with two or more matching rows naming a single one to
        // choose would mislead.
        if (rows.matchingRowCount >= 2)
            return "Pro Tools zeigt " + std::to_string(rows.matchingRowCount) + " passende Zeilen für «" +
                   plan.menuName + "». Prüfe Hersteller und Kanalvariante für " + destination +
                   ". Mit Esc kannst du die Auswahl abbrechen.";
        if (!rows.matchingLabels.empty()) {
            // A single label is quoted as Pro Tools shows it; with several, the plan's name stands
            // in for them.
            const std::string label =
                rows.matchingLabels.size() == 1 ? *rows.matchingLabels.begin() : plan.menuName;
            return "Im Suchfeld steht «" + *term + "». Wähle «" + label + "» für " + destination + ".";
        }
        // Here no label matched, but the product of the typed term is visible, so the text names
        // both variants.
        if (rows.queryProductVisible)
            return "Für " + destination + " ist von diesen beiden Varianten nur «" + *term +
                   "» sichtbar. Gesucht ist «" + plan.menuName + "». Vellumo hat keinen Effekt eingesetzt.";
    }
    return "Pro Tools sucht nach «" + *term + "». Vellumo konnte für «" + plan.menuName + "» auf " +
           destination +
           " keinen passenden Treffer bestätigen. Prüfe den vollständigen Namen und die Kanalvariante.";
}

// Accepts the English and the German title, each with the ellipsis character or with three dots;
// the whole title must match, including case.
bool isSearchRowTitle(std::string_view title) {
    return title == "Search\u2026" || title == "Suchen\u2026" || title == "Search..." || title == "Suchen...";
}

bool isSearchRowRole(std::string_view role) {
    return role == "AXRow" || role == "AXMenuItem" || role == "AXCell" || role == "AXButton";
}

namespace {
std::string lowerASCII(std::string text) {
    // The cast matters: std::tolower is undefined for negative values, which the bytes of
    // non-ASCII text can have as plain char.
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

// Play decides first, and the record text is looked at only if play contains "selected". An
// unreadable record text during playback has its own result, so it is not mistaken for plain
// playback.
TransportState transportState(const std::optional<std::string>& play,
                              const std::optional<std::string>& record) {
    if (!play)
        return TransportState::unreadable;
    if (lowerASCII(*play).find("selected") == std::string::npos)
        return TransportState::stopped;
    if (!record)
        return TransportState::playingRecordUnreadable;
    const std::string r = lowerASCII(*record);
    // An armed record button counts as recording too: play "Selected" with record "Armed" gives
    // recording.
    for (const char* word : {"armed", "recording", "selected"})
        if (r.find(word) != std::string::npos)
            return TransportState::recording;
    return TransportState::playing;
}

// Derives the strip of the window between the controls above and below the tracks, with y growing
// downwards. Zoom at y 120 and track list at y 700 in a window with x 0 and width 1400 give x 0, y
// 120, width 1400, height 580.
std::optional<platform::Rect> trackViewport(const platform::Rect& window,
                                            const std::vector<Marker>& markers) {
    // The first marker with the prefix wins; the pointer refers into markers, which outlives its
    // use here.
    auto find = [&](std::string_view prefix) -> const Marker* {
        for (const auto& m : markers)
            if (m.title.starts_with(prefix))
                return &m;
        return nullptr;
    };
    std::optional<double> top, bottom;
    // The zoom control supplies its upper edge; the fallback marker lies above the area, so its
    // lower edge counts.
    if (const auto* zoom = find("Audio Zoom In"))
        top = zoom->frame.y;
    else if (const auto* view = find("Edit Window View"))
        top = view->frame.y + view->frame.height;
    if (const auto* list = find("Track List Show"))
        bottom = list->frame.y;
    else if (const auto* dock = find("Hide Lower Dock"))
        bottom = dock->frame.y;
    // Both edges are needed, and an area 40 high or less is refused, as is one whose bottom lies
    // above its top. Writing the test as a negation also refuses NaN.
    if (!top || !bottom || !(*bottom - *top > 40))
        return std::nullopt;
    return platform::Rect{window.x, *top, window.width, *bottom - *top};
}

} // namespace qel::ProToolsInsertMenu
