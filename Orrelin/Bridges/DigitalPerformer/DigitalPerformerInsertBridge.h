#pragma once
// Inserts an audio effect, or a chain of them, into a running Digital Performer over its OSC control
// surface: behind the insert of an open effects window (or of the chain's previous effect), moving
// later inserts down by drags in the Mixing Board when needed, or else behind the last insert of the
// selected track. Blocking: run it on its own worker thread; every wait goes through the clock and ends
// with CancellationError when the stop token fires. It keeps nothing between calls, so one bridge
// serves every insert and chain.

#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerMixingBoard.h"
#include "Orrelin/Bridges/DigitalPerformer/DigitalPerformerOSC.h"
#include "Platform/Clock.h"
#include "Platform/Permissions.h"
#include "Platform/TextRecognizer.h"
#include "Platform/UiScene.h"
#include "Platform/Workspace.h"
#include "PluginCore/Bridges/DigitalPerformer/DigitalPerformerSlots.h"
#include "PluginCore/Insert/ChainEffect.h"
#include "PluginCore/Insert/DAWInsertPlan.h"
#include "PluginCore/Model/DAWTarget.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace qel {

class DigitalPerformerInsertBridge {
public:
    struct Services {
        platform::Clock& clock;
        platform::Workspace& workspace;
        platform::UiScene& scene;
        platform::Permissions& permissions;
        platform::TextRecognizer& textRecognizer;
    };
    struct Options {
        // The library folder; its "Diagnose" folder takes the Mixing Board diagnostics.
        std::filesystem::path libraryFolder;
        std::uint16_t port = 8008;
        double timeout = 2.0;
    };
    using Anchor = dp::Anchor;
    using Slots = dp::Slots;

    static constexpr int lowestAPIVersion = 7;
    static constexpr int confirmationReads = 12;

    DigitalPerformerInsertBridge(Services services, Options options);

    // Throws DAWInsertError, DigitalPerformerOSC::Error, CaptureError, TextRecognitionError or
    // CancellationError.
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, DAWTarget target,
                         platform::Pid pid, std::stop_token stop = {});
    // The plan of the last effect; throws ChainInsertFailure.
    DAWInsertPlan insertChain(const std::vector<ChainEffect>& effects, platform::Pid pid,
                              std::stop_token stop = {});

    // The anchor of the open effects window of the chunk, if any.
    std::optional<Anchor> effectsWindow(platform::Pid pid, const std::string& chunk, std::stop_token stop);
    // The insert named in the header of the effects window with this title and frame.
    int insertIndex(platform::Pid pid, const std::string& title, const platform::Rect& frame,
                    std::stop_token stop);
    std::vector<std::string> recognize(const platform::Image& image, std::stop_token stop);
    static Slots readSlots(DigitalPerformerOSC& osc, int track);

    // Moves the inserts of slots from … through − 1 one slot down each by drags in the Mixing Board.
    void shiftDown(DigitalPerformerOSC& osc, platform::Pid pid, int track, const std::string& trackName,
                   int trackCount, int from, int through, std::stop_token stop);
    void drag(platform::Point from, platform::Point to, std::stop_token stop);
    bool coveredByEffectsWindow(const std::vector<platform::Point>& points, platform::Pid pid);

private:
    DAWInsertPlan insert(const Plugin& plugin, const std::vector<std::string>& categories, platform::Pid pid,
                         std::optional<Anchor> chainAfter, std::stop_token stop);
    void wait(double seconds, std::stop_token stop);
    std::optional<platform::RunningApp> runningApp(platform::Pid pid) const;

    // Fixed at construction: nothing carries over from one request to the next.
    const Services services_;
    const Options options_;
};

} // namespace qel
