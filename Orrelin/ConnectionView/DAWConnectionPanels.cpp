#include "Orrelin/ConnectionView/DAWConnectionPanels.h"

#include "Orrelin/Bridges/Cubase/CubaseConnectionView.h"
#include "Orrelin/Bridges/FLStudio/FLStudioConnectionView.h"
#include "Orrelin/Bridges/Live/AbletonConnectionView.h"
#include "Orrelin/Bridges/Logic/LogicInsertBridge.h"
#include "Orrelin/Bridges/Reaper/ReaperConnectionView.h"
#include "Orrelin/Bridges/StudioPro/StudioProConnectionView.h"
#include "Orrelin/ConnectionView/BitwigConnectionView.h"
#include "Orrelin/ConnectionView/LogicGuideTargetCheck.h"

#include <QLabel>
#include <QLayout>

namespace qel {

namespace {

// The bridges' panels pin their message line to the left edge, which holds a wrapping line at the
// width and height of its first words; in the guide the line takes the panel's width and wraps.
QWidget* letMessagesWrap(QWidget* panel) {
    if (!panel)
        return nullptr;
    if (QLayout* layout = panel->layout()) {
        layout->setAlignment(Qt::Alignment());
        for (auto* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->wordWrap())
                layout->setAlignment(label, Qt::Alignment());
    }
    return panel;
}

} // namespace

QWidget* DAWConnectionPanels::connectionPanel(DAWTarget target) const {
    return letMessagesWrap(bridgePanel(target));
}

QWidget* DAWConnectionPanels::bridgePanel(DAWTarget target) const {
    if (!connections)
        return nullptr;
    const auto& c = *connections;
    switch (target) {
    case DAWTarget::reaper:
        if (!c.connectReaper)
            return nullptr;
        return new ReaperConnectionView([connect = c.connectReaper] { connect(std::stop_token{}); });
    case DAWTarget::flStudio:
        return c.flStudio ? new FLStudioConnectionView(*c.flStudio) : nullptr;
    case DAWTarget::cubase:
    case DAWTarget::nuendo: {
        auto cubase = c.cubase;
        auto nuendo = c.nuendo;
        if (!(target == DAWTarget::cubase ? cubase : nuendo))
            return nullptr;
        return new CubaseConnectionView(target, [cubase, nuendo](DAWTarget which) -> CubaseConnection& {
            return which == DAWTarget::nuendo ? *nuendo : *cubase;
        });
    }
    case DAWTarget::studioPro:
        return c.studioPro
                   ? new StudioProConnectionView(StudioProConnectionViewModel::actionsFor(*c.studioPro))
                   : nullptr;
    case DAWTarget::ableton:
        return c.live ? new AbletonConnectionView(*c.live) : nullptr;
    case DAWTarget::bitwig:
        return c.bitwig ? new BitwigConnectionView(*c.bitwig) : nullptr;
    case DAWTarget::proTools:
    case DAWTarget::logic:
    case DAWTarget::reason:
    case DAWTarget::luna:
    case DAWTarget::digitalPerformer:
    case DAWTarget::mixbus:
        return nullptr;
    }
    return nullptr;
}

QWidget* DAWConnectionPanels::logicTargetCheck() const {
    platform::Workspace* running = workspace;
    auto logic = connections ? connections->logic : nullptr;
    return new LogicGuideTargetCheck(
        [running]() -> std::optional<int> {
            if (!running)
                return std::nullopt;
            const auto apps = running->running(daw::bundleID(DAWTarget::logic));
            if (apps.empty())
                return std::nullopt;
            return apps.front().pid;
        },
        [logic](int pid) -> std::string {
            if (!logic)
                throw std::runtime_error("Logic Pro ist in dieser Version nicht angebunden.");
            return logic->inspectTarget(pid);
        });
}

} // namespace qel
