#pragma once
// What an ended helper run means: the picture, or the precise error, from the application's own
// stop reason, the exit status, the stage reached and the result files, read in that order once
// the helper has ended.

#include "PluginCore/Capture/AUCaptureError.h"
#include "PluginCore/Capture/CaptureStage.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qel {

struct AUCaptureJudgement {
    // The process's termination status: the exit code, or the signal that ended it.
    struct End {
        std::optional<int> exitCode;
        std::optional<int> signal;
        int status() const { return exitCode ? *exitCode : signal.value_or(0); }
    };

    std::variant<std::string, AUCaptureError> result; // the picture's bytes or the error
    std::vector<std::string> categories;              // of an accepted "categories.json"
    bool categoriesRead = false;
    std::optional<std::string> completionWarning;

    // `reason` is why the application itself stopped the helper (time-out, cancel). `decodes`
    // tells whether picture bytes hold at least one image.
    static AUCaptureJudgement judge(const std::filesystem::path& workFolder, const End& end,
                                    std::optional<AUCaptureError> reason,
                                    const std::function<bool(const std::string&)>& decodes);
};

} // namespace qel
