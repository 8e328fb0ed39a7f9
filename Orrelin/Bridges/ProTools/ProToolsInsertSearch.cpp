#include "Orrelin/Bridges/ProTools/ProToolsInsertBridge.h"
#include "Orrelin/Support/CancellationError.h"
#include "PluginCore/Insert/DAWInsertion.h"
#include "PluginCore/Support/Text.h"

#include <cmath>

namespace qel {

using ProToolsMenuIdentity::InsertSearchResults;
using ProToolsMenuIdentity::InsertSearchRow;

namespace {

constexpr int fieldLooks = 12;
constexpr double fieldPause = 0.06;
constexpr double resultPause = 0.07;
constexpr int readsPerTerm = 4;
constexpr int resultWalkLimit = 240;

bool isSearchWord(std::string text) {
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text == "search" || text == "suchen" || text == "suche";
}

} // namespace

std::optional<ProToolsSearchHandoff>
ProToolsInsertBridge::openSearch(Element menu, const Session& session, Pid pid, const DAWInsertPlan& plan,
                                 const Plugin& plugin, const std::vector<DAWInsertVariant>& variants,
                                 std::stop_token stop) {
    auto& scene = services_.scene;
    const Element app = session.app;
    auto verifyTarget = [&] {
        checkCancelled(stop);
        requireFrontmost(pid);
        const Session current = readSession(app);
        const auto slot = std::size_t(plan.slotIndex);
        if (!(current.window == session.window) || !(current.strip == session.strip) ||
            slot >= current.selectors.size() || slot >= session.selectors.size() ||
            !(current.selectors[slot] == session.selectors[slot]))
            throw DAWInsertError(DAWInsertError::Kind::changed);
        DAWInsertion::validate(plan, current.snapshot);
    };
    auto handoff = [&](std::optional<std::string> term,
                       const std::optional<std::pair<std::string, InsertSearchResults>>& observed) {
        std::optional<std::pair<std::string, std::vector<std::string>>> shown;
        if (observed)
            shown.emplace(observed->first, std::vector<std::string>(observed->second.matchingLabels.begin(),
                                                                    observed->second.matchingLabels.end()));
        return ProToolsSearchHandoff(ProToolsInsertMenu::searchHandoffText(term, plan, observed), term, plan,
                                     shown);
    };

    verifyTarget();
    const auto open = activeInsertMenu(app);
    if (!open || !(*open == menu))
        throw DAWInsertError(DAWInsertError::Kind::changed);
    std::vector<Element> searchRows;
    for (const auto& row : menuRows(menu))
        if (ProToolsInsertMenu::isSearchRowTitle(row.title) && enabled(row.element) != false)
            searchRows.push_back(row.element);
    if (searchRows.size() != 1)
        return std::nullopt;
    const auto focusedBefore = attributeElement(app, "AXFocusedUIElement");
    const auto windowBefore = attributeElement(app, "AXFocusedWindow");
    perform(searchRows.front());

    std::optional<Element> field, searchWindow;
    for (int look = 0; look < fieldLooks && !field; ++look) {
        pause(fieldPause, stop);
        requireFrontmost(pid);
        const auto focused = attributeElement(app, "AXFocusedUIElement");
        if (!focused || (focusedBefore && *focused == *focusedBefore))
            continue;
        if (str(*focused, "AXRole") != "AXTextField" || !str(*focused, "AXValue").empty())
            continue;
        const auto window = attributeElement(*focused, "AXWindow");
        if (!window || *window == session.window || (windowBefore && *window == *windowBefore))
            continue;
        if (str(*focused, "AXSubrole") != "AXSearchField" && !isSearchWord(str(*focused, "AXTitle")) &&
            !isSearchWord(str(*focused, "AXDescription")))
            continue;
        field = focused;
        searchWindow = window;
    }
    if (!field) {
        verifyTarget();
        if (activeInsertMenu(app))
            return std::nullopt;
        return handoff(std::string(), std::nullopt);
    }

    std::map<DAWInsertVariant, std::vector<std::string>> names;
    for (const auto v : variants)
        names[v] = ProToolsMenuIdentity::menuNames(plan, &plugin, v, true);
    const auto terms = ProToolsMenuIdentity::insertSearchTerms(plan.menuName, plan.manufacturer);
    std::optional<std::pair<std::string, InsertSearchResults>> observed;

    auto guard = [&](const std::string& text) {
        if (!frontmost(pid))
            return false;
        const auto focused = attributeElement(app, "AXFocusedUIElement");
        if (!focused || !(*focused == *field))
            return false;
        const auto window = attributeElement(*field, "AXWindow");
        if (!window || !(*window == *searchWindow))
            return false;
        auto value = scene.attribute(*field, "AXValue");
        const std::string* current = value ? value->get<std::string>() : nullptr;
        if (text.empty())
            return !value || !current || current->empty();
        return current && *current == text;
    };
    auto replace = [&](const std::string& old, const std::string& replacement) {
        checkCancelled(stop);
        // Only a cancellation leaves a step; any other failure of its check ends the refinement.
        try {
            verifyTarget();
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            return false;
        }
        if (!guard(old))
            return false;
        return scene.setAttribute(*field, "AXValue", platform::AXValue(replacement)) ==
               platform::AXError::success;
    };
    auto results = [&](const std::string& query) -> std::optional<InsertSearchResults> {
        pause(resultPause, stop);
        std::optional<InsertSearchResults> previous;
        InsertSearchResults read;
        for (int n = 0; n < readsPerTerm; ++n) {
            if (!guard(query))
                return std::nullopt;
            read = insertSearchResults(*searchWindow, *field, query, names, plan);
            if (!guard(query))
                return std::nullopt;
            if ((read.count > 19 || !read.matchingLabels.empty()) && previous && *previous == read)
                break;
            if (n == readsPerTerm - 1)
                break;
            previous = read;
            pause(resultPause, stop);
        }
        try {
            verifyTarget();
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            return std::nullopt;
        }
        if (!guard(query))
            return std::nullopt;
        observed.emplace(query, read);
        return read;
    };
    const auto final = ProToolsMenuIdentity::refineInsertSearch(terms, replace, results);
    return handoff(final, observed);
}

InsertSearchResults
ProToolsInsertBridge::insertSearchResults(Element window, Element field, const std::string& term,
                                          const std::map<DAWInsertVariant, std::vector<std::string>>& names,
                                          const DAWInsertPlan& plan) {
    int rowCounter = 0, visits = 0;
    std::map<int, InsertSearchRow> rows;
    std::map<long long, int> rowsByHeight;
    std::map<std::string, InsertSearchRow> loose;
    const std::string folded = text::lowercased(term);
    auto contains = [&](const std::string& text) {
        return !folded.empty() && text::lowercased(text).find(folded) != std::string::npos;
    };
    std::function<void(Element, std::optional<int>, bool)> visit =
        [&](Element element, std::optional<int> row, bool excluded) {
            if (visits >= resultWalkLimit || element == field)
                return;
            ++visits;
            const std::string role = str(element, "AXRole");
            const bool rowRole = ProToolsInsertMenu::isSearchRowRole(role);
            if (!row && rowRole)
                row = ++rowCounter;
            std::string text = str(element, "AXTitle");
            if (text.empty() && (rowRole || role == "AXStaticText"))
                text = str(element, "AXValue");
            bool exclude = excluded || InsertSearchRow::isNonEffectLabel(text);
            if (!exclude)
                exclude = InsertSearchRow::isNonEffectLabel(str(element, "AXDescription"));
            if (row && exclude)
                rows[*row].excludesEffect = true;
            if ((rowRole || role == "AXStaticText") && contains(text)) {
                if (!row) {
                    const auto rect = frame(element);
                    if (rect && rect->width > 0 && rect->height > 0 &&
                        std::isfinite(rect->y + rect->height / 2)) {
                        const auto height = std::llround(rect->y + rect->height / 2);
                        auto it = rowsByHeight.find(height);
                        if (it == rowsByHeight.end())
                            it = rowsByHeight.emplace(height, ++rowCounter).first;
                        row = it->second;
                    }
                }
                if (row) {
                    rows[*row].labels.insert(text);
                    if (exclude)
                        rows[*row].excludesEffect = true;
                } else {
                    loose[text].labels.insert(text);
                    if (exclude)
                        loose[text].excludesEffect = true;
                }
            }
            for (const auto& child : kids(element, "AXChildren"))
                visit(child, row, exclude);
        };
    visit(window, std::nullopt, false);
    std::vector<InsertSearchRow> list;
    std::set<std::string> rowLabels;
    for (const auto& [number, r] : rows)
        if (!r.labels.empty()) {
            list.push_back(r);
            rowLabels.insert(r.labels.begin(), r.labels.end());
        }
    for (const auto& [text, r] : loose)
        if (!rowLabels.count(text))
            list.push_back(r);
    return InsertSearchResults(list, names, plan, term);
}

} // namespace qel
