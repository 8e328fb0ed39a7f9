#include "Orrelin/Bridges/Reaper/ReaperConnection.h"

#include "Orrelin/Store/StoreLocations.h"
#include "Orrelin/Support/CancellationError.h"
#include "Orrelin/Support/ResourceBundle.h"
#include "PluginCore/Bridges/Reaper/ReaperProtocol.h"
#include "PluginCore/Insert/DAWInsertError.h"
#include "PluginCore/Support/Files.h"

#include <cmath>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace qel {

namespace fs = std::filesystem;
using Kind = DAWInsertError::Kind;

namespace {

enum class Answer { none, answering, complete };

Answer statusAnswer(const fs::path& directory, double now) {
    ReaperProtocol::Message status;
    try {
        status = ReaperProtocol::decode(
            files::readBounded(directory / "status.txt", {ReaperProtocol::statusLimit, true, true}),
            ReaperProtocol::statusLimit);
    } catch (...) {
        return Answer::none;
    }
    auto heartbeat = ReaperProtocol::decimal(ReaperProtocol::value(status, "heartbeat"));
    if (!heartbeat || !(std::fabs(*heartbeat - now) < 3.0))
        return Answer::none;
    const std::pair<const char*, const char*> required[] = {{"bridge_revision", "2"},
                                                            {"anchor_placement", "1"},
                                                            {"stack_placement", "1"},
                                                            {"stack_undo", "1"},
                                                            {"bundled_vst_identity", "1"}};
    for (const auto& [key, wanted] : required) {
        const std::string* v = ReaperProtocol::value(status, key);
        if (!v || *v != wanted)
            return Answer::answering;
    }
    return Answer::complete;
}

} // namespace

fs::path ReaperConnection::bridgeDirectory() {
    return StoreLocations::dataHome() / "QELOrrelin/ReaperBridge/v1";
}

fs::path ReaperConnection::scriptTemplate() {
    return fs::path(ResourceBundle::module().toStdString()) / "Reaper" / "QELOrrelin.lua";
}

std::string ReaperConnection::encodedPath(std::string_view path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    int32_t i = 0, length = static_cast<int32_t>(path.size());
    while (i < length) {
        int32_t begin = i;
        UChar32 c;
        U8_NEXT(path.data(), i, length, c);
        const auto mask = U_GET_GC_MASK(c);
        if (c >= 0 && (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK))) {
            out.append(path.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(i - begin)));
            continue;
        }
        for (int32_t b = begin; b < i; ++b) {
            auto byte = static_cast<unsigned char>(path[static_cast<std::size_t>(b)]);
            out += {'%', digits[byte >> 4], digits[byte & 15]};
        }
    }
    return out;
}

void ReaperConnection::connect(const Environment& env, std::stop_token stop) {
    const auto running = env.workspace.running(std::string_view("com.cockos.reaper"));
    if (running.size() != 1 || !running.front().executable)
        throw DAWInsertError::unavailable("Öffne genau eine REAPER-Instanz und verbinde sie erneut.");
    const std::string executable = *running.front().executable;

    // Only this user may answer in REAPER's name.
    if (!files::acceptPrivateFolder(env.directory))
        throw DAWInsertError(Kind::reaperSetup);
    auto now = [&] { return std::chrono::duration<double>(env.clock.wallNow().time_since_epoch()).count(); };

    switch (statusAnswer(env.directory, now())) {
    case Answer::complete:
        return;
    case Answer::answering:
        throw DAWInsertError::unavailable(
            "Speichere dein Projekt, starte REAPER neu und klicke nochmals auf «REAPER "
            "verbinden», um die aktualisierte Verbindung zu laden.");
    case Answer::none:
        break;
    }

    std::error_code missing;
    if (!fs::is_regular_file(env.templateFile, missing))
        throw DAWInsertError(Kind::reaperSetup);
    std::string script = files::readWhole(env.templateFile);
    const std::string encoded = encodedPath(env.directory.string());
    for (std::size_t at = script.find(placeholder); at != std::string::npos;
         at = script.find(placeholder, at + encoded.size()))
        script.replace(at, std::string_view(placeholder).size(), encoded);
    const fs::path scriptFile = env.directory / scriptName;
    files::writeAtomically(scriptFile, script);
    if (::chmod(scriptFile.c_str(), 0600) != 0)
        throw fs::filesystem_error("cannot set permissions", scriptFile,
                                   std::error_code(errno, std::generic_category()));

    platform::SpawnOptions options;
    options.outputLimit = 0;
    std::string error;
    auto child = env.processes.spawn({executable, "-nonewinst", scriptFile.string()}, {}, options, &error);
    if (!child)
        throw std::runtime_error(error.empty() ? "REAPER liess sich nicht starten." : error);

    for (int poll = 0; poll < 150; ++poll) {
        if (!env.clock.sleep(std::chrono::milliseconds(100), stop))
            throw CancellationError();
        if (statusAnswer(env.directory, now()) == Answer::complete)
            return;
    }
    throw DAWInsertError::unavailable("REAPER hat die Verbindung noch nicht bestätigt. Schließe offene "
                                      "Startdialoge und versuche es erneut.");
}

} // namespace qel
