// Stands in for a capture helper program in the tests. It keeps the helper's side of the contract
// (the permission switches, the watchdog, the work folder's files, the exit codes) and takes what
// it does from a scenario: for a capture run the file "capture-scenario.json" in the request's
// bundle ("Contents/Resources"), for a permission query "permission-scenario.json" beside the
// program's path.
//
// Capture scenario: {"steps": [...], "end": {...}, "watchdog": bool}. Steps, in order:
//   {"stage": "drawing"}                   writes the stage
//   {"pause": 0.2}                         sleeps that many seconds
//   {"hang": true}                         sleeps until it is killed (or its watchdog fires)
//   {"picture": "/path.png", "padTo": N}   writes capture.png from that file, padded to N bytes
//   {"error": "text"}                      writes error.json
//   {"categories": ["EQ", "x"]}            writes categories.json
//   {"file": "name", "text": "..."}        writes any file of the folder as it stands
//   {"fifo": "name"} / {"link": "name", "to": "/target"}   plants a FIFO or a symbolic link
//   {"environment": "/path"}               writes its arguments and environment there, a line each
//   {"pid": "/path"}                       writes its process id there
// End: {"exit": N}, {"abort": true} or {"segfault": true}. Without an end it exits with 0.
// Permission scenario: {"answer": "allowed\n", "ready": "/path", "ignoreTerm": true, "hang": true};
// "ready" is a file it creates once it has answered.

#include "PluginCore/Capture/CaptureHelperProtocol.h"
#include "PluginCore/Capture/CaptureStage.h"
#include "PluginCore/Capture/CaptureWorkFolder.h"
#include "PluginCore/Support/Files.h"
#include "PluginCore/Support/Json.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace qel;

namespace {

json::Value readScenario(const fs::path& file) {
    try {
        return json::parse(files::readBounded(file, {.maxBytes = 1 << 20, .refuseSymbolicLinks = false}));
    } catch (const std::exception&) {
        return json::Value::object();
    }
}

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

[[noreturn]] void hang() {
    for (;;)
        pause(3600);
}

int permissionQuery(const fs::path& program) {
    const json::Value scenario = readScenario(program.parent_path() / "permission-scenario.json");
    if (json::optionalBool(scenario, "ignoreTerm").value_or(false))
        std::signal(SIGTERM, SIG_IGN);
    const std::string answer = json::optionalString(scenario, "answer").value_or("not-allowed\n");
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fflush(stdout);
    if (auto ready = json::optionalString(scenario, "ready"))
        files::writeAtomically(*ready, "");
    if (json::optionalBool(scenario, "hang").value_or(false))
        hang();
    return 0;
}

void padTo(std::string& bytes, std::size_t size) {
    if (bytes.size() < size)
        bytes.append(size - bytes.size(), '\0');
}

void runStep(const fs::path& folder, const std::vector<std::string>& arguments, const json::Value& step) {
    if (auto stage = json::optionalString(step, "stage")) {
        if (auto known = captureStageFromRaw(*stage))
            write(*known, folder);
    } else if (auto seconds = json::optionalDouble(step, "pause")) {
        pause(*seconds);
    } else if (json::optionalBool(step, "hang").value_or(false)) {
        hang();
    } else if (auto source = json::optionalString(step, "picture")) {
        std::string bytes = files::readWhole(*source);
        if (auto size = json::optionalInt64(step, "padTo"))
            padTo(bytes, static_cast<std::size_t>(*size));
        files::writeAtomically(folder / CaptureWorkFolder::pictureFile, bytes);
        ::chmod((folder / CaptureWorkFolder::pictureFile).c_str(), 0600);
    } else if (auto text = json::optionalString(step, "error")) {
        CaptureWorkFolder::writeErrorText(folder, *text);
    } else if (step.contains("categories")) {
        CaptureWorkFolder::writeCategories(folder, json::requiredStringArray(step, "categories"));
    } else if (auto name = json::optionalString(step, "file")) {
        std::string bytes = json::optionalString(step, "text").value_or("");
        if (auto size = json::optionalInt64(step, "padTo"))
            padTo(bytes, static_cast<std::size_t>(*size));
        files::writeAtomically(folder / *name, bytes);
    } else if (auto fifo = json::optionalString(step, "fifo")) {
        ::mkfifo((folder / *fifo).c_str(), 0600);
    } else if (auto file = json::optionalString(step, "pid")) {
        files::writeAtomically(*file, std::to_string(::getpid()));
    } else if (auto record = json::optionalString(step, "environment")) {
        std::string lines;
        for (const std::string& argument : arguments)
            lines += "arg " + argument + "\n";
        for (char** entry = environ; *entry; ++entry)
            lines += std::string("env ") + *entry + "\n";
        files::writeAtomically(*record, lines);
    } else if (auto link = json::optionalString(step, "link")) {
        std::error_code ignored;
        fs::create_symlink(json::requiredString(step, "to"), folder / *link, ignored);
    }
}

[[noreturn]] void end(const json::Value& scenario) {
    const json::Value* how = scenario.find("end");
    std::fflush(nullptr);
    if (how && json::optionalBool(*how, "abort").value_or(false))
        std::abort();
    if (how && json::optionalBool(*how, "segfault").value_or(false)) {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    std::_Exit(how ? static_cast<int>(json::optionalInt64(*how, "exit").value_or(0)) : 0);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (CaptureHelperProtocol::permissionSwitch(arguments))
        return permissionQuery(argv[0]);

    std::optional<AUCaptureRequest> request;
    if (arguments.size() == 1)
        try {
            request = CaptureWorkFolder::readRequest(arguments[0]);
        } catch (const std::exception&) {
        }
    // The watchdog ends the run whatever it is doing, as the real helpers' does.
    std::thread([seconds = CaptureHelperProtocol::watchdogSeconds(request)] {
        pause(seconds);
        std::_Exit(CaptureHelperProtocol::watchdogCode);
    }).detach();
    if (!request)
        return CaptureHelperProtocol::failedCode;

    const fs::path folder = arguments[0];
    write(CaptureStage::loading, folder);
    const json::Value scenario =
        readScenario(fs::path(request->bundlePath) / "Contents" / "Resources" / "capture-scenario.json");
    if (const json::Value* steps = scenario.find("steps"); steps && steps->isArray())
        for (const json::Value& step : steps->asArray())
            runStep(folder, arguments, step);
    end(scenario);
}
