// The move of an effect appended at the end of a channel to the place behind the insert whose
// editor was open: two confirming clicks on the tabs, then the drag, each checked against the
// probe's status reports.

#include "Orrelin/Bridges/StudioPro/StudioProConnection.h"
#include "PluginCore/Bridges/StudioPro/StudioProProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"

#include <algorithm>
#include <set>

namespace qel {

using namespace std::chrono_literals;

namespace {

[[noreturn]] void changed() {
    throw DAWInsertError(DAWInsertError::Kind::changed);
}
[[noreturn]] void unconfirmed() {
    throw DAWInsertError(DAWInsertError::Kind::unconfirmed);
}

double receivedAt(const json::Value& report) {
    const auto* value = report.find("received_at");
    return value && value->isNumber() ? value->asDouble() : 0;
}

std::optional<std::vector<std::int64_t>> focus(const json::Value& report) {
    const auto* value = report.find("editor_focus");
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<std::int64_t> list;
    for (const auto& item : value->asArray()) {
        if (!item.isNumber() || !item.asNumber().isInteger)
            return std::nullopt;
        try {
            list.push_back(item.asInt64());
        } catch (const json::JsonError&) {
            return std::nullopt;
        }
    }
    return list;
}

bool sameInstance(const json::Value& report, const std::string& instance) {
    const auto* value = report.find("instance");
    return value && value->isString() && value->asString() == instance;
}

} // namespace

void StudioProConnection::moveAppendedEffect(const platform::RunningApp& app, const std::string& instance,
                                             const StudioProSnapshot& appended, std::int64_t anchor,
                                             std::uint32_t editorID, std::stop_token stop) {
    const auto count = static_cast<std::int64_t>(appended.slots.size());
    const std::int64_t appendedIndex = count - 1;
    const std::int64_t destination = anchor + 1;
    const std::set<std::int64_t> needed{appendedIndex, destination};

    auto decodeSnapshot = [&](const json::Value& report) {
        const auto* value = report.find("snapshot");
        auto decoded = value ? StudioProSnapshot::decode(*value) : std::nullopt;
        if (!decoded)
            throw DAWInsertError::unavailable(selectionMessage);
        decoded->validate();
        return *decoded;
    };

    // A report of the unchanged channel showing exactly this insert in the editor; with a time, one
    // received after it, waited for.
    auto verify = [&](std::int64_t index, double newerThan) {
        for (int readCount = 1;; ++readCount) {
            auto report = status();
            if (!sameInstance(report, instance))
                changed();
            if (receivedAt(report) >= newerThan) {
                auto current = decodeSnapshot(report);
                auto shown = focus(report);
                if (current == appended && shown && shown->size() == 1 && shown->front() == index)
                    return;
                if (newerThan == 0)
                    changed();
            }
            pause(90ms, stop);
            if (readCount >= 22)
                changed();
        }
    };

    std::set<std::string> labels;
    for (const auto& slot : appended.slots)
        if (!labels.insert(slot.label).second)
            changed();

    verify(anchor, now());
    std::int64_t inFocus = anchor;
    auto tabCentre = [&](const StudioProEditorTabs& tabs, std::int64_t index) {
        auto found = tabs.tabs.find(index);
        if (found == tabs.tabs.end())
            throw DAWInsertError::unavailable(StudioProEditorTabs::unreadableTabsMessage);
        return found->second;
    };
    for (std::int64_t target : {destination, appendedIndex}) {
        auto tabs = StudioProEditorTabs::locate(env_.screen, app, appended, inFocus, needed, editorID, stop);
        verify(inFocus, 0);
        double t = now();
        tabs.gesture(env_.screen, tabCentre(tabs, target).center(), std::nullopt, app, stop);
        verify(target, t);
        inFocus = target;
    }

    auto tabs =
        StudioProEditorTabs::locate(env_.screen, app, appended, appendedIndex, needed, editorID, stop);
    verify(appendedIndex, 0);
    double t = now();
    auto from = tabCentre(tabs, appendedIndex).center();
    auto into = tabCentre(tabs, destination);
    platform::Point to{into.x + std::min(0.15 * into.width, 6.0), into.center().y};
    tabs.gesture(env_.screen, from, to, app, stop);

    pause(90ms, stop);
    for (int readCount = 1;; ++readCount) {
        auto report = status();
        if (!sameInstance(report, instance))
            changed();
        if (receivedAt(report) >= t) {
            auto current = decodeSnapshot(report);
            if (!(current == appended)) {
                StudioProProtocol::validateReorder(appended, current, destination);
                auto shown = focus(report);
                if (shown && *shown == std::vector<std::int64_t>{destination})
                    return;
                unconfirmed();
            }
        }
        if (readCount >= 23)
            unconfirmed();
        pause(90ms, stop);
    }
}

} // namespace qel
