/*
 * Supplies the callbacks used when there is no Pro Tools to ask: both end in a ProToolsCaptureStop
 * with a German message.
 */
#include "Orrelin/ScanSetupView/ProToolsScanSetup.h"

#include "PluginCore/ProTools/ProToolsCaptureStop.h"

#include <system_error>

namespace qel {

ProToolsScanSetup ProToolsScanSetup::unavailable() {
    ProToolsScanSetup setup;
    setup.pinSelectedTrack = []() -> QCoro::Task<PinnedProToolsTrack> {
        throw ProToolsCaptureStop("Öffne deine Session in Pro Tools und wähle genau eine Spur.");
        // Never reached, but it makes the lambda a coroutine, so the exception travels in the task
        // instead of leaving the call.
        co_return PinnedProToolsTrack{};
    };
    setup.prepareScratch = [](const std::filesystem::path& session) -> ProToolsCaptureScratch {
        std::error_code error;
        std::string extension = session.extension().string();
        // Lowers ASCII letters only, so ".PTX" passes as ".ptx".
        for (char& c : extension)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // With the error code, a failed file query counts as no regular file instead of throwing.
        if (extension != ".ptx" || !std::filesystem::is_regular_file(session, error))
            throw ProToolsCaptureStop("Wähle die PTX-Datei einer separaten Testsession ohne Audiomedien.");
        throw ProToolsCaptureStop("Die Testkopie konnte nicht in Pro Tools geöffnet werden.");
    };
    return setup;
}

} // namespace qel
