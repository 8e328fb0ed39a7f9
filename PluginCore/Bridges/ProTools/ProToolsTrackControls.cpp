#include "PluginCore/Bridges/ProTools/ProToolsTrackControls.h"

#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/ProTools/ProToolsDSP.h"

#include <algorithm>

namespace qel {

namespace ProToolsTrackControls {

namespace {

using platform::AXError;
using platform::AXValue;

DAWInsertError changed() {
    return DAWInsertError(DAWInsertError::Kind::changed);
}

// A batched value: absent, present, or a failure mapped as a single read is.
std::optional<AXValue> normalised(const AXValue& value) {
    if (value.isNull())
        return std::nullopt;
    if (const auto* code = value.get<AXError>()) {
        if (*code == AXError::noValue || *code == AXError::attributeUnsupported)
            return std::nullopt;
        if (*code == AXError::apiDisabled)
            throw DAWInsertError(DAWInsertError::Kind::permission);
        throw changed();
    }
    return value;
}

std::string text(const std::optional<AXValue>& value) {
    if (!value)
        return {};
    if (const auto* s = value->get<std::string>())
        return *s;
    if (const auto* t = value->get<platform::AttributedText>())
        return t->text;
    throw changed();
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

bool buttonLike(const std::string& role) {
    return role == "AXButton" || role == "AXPopUpButton" || role == "AXMenuButton";
}

const char* multipleSelected =
    "In Pro Tools sind mehrere Spuren ausgewählt. Klicke auf den Namen genau einer Spur "
    "und klicke erneut auf «Einsetzen».";
const char* noAudioInserts =
    "Wähle eine Audio-, Aux-, Master-, Instrumenten- oder Routing-Ordnerspur mit Audio-Inserts. Reine MIDI-, "
    "VCA-, Video- und einfache Ordnerspuren haben keine passenden Audio-Inserts.";
const char* noneSelected =
    "In Pro Tools ist keine Spur ausgewählt. Klicke im Editfenster auf den Namen einer "
    "Spur, sodass er hell markiert ist, und klicke erneut auf «Einsetzen».";

} // namespace

std::vector<Element> requiredChildren(const AXValue& value) {
    const auto* list = value.get<platform::AXArray>();
    if (!list)
        throw changed();
    std::vector<Element> elements;
    elements.reserve(list->size());
    for (const auto& item : *list) {
        const auto* element = item.get<Element>();
        if (!element)
            throw changed();
        elements.push_back(*element);
    }
    return elements;
}

Fields unpack(const std::vector<AXValue>& values) {
    if (values.size() != 4)
        throw changed();
    std::optional<AXValue> parts[4];
    for (std::size_t i = 0; i < 4; ++i)
        parts[i] = normalised(values[i]);
    Fields fields;
    if (!parts[0] || !parts[0]->is<std::string>() || parts[0]->get<std::string>()->empty())
        throw changed();
    fields.role = *parts[0]->get<std::string>();
    fields.title = text(parts[1]);
    fields.identifier = text(parts[2]);
    if (parts[3])
        fields.children = requiredChildren(*parts[3]);
    fields.reportsChildren = parts[3].has_value();
    return fields;
}

Fields scalarFields(bool trackList, const ReadAttribute& attribute) {
    AXValue role("AXUnknown"), title, identifier;
    auto startsWith = [](const AXValue& v, std::string_view prefix) {
        const auto* s = v.get<std::string>();
        return s && s->starts_with(prefix);
    };
    if (trackList) {
        role = attribute("AXRole");
        if (role == AXValue("AXButton")) {
            title = attribute("AXTitle");
            if (startsWith(title, "Selected. "))
                identifier = attribute("AXIdentifier");
        }
    } else {
        title = attribute("AXTitle");
        identifier = attribute("AXIdentifier");
        if (startsWith(title, "Insert selector "))
            role = attribute("AXRole");
    }
    AXValue children = attribute("AXChildren");
    return unpack({role, title, identifier, children});
}

void walk(const std::vector<Element>& roots, int limit, const Read& read, const Visit& visit) {
    struct Pending {
        Element element;
        int depth;
        std::string parent;
    };
    const int effective = std::max(limit, 0);
    std::vector<Pending> stack;
    for (const auto& root : roots)
        stack.push_back({root, 0, {}});
    int count = 0;
    while (!stack.empty()) {
        Pending pending = std::move(stack.back());
        stack.pop_back();
        if (count == effective)
            throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
        const Fields fields = read(pending.element);
        visit(pending.element, fields, pending.depth, pending.parent);
        for (const auto& child : fields.children)
            stack.push_back({child, pending.depth + 1, fields.title});
        ++count;
    }
}

Strip strip(const std::vector<Element>& roots, const std::function<bool(Element)>& canPick,
            const Read& read) {
    Strip result;
    walk(roots, stripLimit, read,
         [&](Element element, const Fields& f, int depth, const std::string& parent) {
             if (depth == 1 && parent.starts_with("Inserts ")) {
                 if (f.title.starts_with("Insert selector ") && !buttonLike(f.role) && !canPick(element))
                     throw DAWInsertError(DAWInsertError::Kind::unknownSlots);
                 result.buttonsByTitle[f.title].push_back(element);
             }
             if (f.identifier == "panl" || f.identifier == "panr")
                 result.panControls.insert(f.identifier);
             if (f.title.starts_with("Audio Output Path selector\n"))
                 result.outputPaths.push_back(f.title);
             if (f.title.starts_with("Audio Input Path selector\n"))
                 result.inputPaths.push_back(f.title);
             if (!f.identifier.empty())
                 result.identifiers.insert(f.identifier);
             if (ProToolsDSP::kind(f.title))
                 result.modeControls.emplace_back(f.title, element);
             if (!f.title.empty() && result.titles.size() < titleLimit)
                 result.titles.push_back(f.role + ": " + replaced(f.title, "\n", " | "));
         });
    return result;
}

Selection selectedTrack(const std::vector<Element>& rows,
                        const std::function<std::vector<Element>(Element)>& children, const Read& read) {
    std::optional<Selection> selected;
    for (const auto& row : rows) {
        bool unexposed = false, seen = false;
        walk(children(row), rowLimit, read, [&](Element, const Fields& f, int, const std::string&) {
            if (!f.reportsChildren && (f.role == "AXCell" || f.role == "AXRow" || f.role == "AXGroup"))
                unexposed = true;
            if (f.role != "AXButton")
                return;
            if (f.title.starts_with("Selected. ")) {
                auto track = ProToolsMenuIdentity::selectedAudioTrack(f.title);
                if (!track)
                    throw DAWInsertError::unavailable(noAudioInserts);
                if (selected)
                    throw DAWInsertError::unavailable(multipleSelected);
                selected = Selection{*track, f.identifier};
                seen = true;
            } else if (f.title.find(" - ") != std::string::npos &&
                       ProToolsMenuIdentity::selectedAudioTrack("Selected. " + f.title)) {
                seen = true;
            }
        });
        if (unexposed && !seen)
            throw changed();
    }
    if (!selected)
        throw DAWInsertError::unavailable(noneSelected);
    return *selected;
}

const std::vector<Bank>& banks() {
    static const std::vector<Bank> table{{"ABCDE", "Inserts A\u2013E"}, {"FGHIJ", "Inserts F\u2013J"}};
    return table;
}

std::string selectorTitle(char letter) {
    return std::string("Insert selector ") + letter;
}

std::string assignmentTitle(char letter) {
    return std::string("Insert Assignment ") + letter;
}

std::vector<std::string> unreadableEditBanks(std::string_view windowTitle,
                                             const std::set<std::string>& controls) {
    std::vector<std::string> labels;
    if (!windowTitle.starts_with("Edit: "))
        return labels;
    for (const auto& bank : banks()) {
        const bool any = std::any_of(bank.letters.begin(), bank.letters.end(), [&](char letter) {
            return controls.count(selectorTitle(letter)) || controls.count(assignmentTitle(letter));
        });
        if (!any)
            labels.push_back(bank.label);
    }
    return labels;
}

std::optional<std::vector<std::string>> insertsHiddenByTrackHeight(std::string_view windowTitle,
                                                                   const std::set<std::string>& controls) {
    if (!windowTitle.starts_with("Edit: "))
        return std::nullopt;
    auto shown = [&](char letter) {
        return controls.count(selectorTitle(letter)) && controls.count(assignmentTitle(letter));
    };
    auto any = [&](char letter) {
        return controls.count(selectorTitle(letter)) || controls.count(assignmentTitle(letter));
    };
    std::vector<std::string> letters;
    for (const auto& bank : banks()) {
        const std::string& l = bank.letters;
        if (std::none_of(l.begin(), l.end(), any))
            continue;
        auto first = std::find_if(l.begin(), l.end(), [&](char c) { return !shown(c); });
        if (first == l.end() || std::any_of(first, l.end(), shown))
            continue;
        for (auto it = first; it != l.end(); ++it)
            letters.emplace_back(1, *it);
    }
    if (letters.empty())
        return std::nullopt;
    return letters;
}

} // namespace ProToolsTrackControls

namespace {
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? std::string(separator) : std::string()) + parts[i];
    return out;
}
} // namespace

ProToolsHiddenInserts::ProToolsHiddenInserts(std::string trackName, std::vector<std::string> hidden,
                                             bool whole)
    : std::runtime_error(description(trackName, hidden, whole)), track(std::move(trackName)),
      letters(std::move(hidden)), banks(whole) {}

std::string ProToolsHiddenInserts::description(const std::string& track,
                                               const std::vector<std::string>& letters, bool banks) {
    if (banks)
        return "Pro Tools zeigt für «" + track + "» im Editfenster die " + joined(letters, " und ") +
               " nicht, und Vellumo konnte sie nicht einblenden. Blende sie unter «View → Edit Window Views» "
               "ein und klicke erneut auf «Einsetzen».";
    return "Die Spur «" + track + "» ist in Pro Tools zu niedrig: Das Editfenster zeigt Insert " +
           joined(letters, ", ") +
           " nicht, und Vellumo konnte die Spurhöhe nicht ändern. Stelle die Spurhöhe auf «medium» und "
           "klicke "
           "erneut auf «Einsetzen».";
}

} // namespace qel
